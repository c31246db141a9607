// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/serversetup.h"
#include "vtrptd/startup.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QTextStream>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Vantorra"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorra"));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--server", 8) != 0)
            continue;
        // Setting up a server needs no display.
        QCoreApplication console(argc, argv);
        const vtrptd::CommandLine line = vtrptd::readCommandLine(QCoreApplication::arguments());
        QTextStream out(stderr);
        return vtrptd::setUpServer({line.folder, line.server.value_or(QByteArray())}, out,
                                   vtrptd::askOnTerminal);
    }
    // Qt would abort with advice that does not fit; say what is missing and end.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const QString missing =
            vtrptd::missingDisplay(arguments, QProcessEnvironment::systemEnvironment());
        !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    QApplication app(argc, argv);
    return vtrptd::run(app, QApplication::arguments());
}
