// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <optional>

namespace vtrgl {

// Authenticated encryption of field values of the encrypted file, with a key derived from the
// installation's owner password and a stored salt. The key is wiped on destruction.
class Cipher {
public:
    Cipher() = default;
    ~Cipher();
    Cipher(const Cipher &) = delete;
    Cipher &operator=(const Cipher &) = delete;

    static QByteArray newSalt();
    // False when the password is empty or the library cannot start.
    bool derive(const QByteArray &password, const QByteArray &salt);
    bool hasKey() const { return m_hasKey; }
    QByteArray seal(const QByteArray &plain) const;
    std::optional<QByteArray> open(const QByteArray &sealed) const;

private:
    unsigned char m_key[32] = {};
    bool m_hasKey = false;
};

} // namespace vtrgl
