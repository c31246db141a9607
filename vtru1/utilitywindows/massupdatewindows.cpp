// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/tr.h"
#include "vtru1/utilities/massupdates.h"
#include "vtru1/utilitywindows/utilitywindow.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include "vtrgl/services/messages.h"

#include <QLineEdit>
#include <QProgressBar>

namespace vtru1 {

using namespace vtrgl;

// Drives two updates step by step, each behind a progress window. Both follow the same path:
// start() has to succeed before a window is built, then each next() is followed by a display
// refresh and a chance for other events to run. The price class update asks first and ends with a
// message; the tax update does neither.
QCoro::Task<> MassUpdatePriceClasses(ThreadContext &ctx) {
    using Button = Message::Button;
    if (message(Tr::tr("WARNING"),
                Tr::tr("All product price classes will be modified if you proceed.  THIS IS NOT "
                       "REVERSABLE! Make sure you have set the default price class percentages "
                       "on the defaults window before proceeding.  Are you sure?"),
                Message::Icon::Exclamation, Button::Yes | Button::No,
                Button::No) != code(Button::Yes))
        co_return;
    PriceClassUpdate update(ctx);
    // Starting ahead of the window means that an update that cannot start never shows one.
    if (!update.start())
        co_return;
    UtilityWindow window(Tr::tr("Mass Update Price Classes"),
                         MassUpdatePriceClassesLauncher.procedureName());
    window.setObjectName(MassUpdatePriceClassesLauncher.procedureName());
    QLineEdit *status = window.addField({}, 60);
    QProgressBar *progress = window.addProgress();
    window.open(ctx);
    // From here until the run ends the window refuses to close, although served.turn() lets user
    // events in.
    window.setRunning(true);
    OthersServed served;
    while (update.next()) {
        progress->setValue(update.percent());
        status->setText(Tr::tr("Updating %1").arg(update.partNum()));
        co_await served.turn();
    }
    window.setRunning(false);
    // Shown once the busy cursor is gone and before the window closes.
    const Message closing = update.closing();
    message(closing.caption, closing.text, closing.icon);
    window.close();
}

QCoro::Task<> UPDATECUSTSALESTAXES(ThreadContext &ctx) {
    CustomerTaxUpdate update(ctx);
    if (!update.start())
        co_return;
    // No section is passed, so unlike the price class window this one neither restores nor saves
    // its position.
    UtilityWindow window(Tr::tr("Updating Customers"));
    window.setObjectName(UPDATECUSTSALESTAXESLauncher.procedureName());
    QLineEdit *record = window.addField(Tr::tr("Record:"), 6);
    QProgressBar *progress = window.addProgress();
    window.open(ctx);
    window.setRunning(true);
    OthersServed served;
    while (update.next()) {
        record->setText(QString::number(update.done()));
        progress->setValue(update.percent());
        // Without these turns the texts set above could stay unpainted until the loop ends.
        co_await served.turn();
    }
    window.setRunning(false);
    window.close();
}

} // namespace vtru1
