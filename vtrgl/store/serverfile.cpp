// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/serverfile.h"

#include "vtrgl/store/pgbackend.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace vtrgl {

// Reads, writes and tries out the connection settings of a database server, held in m_parameters
// as an ordered list of keyword and value pairs. load() fills the list by scanning the file's
// whole text, and save() writes it back with the quotes and escapes that the scan undoes.
// setValue() replaces a keyword already listed, so of two lines with the same keyword the later
// value wins, in the earlier one's place. tryConnect() passes the list on to a PgSession as it
// stands, so it has to be filled first.
bool ServerFile::existsIn(const QString &folder) {
    return QFileInfo::exists(QDir(folder).filePath(fileName()));
}

// The list is emptied first, so a missing or unreadable file leaves no old settings behind. A bad
// line leaves the entries read before it, so the parameters count only when the status is good.
Status ServerFile::load(const QString &folder) {
    m_parameters.clear();
    const QString path = QDir(folder).filePath(fileName());
    QFile file(path);
    if (!file.exists())
        return {Condition::NoFile, 0, path + u" does not exist"_s};
    if (!file.open(QIODevice::ReadOnly))
        return {Condition::AccessDenied, 0, path + u": "_s + file.errorString()};
    const QByteArray text = file.readAll();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    int lineNumber = 1;
    for (qsizetype at = 0; at < text.size();) {
        const int entryLine = lineNumber;
        const auto bad = [&] {
            return Status{Condition::BadLayout, 0,
                          path + u": line "_s + QString::number(entryLine) +
                              u" is no keyword=value"_s};
        };
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(at, end - at).trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#')) {
            at = end + 1;
            ++lineNumber;
            continue;
        }
        // Covers a line without an equals sign (-1) and one with nothing before it (0).
        if (equals <= 0)
            return bad();
        const QByteArray keyword = line.left(equals).trimmed();
        // Looked up again in text, because equals is a position in the trimmed line and a quoted
        // value may run past end.
        qsizetype v = text.indexOf('=', at) + 1;
        while (v < end && blank(text.at(v)))
            ++v;
        if (v == end || text.at(v) != '\'') {
            // Written bare (by hand, or before values were quoted): the rest of the line.
            setValue(keyword, text.mid(v, end - v).trimmed());
            at = end + 1;
            ++lineNumber;
            continue;
        }
        // Quoted as in a conninfo string; a quoted value may hold line breaks.
        QByteArray value;
        bool closed = false;
        for (++v; v < text.size() && !closed; ++v) {
            char c = text.at(v);
            // A backslash makes the next character plain, so a quote after it does not close the
            // value.
            if (c == '\\' && v + 1 < text.size())
                c = text.at(++v);
            else if (c == '\'') {
                closed = true;
                continue;
            }
            if (c == '\n')
                ++lineNumber;
            value += c;
        }
        if (!closed)
            return bad();
        // v is now just past the closing quote, perhaps some lines further down, so the line's end
        // is looked up anew; only blanks may follow there.
        end = text.indexOf('\n', v);
        if (end < 0)
            end = text.size();
        for (qsizetype rest = v; rest < end; ++rest)
            if (!blank(text.at(rest)))
                return bad();
        setValue(keyword, value);
        at = end + 1;
        ++lineNumber;
    }
    if (m_parameters.isEmpty())
        return {Condition::BadLayout, 0, path + u" names no server"_s};
    return {};
}

Status ServerFile::save(const QString &folder) const {
    const QString path = QDir(folder).filePath(fileName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return {Condition::AccessDenied, 0, path + u": "_s + file.errorString()};
    QByteArray text;
    for (const auto &[keyword, value] : m_parameters) {
        // Quoted as libpq quotes a conninfo value, so that blanks and line breaks read back.
        text += keyword + "='";
        for (const char c : value) {
            if (c == '\\' || c == '\'')
                text += '\\';
            text += c;
        }
        text += "'\n";
    }
    // Until commit() succeeds an older file stays as it was.
    if (file.write(text) != text.size() || !file.commit())
        return {Condition::AccessDenied, 0, path + u": "_s + file.errorString()};
    return {};
}

QByteArray ServerFile::value(const QByteArray &keyword) const {
    for (const auto &[k, v] : m_parameters)
        if (k == keyword)
            return v;
    return {};
}

void ServerFile::setValue(const QByteArray &keyword, const QByteArray &value) {
    for (auto &[k, v] : m_parameters)
        if (k == keyword) {
            v = value;
            return;
        }
    m_parameters.append({keyword, value});
}

QString ServerFile::describe() const {
    const QByteArray host = value("host");
    const QByteArray database = value("dbname");
    return u"database "_s + QString::fromUtf8(database.isEmpty() ? "(default)" : database) +
           u" on "_s + QString::fromUtf8(host.isEmpty() ? "localhost" : host);
}

ServerFile::Parameters ServerFile::parse(const QByteArray &conninfo, QString &error) {
    return PgSession::parse(conninfo, error);
}

Status ServerFile::tryConnect(bool &passwordNeeded) const {
    PgSession session;
    const Status s = session.connect(m_parameters);
    // Asked after connect(), while the session still exists, and left false on success.
    passwordNeeded = !s.ok() && session.passwordNeeded();
    return s;
}

} // namespace vtrgl
