// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/tr.h"
#include "vtru1/utilities/arverify.h"
#include "vtru1/utilitywindows/utilitywindow.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include "vtrgl/services/messages.h"
#include "vtrgl/ui/kit/systemthread.h"

#include <QLineEdit>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace vtru1 {

using namespace vtrgl;

// Asks for a go-ahead, then runs an ARAnalysis step by step behind the same window. The wait ends
// on the closed signal, sent by the Ok handler with the window still open or by a real close, and
// `chosen` decides whether the analysis starts. Its status and record count are copied to the
// window between steps, and its closing message ends the run.
QCoro::Task<> VerifyARFiles(ThreadContext &ctx) {
    UtilityWindow window(Tr::tr("Analyze AR files"), VerifyARFilesLauncher.procedureName());
    window.setObjectName(VerifyARFilesLauncher.procedureName());
    window.addText(Tr::tr("This procedure will check all the AR files, update all customer "
                          "balances, and remove any invalid records."));
    window.addText(Tr::tr("This may take some time and it can't be interrupted."));
    QLineEdit *status = window.addField(Tr::tr("Status:"), 50);
    QLineEdit *records = window.addField(Tr::tr("Records:"), 14);
    QPushButton *ok = window.addButton(Tr::tr("&Ok"));
    QPushButton *cancel = window.addButton(Tr::tr("Cancel"));
    ok->setDefault(true);
    bool chosen = false;
    QObject::connect(ok, &QPushButton::clicked, &window, [&chosen, &window] {
        chosen = true;
        // Calling close() here would hide the window that has to show the progress.
        Q_EMIT window.closed();
    });
    QObject::connect(cancel, &QPushButton::clicked, &window, &QWidget::close);
    window.open(ctx);
    ok->setFocus();
    co_await qCoro(&window, &UtilityWindow::closed);
    ctx.setResponse(Response::Cancelled);
    if (!chosen)
        co_return;

    // Disables both buttons and makes the window refuse to close until the run ends.
    window.setRunning(true);
    ARAnalysis analysis(ctx);
    analysis.askAboutOrphans();
    OthersServed served;
    QString shown;
    while (analysis.next()) {
        // A new status shows at once; otherwise a count of 20 refreshes the fields and 21 to 29 do
        // not, which saves repainting.
        if (analysis.status() != shown || analysis.records() % 10 == 0) {
            shown = analysis.status();
            status->setText(shown);
            records->setText(QString::number(analysis.records()));
        }
        co_await served.turn();
    }
    // A run that ends at 47 may last have shown 40, so the final count is written once more.
    records->setText(QString::number(analysis.records()));
    // Without this first, the busy cursor would stay during the message and close() would be
    // ignored.
    window.setRunning(false);
    const Message closing = analysis.closing();
    message(closing.caption, closing.text, closing.icon);
    window.close();
}

} // namespace vtru1
