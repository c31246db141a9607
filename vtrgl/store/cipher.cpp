// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/cipher.h"

#include <sodium.h>

namespace vtrgl {

// sodium_init() returns 0 on first success, 1 when the library is already set up and -1 on
// failure. The static keeps the first answer for the life of the process.
static bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Cipher::~Cipher() {
    sodium_memzero(m_key, sizeof m_key);
}

QByteArray Cipher::newSalt() {
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    if (sodiumReady())
        randombytes_buf(salt.data(), size_t(salt.size()));
    return salt;
}

// The flag is cleared first, so a failed derivation leaves no earlier key in use by open().
bool Cipher::derive(const QByteArray &password, const QByteArray &salt) {
    m_hasKey = false;
    if (!sodiumReady() || password.isEmpty() || salt.size() != crypto_pwhash_SALTBYTES)
        return false;
    m_hasKey = crypto_pwhash(m_key, sizeof m_key, password.constData(),
                             static_cast<unsigned long long>(password.size()),
                             reinterpret_cast<const unsigned char *>(salt.constData()),
                             crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                             crypto_pwhash_ALG_DEFAULT) == 0;
    return m_hasKey;
}

// The result is nonce, then tag and ciphertext: 17 bytes of plain text become 24 + 16 + 17 = 57.
QByteArray Cipher::seal(const QByteArray &plain) const {
    Q_ASSERT(m_hasKey);
    QByteArray out(
        qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same text
    // twice gives different bytes.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, m_key);
    return out;
}

std::optional<QByteArray> Cipher::open(const QByteArray &sealed) const {
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter would make the size below negative. Exactly 40 bytes can still open, to an
    // empty array, which differs from nullopt.
    if (!m_hasKey || sealed.size() < overhead)
        return std::nullopt;
    QByteArray plain(sealed.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The tag is checked here: a wrong key or one altered byte ends in nullopt.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
            m_key) != 0)
        return std::nullopt;
    return plain;
}

} // namespace vtrgl
