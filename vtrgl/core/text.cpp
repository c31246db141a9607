// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vtrgl {

namespace {

// Only blanks are padding: a trailing tab or line break is part of the text.
QStringView withoutTrailingBlanks(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

// Both comparisons below fold each unit through this, so a unit outside A-Z, an accented letter
// included, matches only itself.
char16_t folded(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// UTF-16 units ranked as the code points they start: surrogates above U+E000..U+FFFF. Only
// needed where two units differ.
int codePointRank(char16_t u) {
    // Surrogates move up by 0x2000 and U+E000..U+FFFF down by 0x800 into the gap: 0xd800 ranks as
    // 0xf800, while 0xffff ranks as 0xf7ff and so stays below it.
    if (u < 0xd800)
        return u;
    return u >= 0xe000 ? u - 0x800 : u + 0x2000;
}

// Judges the unit at i by its neighbours in the same text, so both halves of a proper pair are
// kept. i must be a valid index.
bool unstorable(QStringView text, qsizetype i) {
    const char16_t u = text.at(i).unicode();
    if (u < 0x20)
        return u != u'\t' && u != u'\n' && u != u'\r';
    if (u < 0x7f)
        return false;
    if (u <= 0x9f)
        return true;
    if (u < 0xd800 || u > 0xdfff)
        return false;
    // The end test comes first, as a high half in last place has no unit after it to read.
    if (QChar::isHighSurrogate(u))
        return i + 1 == text.size() || !text.at(i + 1).isLowSurrogate();
    return i == 0 || !text.at(i - 1).isHighSurrogate();
}

// Wider than unstorable(): tab, line breaks and paired surrogates count too. A hit therefore only
// means that the text needs the exact check.
bool controlOrSurrogate(char16_t u) {
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0xd800 && u <= 0xdfff);
}

// Assigning a field is on the path of every row read: the common text, with nothing to drop, is
// passed over eight units at a time.
bool anyControlOrSurrogate(QStringView text) {
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool found = false;
#ifdef __SSE2__
    // Signed comparisons of units whose top bit is flipped order them as unsigned.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i below = _mm_set1_epi16(short(0x20 ^ 0x8000));
    const __m128i del = _mm_set1_epi16(0x7f);
    // Subtracting 0x7f turns the range test into one comparison: 0x7f..0x9f become 0..0x20, and
    // smaller units wrap round to large values (0x41 gives 0xffc2).
    const __m128i pastC1 = _mm_set1_epi16(short((0x9f - 0x7f + 1) ^ 0x8000));
    // The top five bits are the same for all of 0xd800..0xdfff and for no other unit.
    const __m128i surrogateMask = _mm_set1_epi16(short(0xf800));
    const __m128i surrogate = _mm_set1_epi16(short(0xd800));
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i c0 = _mm_cmplt_epi16(_mm_xor_si128(x, flip), below);
        const __m128i c1 = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(x, del), flip), pastC1);
        const __m128i half = _mm_cmpeq_epi16(_mm_and_si128(x, surrogateMask), surrogate);
        any = _mm_or_si128(any, _mm_or_si128(c0, _mm_or_si128(c1, half)));
    }
    found = _mm_movemask_epi8(any) != 0;
#endif
    // Takes the last units, fewer than eight, or the whole text where there is no SSE2.
    for (; i < size && !found; ++i)
        found = controlOrSurrogate(units[i]);
    return found;
}

} // namespace

QString rightTrimmed(const QString &text) {
    const QStringView kept = withoutTrailingBlanks(text);
    // With nothing to trim the QString itself is returned, sharing its data instead of copying the
    // characters.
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
    // Equal up to the shorter length: the shorter text comes first, "ab" before "abc".
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool sameTextIgnoringCase(QStringView a, QStringView b) {
    return compareIgnoringCase(a, b) == 0;
}

// Trailing blanks count here, unlike in the comparisons: "ab" does not start with "ab ".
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
    // Here size is below text.size(), so reading the unit at size is valid. A cut between two
    // halves moves back by one and drops the whole character.
    if (size > 0 && text.at(size - 1).isHighSurrogate() && text.at(size).isLowSurrogate())
        --size;
    return text.left(qMax(size, qsizetype(0)));
}

QString storableText(const QString &text) {
    if (!anyControlOrSurrogate(text))
        return text;
    qsizetype i = 0;
    while (i < text.size() && !unstorable(text, i))
        ++i;
    if (i == text.size())
        return text;
    QString kept;
    kept.reserve(text.size());
    kept.append(QStringView(text).left(i));
    // Starts after the unit found above, which is dropped. Neighbours are looked up in text, not
    // in kept, so two halves separated by a dropped control character are both dropped rather than
    // joined into a new character.
    for (++i; i < text.size(); ++i) {
        if (!unstorable(text, i))
            kept.append(text.at(i));
    }
    return kept;
}

QString fieldText(const QString &text, qsizetype size) {
    // Cleaning comes before the cut so that dropped characters take up no room: "a", NUL, "bc" at
    // size 3 gives "abc", not "ab".
    QString kept = storableText(text);
    if (kept.size() > size)
        kept.truncate(leftCharacters(kept, size).size());
    return kept;
}

} // namespace vtrgl
