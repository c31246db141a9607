// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/tr.h"
#include "vtru1/utilities/removedata.h"
#include "vtru1/utilitywindows/utilitywindow.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include "vtrgl/services/messages.h"
#include "vtrgl/ui/kit/systemthread.h"

#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace vtru1 {

using namespace vtrgl;

// Asks for confirmation and then empties the data files, and also provides two windows that hold
// just a Close button. DeleteAllData waits for the closed signal, which comes from a real close
// or, after both confirmations, from the Yes handler with the window still open; the `remove` flag
// tells the two apart. ArchiveData and RestoreArchiveData share one helper and differ in launcher
// and title.
QCoro::Task<> DeleteAllData(ThreadContext &ctx) {
    using Button = Message::Button;
    UtilityWindow window(Tr::tr("Delete All Data"), DeleteAllDataLauncher.procedureName());
    window.setObjectName(DeleteAllDataLauncher.procedureName());
    window.addText(Tr::tr("This utility will delete ALL data (except company information) "
                          "permanantly.  Are you sure you want to continue?"));
    QPushButton *no = window.addButton(Tr::tr("&No"));
    QPushButton *yes = window.addButton(Tr::tr("&Yes"));
    // With the focus also set on No below, pressing Enter at once declines.
    no->setDefault(true);
    bool remove = false;
    QObject::connect(no, &QPushButton::clicked, &window, &QWidget::close);
    QObject::connect(yes, &QPushButton::clicked, &window, [&remove, &window] {
        // "No" here goes back to the window.
        if (message(Tr::tr("WARNING"),
                    Tr::tr("This will delete ALL data.  THIS PROCEDURE IS NOT REVERSABLE.  Nimbral "
                           "is not responsible for data lost using this utility.  Make sure you "
                           "have a backup of your data before proceeding.  ARE YOU SURE YOU WANT "
                           "TO CONTINUE?"),
                    Message::Icon::Exclamation, Button::Yes | Button::No,
                    Button::No) != code(Button::Yes))
            return;
        // Set before the signal, because the waiting coroutine reads it when it resumes.
        remove = true;
        // Emitted directly instead of calling close(), so the window stays on screen during the
        // removal.
        Q_EMIT window.closed();
    });
    window.open(ctx);
    no->setFocus();
    co_await qCoro(&window, &UtilityWindow::closed);
    ctx.setResponse(Response::Cancelled);
    if (!remove)
        co_return;
    window.setRunning(true);
    // The result is not used: RemoveDataFiles shows its own message when it stops, and the window
    // closes either way.
    RemoveDataFiles(ctx, [&ctx](const FileDef &file) {
        return fileUsedByAnotherWindow(ctx, {&file}) != nullptr;
    });
    // Has to precede close(), which closeEvent ignores during a run.
    window.setRunning(false);
    window.close();
}

namespace {

// The title refers to a temporary of the caller that lives until its co_await expression ends, so
// this call has to be awaited directly.
QCoro::Task<> placeholder(ThreadContext &ctx, const Launcher &launcher, const QString &title) {
    UtilityWindow window(title, launcher.procedureName());
    window.setObjectName(launcher.procedureName());
    QPushButton *close = window.addButton(Tr::tr("Close"));
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    window.resize(300, 120);
    window.open(ctx);
    close->setFocus();
    co_await qCoro(&window, &UtilityWindow::closed);
}

} // namespace

QCoro::Task<> ArchiveData(ThreadContext &ctx) {
    co_await placeholder(ctx, ArchiveDataLauncher, Tr::tr("Archive Data"));
}

QCoro::Task<> RestoreArchiveData(ThreadContext &ctx) {
    co_await placeholder(ctx, RestoreArchiveDataLauncher, Tr::tr("Restore Archived Data"));
}

} // namespace vtru1
