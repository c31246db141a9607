// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/serverfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace vtrgl {

bool ServerFile::existsIn(const QString &folder) {
    return QFileInfo::exists(QDir(folder).filePath(fileName()));
}

Status ServerFile::load(const QString &folder) {
    m_parameters.clear();
    const QString path = QDir(folder).filePath(fileName());
    QFile file(path);
    if (!file.exists())
        return {Condition::NoFile, 0, path + u" does not exist"_s};
    if (!file.open(QIODevice::ReadOnly))
        return {Condition::AccessDenied, 0, path + u": "_s + file.errorString()};
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            return {Condition::BadLayout, 0,
                    path + u": line "_s + QString::number(lineNumber) + u" is no keyword=value"_s};
        setValue(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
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
    for (const auto &[keyword, value] : m_parameters)
        text += keyword + '=' + value + '\n';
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

} // namespace vtrgl
