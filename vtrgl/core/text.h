// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>

namespace vtrgl {

// Removes trailing blanks: texts are kept and compared without them.
VTRGL_EXPORT QString rightTrimmed(const QString &text);
// Letter case is ignored the way the keys ignore it: only the ASCII letters A-Z and a-z fold
// (the store's NOCASE keys, and lower() under a "C" collation, fold no other letter). So "cafe"
// and "CAFE" are one text everywhere, "Café" and "CAFÉ" two.
VTRGL_EXPORT QString upperCase(QStringView text); // a-z to A-Z, nothing else
// Equal ignoring trailing blanks and letter case (as above).
VTRGL_EXPORT bool sameTextIgnoringCase(QStringView a, QStringView b);
VTRGL_EXPORT bool startsWithIgnoringCase(QStringView text, QStringView prefix);
// Orders as the text keys do: trailing blanks and letter case (as above) ignored, then by code
// point (the stores compare UTF-8 bytes), so a character beyond U+FFFF comes after U+FFFF.
VTRGL_EXPORT int compareIgnoringCase(QStringView a, QStringView b);
// Compares ignoring trailing blanks; Qt::CaseInsensitive is sameTextIgnoringCase().
VTRGL_EXPORT bool sameText(const QString &a, const QString &b,
                           Qt::CaseSensitivity cs = Qt::CaseSensitive);

// At most `size` UTF-16 units of text, never half of a character beyond U+FFFF.
VTRGL_EXPORT QStringView leftCharacters(QStringView text, qsizetype size);
// The text as a field keeps it, the same in memory and in either store: control characters are
// dropped except tab, line feed and carriage return (a memo shows them), and so is half a
// character (an unpaired surrogate); the server would cut a text at a NUL, SQLite keep it.
VTRGL_EXPORT QString storableText(const QString &text);
// Assigning to a field: storable, then cut to `size` on a character boundary.
VTRGL_EXPORT QString fieldText(const QString &text, qsizetype size);

// A STRING(N) field: assigning cuts to N characters; trailing blanks are not kept.
template <int N> class Text {
public:
    static constexpr int size = N;
    Text() = default;
    Text(const QString &s) { assign(s); }                 // NOLINT
    Text(const char *s) { assign(QString::fromUtf8(s)); } // NOLINT
    Text &operator=(const QString &s) {
        assign(s);
        return *this;
    }
    Text &operator=(const char *s) {
        assign(QString::fromUtf8(s));
        return *this;
    }
    operator QString() const { return m_text; } // NOLINT
    const QString &str() const { return m_text; }
    // The blank-padded form of exactly N characters.
    QString padded() const { return m_text.leftJustified(N, u' ', true); }
    bool isBlank() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }
    // A text read back from a store, which cleaned it as it was written: only what a cheap look
    // can tell is not clean (too long, a trailing blank) is cleaned again.
    void setStored(QString s) {
        if (s.size() <= N && (s.isEmpty() || s.back() != u' '))
            m_text = std::move(s);
        else
            assign(s);
    }
    friend bool operator==(const Text &a, const Text &b) { return a.m_text == b.m_text; }
    friend bool operator==(const Text &a, const QString &b) { return a.m_text == rightTrimmed(b); }

private:
    void assign(const QString &s) { m_text = rightTrimmed(fieldText(s, N)); }
    QString m_text;
};

// A memo of up to N characters; a longer text is cut. Kept as typed but for what
// storableText() drops.
template <int N> class Memo {
public:
    static constexpr int size = N;
    Memo() = default;
    Memo(const QString &s)
        : m_text(fieldText(s, N)) {} // NOLINT
    Memo &operator=(const QString &s) {
        m_text = fieldText(s, N);
        return *this;
    }
    operator QString() const { return m_text; } // NOLINT
    const QString &str() const { return m_text; }
    bool isBlank() const { return m_text.trimmed().isEmpty(); }
    void clear() { m_text.clear(); }
    // As Text::setStored.
    void setStored(QString s) {
        if (s.size() <= N)
            m_text = std::move(s);
        else
            m_text = fieldText(s, N);
    }
    friend bool operator==(const Memo &a, const Memo &b) { return a.m_text == b.m_text; }

private:
    QString m_text;
};

} // namespace vtrgl
