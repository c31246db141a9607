// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/schedule/alarmloading.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/ui/kit/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vtrgl {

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
    placeInWorkspace(window);
    window->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto done = qScopeGuard([window] {
        QApplication::restoreOverrideCursor();
        window->close();
        window->deleteLater();
    });
    co_await loader.run();
}

} // namespace vtrgl
