// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/serversetup.h"

#include "vtrptd/tr.h"

#include "vtrgl/services/warnings.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/serverfile.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace vtrptd {

// Sets up a data folder whose records live on a database server, and reads the password this may
// need from the terminal. The set-up runs as a chain of checks, each printing its reason and
// returning the fatal exit code on failure. Nothing is written to the folder until the connection
// has passed them all. The password is asked for through a callback that takes a prompt and
// answers bytes, the shape of the terminal reader here.
QByteArray askOnTerminal(const QString &prompt) {
    QFile tty(QStringLiteral("/dev/tty"));
    // Opening the terminal itself keeps the question working when standard input or output is
    // redirected. A process without a terminal gets an empty answer.
    if (!tty.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return {};
    tty.write(prompt.toLocal8Bit());
    termios old{};
    const int fd = tty.handle();
    const bool quiet = ::tcgetattr(fd, &old) == 0;
    if (quiet) {
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &silent);
    }
    QByteArray line = tty.readLine(1024);
    if (quiet)
        ::tcsetattr(fd, TCSAFLUSH, &old);
    // With the echo off, the user's Enter does not move the cursor, so the line is ended here.
    tty.write("\n");
    // Only line endings go: "abc \r\n" becomes "abc ", since a space may belong to the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

int setUpServer(const ServerRequest &request, QTextStream &out, const PasswordPrompt &ask) {
    const QString folder = QDir::toNativeSeparators(request.folder);
    if (!QDir(request.folder).exists()) {
        out << Tr::tr("The data folder %1 does not exist.").arg(folder) << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    // Records already kept in the folder would be hidden behind the server's.
    if (QFile::exists(QDir(request.folder).filePath(vtrgl::Database::fileName()))) {
        out << Tr::tr("The data folder %1 already keeps its records in %2. Make a backup of "
                      "them, set up the server in an empty folder and restore the backup there.")
                   .arg(folder, vtrgl::Database::fileName())
            << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    QString error;
    vtrgl::ServerFile server;
    server.setParameters(vtrgl::ServerFile::parse(request.connection, error));
    if (!error.isEmpty()) {
        out << Tr::tr("The server connection cannot be read: %1").arg(error) << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    // A password on the command line would stay in the shell's history and the process list.
    if (!server.value("password").isEmpty()) {
        out << Tr::tr("Leave the password out of the connection; it is asked for.") << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    bool passwordNeeded = false;
    // The first try goes without a password and finds out whether one is needed, so a server that
    // wants none never causes a question.
    vtrgl::Status s = server.tryConnect(passwordNeeded);
    if (passwordNeeded) {
        const QByteArray password =
            ask(Tr::tr("Password for the database server (%1): ").arg(server.describe()));
        // An empty answer skips the second try; the first failure stays in `s` and is reported
        // below.
        if (!password.isEmpty()) {
            server.setValue("password", password);
            s = server.tryConnect(passwordNeeded);
        }
    }
    // A connection that answers may still be one a station cannot work through (a replication
    // connection, a search path without citext); every start would fail on it.
    if (s.ok())
        s = vtrgl::Database::tryServer(server);
    if (!s.ok()) {
        out << Tr::tr("The database server cannot be used: %1").arg(s.driverMessage) << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    s = server.save(request.folder);
    if (!s.ok()) {
        out << Tr::tr("The server file cannot be written: %1").arg(s.driverMessage) << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    // A second object is loaded so that the comparison tests what is on disk, not the values still
    // in memory.
    vtrgl::ServerFile written;
    s = written.load(request.folder);
    if (!s.ok() || written.parameters() != server.parameters()) {
        // A file that differs must not stay, or later starts would find it and use its altered
        // values.
        QFile::remove(QDir(request.folder).filePath(vtrgl::ServerFile::fileName()));
        out << Tr::tr("The server file does not read back as it was written: %1")
                   .arg(s.ok() ? Tr::tr("a value was changed") : s.driverMessage)
            << Qt::endl;
        return vtrgl::fatalExitCode;
    }
    out << Tr::tr("The data folder %1 now keeps its records in the %2. Start the program with "
                  "--data %1 on every station.")
               .arg(folder, server.describe())
        << Qt::endl;
    return 0;
}

} // namespace vtrptd
