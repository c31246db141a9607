// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/startup.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorra"));
    QApplication::setOrganizationName(QStringLiteral("Vantorra"));
    return vtrptd::run(app, QApplication::arguments());
}
