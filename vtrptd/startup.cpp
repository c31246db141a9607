// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/startup.h"

#include "vtrgl/store/database.h"
#include "vtrgl/store/installation.h"
#include "vtrgl/ui/messagebox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>

namespace vtrptd {

QString dataFolder(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QApplication::translate("vtrptd", "Use DIR as the data folder."),
                                  QStringLiteral("DIR"));
    parser.addOption(data);
    parser.process(arguments);
    return parser.isSet(data) ? parser.value(data) : QDir::currentPath();
}

static int fail(const QString &text) {
    QMessageBox::critical(nullptr, QApplication::translate("vtrptd", "Vantorra"), text);
    return 1;
}

int run(QApplication &app) {
    const QString folder = dataFolder(app.arguments());
    vtrgl::Installation installation;
    vtrgl::Status s = installation.load(folder);
    if (!s.ok())
        return fail(QApplication::translate("vtrptd", "The data folder %1 cannot be used.\n%2")
                        .arg(QDir::toNativeSeparators(folder), s.driverMessage));
    vtrgl::Database db;
    s = db.open(folder, installation.ownerPassword());
    if (!s.ok())
        return fail(QApplication::translate("vtrptd", "Error %1: %2 cannot be opened.\n%3")
                        .arg(vtrgl::number(s.condition))
                        .arg(vtrgl::Database::fileName(), s.driverMessage));

    QMainWindow frame;
    frame.setWindowTitle(QApplication::translate("vtrptd", "Vantorra"));
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.resize(1024, 700);
    frame.show();
    return app.exec();
}

} // namespace vtrptd
