// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QTextStream;

namespace vtrptd {

// What "--server" asks for: the data folder and the server's connection string.
struct ServerRequest {
    QString folder;
    QByteArray connection;
};

// Asks the user for the server's password (without showing it); empty when none was given.
using PasswordPrompt = std::function<QByteArray(const QString &prompt)>;
// Reads the password from the terminal with its echo off.
QByteArray askOnTerminal(const QString &prompt);

// Turns the data folder into one whose records live on the database server: checks that the
// server answers and that a station can keep its records there, then writes the folder's
// server file and reads it back. Messages go to `out`; returns the program's exit code.
int setUpServer(const ServerRequest &request, QTextStream &out, const PasswordPrompt &ask);

} // namespace vtrptd
