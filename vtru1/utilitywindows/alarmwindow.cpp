// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/tr.h"
#include "vtru1/utilities/alarmactions.h"
#include "vtru1/utilitywindows/utilitywindow.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/schedule.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/scheduleevents.h"
#include "vtrgl/ui/schedule/schedule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace vtru1 {

using namespace vtrgl;

namespace {

// Shows one schedule event in a window and carries out what the user picked. ALARMWINDOW loads the
// event into the Schedule buffer, copies its fields into widgets, then suspends until the window
// closes. The click handlers just record an AlarmChoice and close the window; the form, the
// postponement or the completion runs afterwards, in the switch. Closing without a button leaves
// the initial Ignore, for which the switch does nothing.
enum class AlarmChoice { Ignore, Open, Postpone, Complete };

// Trimming drops the joining blank when the date or the time formats to nothing.
QString moment(Long date, Long time) {
    return (Picture::formatDate(date, u"d2b") + u' ' + Picture::formatTime(time, u"t7b")).trimmed();
}

// Zero shows as an empty field: 0 gives "", 125 gives "125".
QString count(Long n) {
    return n != 0 ? QString::number(n) : QString();
}

} // namespace

QCoro::Task<> ALARMWINDOW(ThreadContext &ctx) {
    Globals &g = globals();
    // Copied to a local before the global is cleared, because the form needs the id again after
    // the wait.
    const Long eventId = ctx.startArgument != 0 ? ctx.startArgument : g.CurrentAlarmID;
    g.CurrentAlarmID = 0;
    ctx.setResponse(Response::Cancelled);
    FileUse files(ctx);
    File<Schedule> &events = files.use<Schedule>();
    // Another station may have deleted the event meanwhile: nothing to show.
    if (!files.ok() || readEvent(events, eventId) != Condition::Ok)
        co_return;
    // Refers to the file's buffer, so the texts below have to be taken before another read changes
    // it.
    const ScheduleRecord &event = events.rec();

    UtilityWindow window(Tr::tr("Alarm"));
    window.setObjectName(ALARMWINDOWLauncher.procedureName());
    const auto show = [&window](const QString &label, const QString &text, int characters) {
        window.addField(label, characters)->setText(text);
    };
    show(Tr::tr("Customer:"), event.Customer.str(), 35);
    show(Tr::tr("Entered:"), moment(event.ENTEREDDATE, event.ENTEREDTIME), 20);
    show(Tr::tr("Vendor:"), event.VENDOR.str(), 35);
    show(Tr::tr("Product:"), event.PRODUCT.str(), 20);
    show(Tr::tr("Alarm:"), moment(event.ALARMDATE, event.ALARMTIME), 20);
    show(Tr::tr("Quote:"), count(event.QUOTENUM), 10);
    show(Tr::tr("Invoice:"), count(event.INVOICENUM), 10);
    show(Tr::tr("PO#:"), count(event.PONUM), 10);
    show(Tr::tr("Action:"), event.ACTION.str(), 50);
    auto *comments = new QPlainTextEdit(event.Comments.str());
    comments->setReadOnly(true);
    // About five text lines high; longer comments scroll.
    comments->setMaximumHeight(comments->fontMetrics().lineSpacing() * 5);
    window.addText(Tr::tr("Comments:"));
    window.addRow(comments);
    QPushButton *open = window.addButton(Tr::tr("&Open Item"));
    auto *interval = new QComboBox;
    interval->addItems(postponeChoices());
    interval->setCurrentIndex(firstPostponeChoice);
    window.addToButtons(interval);
    QPushButton *postpone = window.addButton(Tr::tr("&Postpone"));
    QPushButton *complete = window.addButton(Tr::tr("&Complete"));
    QPushButton *ignore = window.addButton(Tr::tr("Ignore"));

    AlarmChoice choice = AlarmChoice::Ignore;
    // The handlers copy this lambda and with it the references to choice and window. Both live in
    // the coroutine's frame, which outlasts the wait.
    const auto choose = [&choice, &window](AlarmChoice chosen) {
        choice = chosen;
        window.close();
    };
    QObject::connect(open, &QPushButton::clicked, &window, [=] { choose(AlarmChoice::Open); });
    QObject::connect(postpone, &QPushButton::clicked, &window,
                     [=] { choose(AlarmChoice::Postpone); });
    QObject::connect(complete, &QPushButton::clicked, &window,
                     [=] { choose(AlarmChoice::Complete); });
    QObject::connect(ignore, &QPushButton::clicked, &window, [=] { choose(AlarmChoice::Ignore); });
    window.open(ctx);
    open->setFocus();
    // An accepted close emits the signal that resumes here. The window object still exists
    // afterwards, so the combo box can be read below.
    co_await qCoro(&window, &UtilityWindow::closed);

    switch (choice) {
    case AlarmChoice::Open:
        // Set before the call, so that the form finds the request in the context when it starts.
        ctx.setRequest(Request::Change);
        co_await ScheduleForm(ctx, eventId);
        break;
    case AlarmChoice::Postpone:
        // No event id is passed here or to CompleteAlarm, just the context in which the event was
        // read.
        PostponeAlarm(ctx, interval->currentIndex(), DateTime::today(), DateTime::clockNow());
        break;
    case AlarmChoice::Complete:
        CompleteAlarm(ctx, DateTime::today(), DateTime::clockNow());
        break;
    case AlarmChoice::Ignore:
        break;
    }
    // Set again after the switch, so that a response left by the form does not reach the caller.
    ctx.setResponse(Response::Cancelled);
}

} // namespace vtru1
