// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QList>
#include <QString>

#include <utility>

namespace vtrgl {

// The station's settings file "nimbral.ini": window positions, section "Defaults", section
// "DISPLAY STRINGS 2.0". Section and key names are matched without regard to letter case and keep
// the spelling they were first written with; comments and entries the program does not know
// survive a rewrite. The object is only the file's path: every read loads the file and every
// write rewrites it, so two windows holding an IniFile never overwrite each other with a stale
// copy. A missing or unreadable file reads as empty.
class VTRGL_EXPORT IniFile {
public:
    using Entry = std::pair<QString, QString>;

    explicit IniFile(QString path = defaultPath());

    // "nimbral.ini" in the user's configuration folder, or the path a test has set.
    static QString defaultPath();
    // Points defaultPath() elsewhere (tests); an empty path restores the real one.
    static void setDefaultPathOverride(const QString &path);

    const QString &path() const { return m_path; }

    // The value without surrounding blanks (one pair of enclosing double quotes is removed);
    // fallback when the file, the section or the key is missing.
    QString value(const QString &section, const QString &key,
                  const QString &fallback = QString()) const;
    // The whole number the value starts with; fallback when the key is missing or the value
    // does not start with a number in int's range.
    int intValue(const QString &section, const QString &key, int fallback = 0) const;
    bool contains(const QString &section, const QString &key) const;

    // Writes one entry. False when the file cannot be written, or when a name or the value
    // cannot be stored in the file (a line break, "=" in a key, "]" in a section name).
    bool setValue(const QString &section, const QString &key, const QString &value) const;
    // Writes several entries of one section in one rewrite; new keys are added in the order given.
    bool setValues(const QString &section, const QList<Entry> &entries) const;

private:
    QString m_path;
};

} // namespace vtrgl
