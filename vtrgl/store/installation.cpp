// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/installation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace vtrgl {

// Keeps a folder's owner password and referral number in a settings file, reading it when it is
// valid and writing it with random characters when it is not. load() empties both values before it
// looks at the file and fills them only once the password has passed its check, so a failed load
// leaves nothing of an earlier one. create() begins with load() and ends with it, so its caller
// works with what the disk holds. Both leave their outcome in m_status.
static QString randomText(int length, char first, int range) {
    QString out;
    for (int i = 0; i < length; ++i)
        out.append(QChar(first + int(randombytes_uniform(uint32_t(range)))));
    return out;
}

// Exactly eight letters from a to z, the form create() draws: eight capitals or an empty value do
// not pass.
static bool validPassword(const QString &p) {
    if (p.size() != 8)
        return false;
    for (QChar c : p)
        if (c < u'a' || c > u'z')
            return false;
    return true;
}

Status Installation::load(const QString &folder) {
    m_ownerPassword.clear();
    m_referralNumber.clear();
    const QString path = QDir(folder).filePath(fileName());
    if (!QFile::exists(path))
        return m_status = {Condition::NoFile, 0, path + u" does not exist"_s};
    QSettings s(path, QSettings::IniFormat);
    const QString password = s.value(u"Installation/OwnerPassword"_s).toString();
    // Cut to eight characters but not checked: a missing number reads as empty and the load still
    // succeeds.
    const QString referral = s.value(u"Installation/ReferralNumber"_s).toString().left(8);
    if (s.status() != QSettings::NoError || !validPassword(password))
        return m_status = {Condition::BadLayout, 0, path + u" holds no valid owner password"_s};
    m_ownerPassword = password;
    m_referralNumber = referral;
    return m_status = {};
}

Status Installation::create(const QString &folder) {
    if (load(folder).ok())
        return m_status;
    // 1 means the library was initialised before, so only a negative result is a failure.
    if (sodium_init() < 0)
        return m_status = {Condition::DriverError, 0, u"random source unavailable"_s};
    const QString path = QDir(folder).filePath(fileName());
    const QString password = randomText(8, 'a', 26);
    const QString referral = randomText(8, '0', 10);
    // Written beside and renamed into place: an interrupted run leaves no half file, and the
    // temporary copy is private before the secrets go in.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return m_status = {Condition::AccessDenied, 0, path + u": "_s + file.errorString()};
    const QByteArray text = "[Installation]\nOwnerPassword=" + password.toLatin1() +
                            "\nReferralNumber=" + referral.toLatin1() + '\n';
    if (file.write(text) != text.size() || !file.commit())
        return m_status = {Condition::AccessDenied, 0, path + u": "_s + file.errorString()};
    return load(folder);
}

} // namespace vtrgl
