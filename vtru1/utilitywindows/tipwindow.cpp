// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/tr.h"
#include "vtru1/utilities/tipofday.h"
#include "vtru1/utilitywindows/utilitywindow.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include "vtrgl/records/tipofday.h"
#include "vtrgl/services/globals.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace vtru1 {

using namespace vtrgl;

// Shows tips one at a time until the window closes. nextTip, given the same context, reads a tip
// into the TipOfDay buffer, from which the window copies the text; the Next button repeats that
// step. The files stay open in the coroutine's frame for as long as the window is waited for.
QCoro::Task<> DisplayTipOfDay(ThreadContext &ctx) {
    FileUse files(ctx);
    File<TipOfDay> &tips = files.use<TipOfDay>();
    if (!files.ok() || !nextTip(ctx, true))
        co_return;
    UtilityWindow window(Tr::tr("Tip Of The Day"), DisplayTipOfDayLauncher.procedureName());
    window.setObjectName(DisplayTipOfDayLauncher.procedureName());
    auto *text = new QPlainTextEdit(tips.rec().Comment.str());
    text->setReadOnly(true);
    text->setMinimumSize(text->fontMetrics().averageCharWidth() * 50,
                         text->fontMetrics().lineSpacing() * 6);
    window.addRow(text);
    auto *again = new QCheckBox(Tr::tr("Display Next Time"));
    // Any value other than 1 leaves the box unchecked; Close writes back 1 or 0.
    again->setChecked(globals().MessageOfDay == 1);
    window.addRow(again);
    QPushButton *next = window.addButton(Tr::tr("&Next >>>"));
    QPushButton *close = window.addButton(Tr::tr("&Close"));
    close->setDefault(true);
    // Captures by reference are valid here because the locals live until the wait below is over.
    QObject::connect(next, &QPushButton::clicked, &window, [&] {
        // The tips went meanwhile: nothing is left to show.
        if (!nextTip(ctx, false)) {
            window.close();
            return;
        }
        text->setPlainText(tips.rec().Comment.str());
    });
    // Esc and the close box bypass this handler, so they leave the checkbox and the position
    // unsaved.
    QObject::connect(close, &QPushButton::clicked, &window, [&] {
        globals().MessageOfDay = again->isChecked() ? 1 : 0;
        saveTipSettings(IniFile(), again->isChecked());
        window.close();
    });
    window.open(ctx);
    close->setFocus();
    co_await qCoro(&window, &UtilityWindow::closed);
}

} // namespace vtru1
