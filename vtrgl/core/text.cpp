// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/text.h"

namespace vtrgl {

namespace {

// Only blanks are padding: a trailing tab or line break is part of the text.
QStringView withoutTrailingBlanks(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

char16_t folded(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// UTF-16 units ranked as the code points they start: surrogates above U+E000..U+FFFF. Only
// needed where two units differ.
int codePointRank(char16_t u) {
    if (u < 0xd800)
        return u;
    return u >= 0xe000 ? u - 0x800 : u + 0x2000;
}

} // namespace

QString rightTrimmed(const QString &text) {
    const QStringView kept = withoutTrailingBlanks(text);
    return kept.size() == text.size() ? text : kept.toString();
}

QString upperCase(QStringView text) {
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        result[i] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
    }
    return result;
}

int compareIgnoringCase(QStringView a, QStringView b) {
    const QStringView x = withoutTrailingBlanks(a);
    const QStringView y = withoutTrailingBlanks(b);
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = folded(x.at(i));
        const char16_t d = folded(y.at(i));
        if (c != d)
            return codePointRank(c) < codePointRank(d) ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool sameTextIgnoringCase(QStringView a, QStringView b) {
    return compareIgnoringCase(a, b) == 0;
}

bool startsWithIgnoringCase(QStringView text, QStringView prefix) {
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (folded(text.at(i)) != folded(prefix.at(i)))
            return false;
    }
    return true;
}

bool sameText(const QString &a, const QString &b, Qt::CaseSensitivity cs) {
    if (cs == Qt::CaseInsensitive)
        return sameTextIgnoringCase(a, b);
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

QStringView leftCharacters(QStringView text, qsizetype size) {
    if (size >= text.size())
        return text;
    if (size > 0 && text.at(size - 1).isHighSurrogate() && text.at(size).isLowSurrogate())
        --size;
    return text.left(qMax(size, qsizetype(0)));
}

QString fieldText(const QString &text, qsizetype size) {
    QString kept = text;
    if (kept.size() > size)
        kept.truncate(leftCharacters(kept, size).size());
    return kept;
}

} // namespace vtrgl
