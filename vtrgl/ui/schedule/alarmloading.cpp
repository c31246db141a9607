// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/schedule/alarmloading.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vtrgl {

// Shows a small wait window while the loader reads the alarm queue, then gives the keyboard back
// to the widget the user was typing in. Cancel goes straight to the loader, and the coroutine
// waits in loader.run() until that ends. The scope guard restores the cursor and removes the
// window however the function is left.
QCoro::Task<> LOADALARMQUEUE(ThreadContext &ctx) {
    AlarmQueueLoader loader(ctx);
    auto *window = new QWidget(nullptr, Qt::Dialog);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setObjectName(LOADALARMQUEUELauncher.procedureName());
    window->setWindowTitle(Tr::tr("Loading Schedule Information"));
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(Tr::tr("Please Wait . . . . . . . ")));
    auto *cancel = new QPushButton(Tr::tr("Cancel"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    QObject::connect(cancel, &QPushButton::clicked, &loader, &AlarmQueueLoader::cancel);
    // The loading runs from the frame's timer, in the middle of whatever the user is typing:
    // the keyboard goes back there once the window closes.
    const QPointer<QWidget> typing = QApplication::focusWidget();
    placeInWorkspace(window);
    window->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto done = qScopeGuard([window, typing] {
        QApplication::restoreOverrideCursor();
        // Read before close(), which moves the focus itself. If the user has meanwhile gone to a
        // widget outside this window, the focus is left there.
        const QWidget *now = QApplication::focusWidget();
        const bool hadKeyboard = !now || window->isAncestorOf(now);
        window->close();
        if (hadKeyboard && typing && typing->isVisible() && typing->isEnabled()) {
            QWidget *owner = typing;
            // Climbs from the widget to its top-level window or to the widget directly inside an
            // MDI frame, which is what has to be activated before setFocus() can take effect.
            while (owner->parentWidget() && !owner->isWindow() &&
                   !qobject_cast<QMdiSubWindow *>(owner->parentWidget()))
                owner = owner->parentWidget();
            activate(owner);
            typing->setFocus(Qt::OtherFocusReason);
        }
        window->deleteLater();
    });
    co_await loader.run();
}

} // namespace vtrgl
