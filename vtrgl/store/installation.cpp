// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/installation.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace vtrgl {

static QString randomText(int length, char first, int range) {
    QString out;
    for (int i = 0; i < length; ++i)
        out.append(QChar(first + int(randombytes_uniform(uint32_t(range)))));
    return out;
}

static bool validPassword(const QString &p) {
    if (p.size() != 8)
        return false;
    for (QChar c : p)
        if (c < u'a' || c > u'z')
            return false;
    return true;
}

Status Installation::load(const QString &folder) {
    if (sodium_init() < 0)
        return {Condition::DriverError, 0, QStringLiteral("random source unavailable")};
    const QString path = QDir(folder).filePath(fileName());
    if (!QFile::exists(path)) {
        // Create it empty and private first, so the secrets never sit in a readable file.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {Condition::AccessDenied, 0, file.errorString()};
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.close();
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("Installation/OwnerPassword"), randomText(8, 'a', 26));
        s.setValue(QStringLiteral("Installation/ReferralNumber"), randomText(8, '0', 10));
        s.sync();
        if (s.status() != QSettings::NoError)
            return {Condition::AccessDenied, 0, QStringLiteral("cannot write ") + path};
    }
    QSettings s(path, QSettings::IniFormat);
    m_ownerPassword = s.value(QStringLiteral("Installation/OwnerPassword")).toString();
    m_referralNumber = s.value(QStringLiteral("Installation/ReferralNumber")).toString().left(8);
    if (s.status() != QSettings::NoError || !validPassword(m_ownerPassword))
        return {Condition::BadLayout, 0, path + QStringLiteral(" holds no valid owner password")};
    return {};
}

} // namespace vtrgl
