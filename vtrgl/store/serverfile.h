// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace vtrgl {

// The database server a data folder's records live on, kept in "vantorra.server" beside the
// settings instead of "vantorra.db": the server's own connection keywords (host, port, dbname,
// user, password, sslmode ...), one "keyword='value'" a line, the value quoted as in a conninfo
// string (a bare value is the rest of its line). Readable by its owner only, as it may hold the
// server password; never logged.
class VTRGL_EXPORT ServerFile {
public:
    using Parameters = QList<std::pair<QByteArray, QByteArray>>;
    static QString fileName() { return QStringLiteral("vantorra.server"); }

    static bool existsIn(const QString &folder);
    // The keywords and values of a connection string ("host=... dbname=..."); empty (and error
    // set) when it cannot be read.
    static Parameters parse(const QByteArray &conninfo, QString &error);
    // 2 when the folder has no such file, 47 when a line is no "keyword=value".
    Status load(const QString &folder);
    // Written whole beside and renamed into place, owner-only before anything goes in.
    Status save(const QString &folder) const;

    const Parameters &parameters() const { return m_parameters; }
    void setParameters(const Parameters &parameters) { m_parameters = parameters; }
    QByteArray value(const QByteArray &keyword) const;
    void setValue(const QByteArray &keyword, const QByteArray &value);
    // Connects to the server and lets go again; passwordNeeded tells whether it failed for want
    // of a password the server asks for.
    Status tryConnect(bool &passwordNeeded) const;
    // Where the records are, for messages: host and database, never the password.
    QString describe() const;

private:
    Parameters m_parameters;
};

} // namespace vtrgl
