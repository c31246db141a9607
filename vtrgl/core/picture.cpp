// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/picture.h"

#include "vtrgl/core/datetime.h"

#include <QDate>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace vtrgl::Picture {

namespace {

// Turns numbers, dates and times into text under short picture strings such as "n-15.2", "d2" or
// "t1", and turns typed text back into values. A reader function parses each picture into a small
// struct whose ok flag is tested before its other fields are used; formatting fetches number and
// date pictures from per-thread caches, while time pictures are read on each call. formatValue
// chooses the formatter from the value's storage type and the picture's letter. The date and time
// parsers return 0 for blank input and -1 for unreadable input, and parseNumber reports bad input
// as an invalid Decimal.
constexpr qint32 hundredthsPerDay = 8'640'000;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The picture without blanks and leading "@", if its first letter is `letter` (either case);
// the text after that letter, or a null view when the picture is of another kind.
QStringView body(QStringView picture, char16_t letter) {
    QStringView p = picture.trimmed();
    if (p.startsWith(u'@'))
        p = p.mid(1);
    if (p.isEmpty() || p.front().toLower() != QChar(letter))
        return QStringView();
    // A picture that is only its letter, such as "n", gives an empty but non-null view. Callers
    // test isNull() to learn the kind, so returning the bare mid() result could make such a
    // picture look like another kind.
    return p.mid(1).isNull() ? QStringView(u"") : p.mid(1);
}

// Reads digits at `i`; -1 when there are none.
int readNumber(QStringView p, qsizetype &i) {
    if (i >= p.size() || !isAsciiDigit(p[i]))
        return -1;
    int n = 0;
    // The limit keeps n at 99999 or less, so it cannot overflow. Digits beyond that stay unread at
    // `i`: "123456" gives 12345 and leaves "6", which the picture readers then refuse as an
    // unexpected character.
    while (i < p.size() && isAsciiDigit(p[i]) && n < 10000)
        n = n * 10 + (p[i++].unicode() - u'0');
    return n;
}

// Reads "~text~" at `i` into `text`; false when unterminated.
bool readTildeText(QStringView p, qsizetype &i, QString &text) {
    // The search starts after the opening tilde, so "~~" is accepted as an empty text. On failure
    // neither `i` nor `text` has changed.
    const qsizetype end = p.indexOf(u'~', i + 1);
    if (end < 0)
        return false;
    text = p.mid(i + 1, end - i - 1).toString();
    i = end + 1;
    return true;
}

// Pictures are a handful of literals shown again for every value of a list or report: each
// thread keeps the last few it read, keyed by their exact text.
template <class Parsed> class PictureCache {
public:
    // Returns a reference into the cache, valid only until later misses reuse its slot, so callers
    // use it at once or copy it. `read` runs on a miss only, and a failed parse is kept like a
    // good one.
    template <class Read> const Parsed &get(QStringView picture, Read read) {
        // A column of values asks for the same picture many times in a row.
        if (m_used > 0 && m_entries[m_hit].picture == picture)
            return m_entries[m_hit].parsed;
        for (qsizetype i = 0; i < m_used; ++i) {
            if (m_entries[i].picture == picture) {
                m_hit = i;
                return m_entries[i].parsed;
            }
        }
        m_hit = m_next;
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % qsizetype(m_entries.size());
        // m_next wraps to 0 exactly when the last slot has been filled, and that is when m_used
        // reaches the full size. From then on qMax keeps it there while new pictures replace the
        // oldest entries in turn.
        m_used = qMax(m_used, m_next == 0 ? qsizetype(m_entries.size()) : m_next);
        entry.picture = picture.toString();
        entry.parsed = read(picture);
        return entry.parsed;
    }

private:
    struct Entry {
        // An owned copy, because the view passed to get() may refer to text that is gone by the
        // next lookup.
        QString picture;
        Parsed parsed;
    };
    std::array<Entry, 16> m_entries;
    qsizetype m_used = 0;
    qsizetype m_next = 0;
    qsizetype m_hit = 0;
};

// ---- numbers ----

enum class Sign { None, Leading, Trailing, Parentheses };

// When reading fails, ok stays false while other fields may already be filled, so they mean
// nothing until ok has been tested.
struct NumberPicture {
    bool ok = false;
    QString leadingCurrency;
    bool currencyBeforeSign = true; // in the picture, the leading currency precedes the sign
    Sign sign = Sign::None;
    QChar fill;            // null, '_', '0' or '*'
    int width = 0;         // 0: as wide as needed
    QChar grouping = u','; // null: no grouping
    QChar decimalSeparator = u'.';
    int decimals = 0;
    QString trailingCurrency;
    bool blankWhenZero = false;
};

// Reads the parts in a fixed order: currency and sign, fill, width, grouping, decimals, then the
// trailing marks. "n$-13.2b" gives a leading "$", a leading minus, width 13, comma grouping, two
// decimals and blank for zero.
NumberPicture readNumberPicture(QStringView picture) {
    NumberPicture np;
    const QStringView p = body(picture, u'n');
    if (p.isNull())
        return np;
    qsizetype i = 0;
    bool seenSign = false;
    while (i < p.size()) {
        const QChar c = p[i];
        if ((c == u'$' || c == u'~') && np.leadingCurrency.isEmpty()) {
            if (c == u'$') {
                np.leadingCurrency = QStringLiteral("$");
                ++i;
            } else if (!readTildeText(p, i, np.leadingCurrency)) {
                return np;
            }
            // Records the order in which the two were written, so "$-" shows the currency first
            // and "-$" shows the minus first.
            np.currencyBeforeSign = !seenSign;
        } else if ((c == u'-' || c == u'(') && !seenSign) {
            np.sign = c == u'-' ? Sign::Leading : Sign::Parentheses;
            seenSign = true;
            ++i;
        } else {
            break;
        }
    }
    // A '0' counts as a fill only when another digit follows. "n08" is a zero fill with width 8,
    // while in "n0.2" the 0 is the width itself, meaning as wide as needed.
    if (i < p.size() && (p[i] == u'_' || p[i] == u'*' ||
                         (p[i] == u'0' && i + 1 < p.size() && isAsciiDigit(p[i + 1])))) {
        np.fill = p[i++];
        if (np.fill != u'*')
            np.grouping = QChar(); // a blank or zero fill switches off the default grouping
    }
    np.width = readNumber(p, i);
    if (np.width < 0)
        np.width = 0;
    // A '.' followed by a digit starts the decimals, so it is left for the next step; otherwise it
    // selects dot grouping. "n10.2" has two decimals with comma grouping, while "n10.`2" groups
    // with dots and shows a decimal comma, as in 1.234,56.
    if (i < p.size() && (p[i] == u'_' || p[i] == u'.') &&
        !(p[i] == u'.' && i + 1 < p.size() && isAsciiDigit(p[i + 1]))) {
        np.grouping = p[i] == u'_' ? QChar(u' ') : QChar(u'.');
        ++i;
    }
    if (i + 1 < p.size() && (p[i] == u'.' || p[i] == u'`') && isAsciiDigit(p[i + 1])) {
        np.decimalSeparator = p[i] == u'.' ? QChar(u'.') : QChar(u',');
        ++i;
        np.decimals = readNumber(p, i);
        if (np.decimals > 8)
            return np;
    }
    // What remains may be a trailing minus, a closing parenthesis, a currency or a final 'b'.
    // Anything else returns with ok still false, so a mistyped picture is refused as a whole
    // instead of being half applied.
    while (i < p.size()) {
        const QChar c = p[i];
        if (c == u'-' && np.sign == Sign::None) {
            np.sign = Sign::Trailing;
            ++i;
        } else if (c == u')' && np.sign == Sign::Parentheses) {
            ++i;
        } else if (c == u'$' && np.trailingCurrency.isEmpty()) {
            np.trailingCurrency = QStringLiteral("$");
            ++i;
        } else if (c == u'~' && np.trailingCurrency.isEmpty()) {
            if (!readTildeText(p, i, np.trailingCurrency))
                return np;
        } else if (c.toLower() == u'b' && i + 1 == p.size()) {
            np.blankWhenZero = true;
            ++i;
        } else {
            return np;
        }
    }
    np.ok = true;
    return np;
}

// ---- dates ----

const char16_t *const monthNames[12] = {u"January",   u"February", u"March",    u"April",
                                        u"May",       u"June",     u"July",     u"August",
                                        u"September", u"October",  u"November", u"December"};

struct DatePicture {
    bool ok = false;
    // Pattern letters: m/M month (M zero-filled), d/D day (D zero-filled), y/Y two/four-digit
    // year, a/A short/full month name, '/' the separator; anything else is literal.
    QString pattern;
    QChar separator = u'/';
    // The default window: with reference year 2024 two-digit years fall in 1944 to 2043.
    int futureYears = 19;
    bool blankWhenZero = false;
};

DatePicture readDatePicture(QStringView picture) {
    DatePicture dp;
    const QStringView p = body(picture, u'd');
    if (p.isNull())
        return dp;
    qsizetype i = 0;
    bool zeroFill = false;
    if (i + 1 < p.size() && p[i] == u'0' && isAsciiDigit(p[i + 1])) {
        zeroFill = true;
        ++i;
    }
    // The picture's number less one is the index here, so the range check on `number` must change
    // together with the length of this table.
    static const char16_t *const patterns[] = {u"m/D/y", u"m/D/Y", u"a D, Y", u"A d, Y", u"d/M/y",
                                               u"d/M/Y", u"D a y", u"D a Y",  u"y/M/D",  u"Y/M/D",
                                               u"yMD",   u"YMD",   u"m/y",    u"m/Y",    u"y/M",
                                               u"Y/M",   u"m/D/Y", u"A d, Y"};
    const int number = readNumber(p, i);
    if (number < 1 || number > 18)
        return dp;
    dp.pattern = QString::fromUtf16(patterns[number - 1]);
    // Only the lower-case letters change, as the capitals are zero-filled already: "d02" turns
    // "m/D/Y" into "M/D/Y" and shows 03/01/2024 where "d2" shows 3/01/2024.
    if (zeroFill)
        dp.pattern.replace(u'm', u'M').replace(u'd', u'D');
    if (i < p.size() && (p[i] == u'.' || p[i] == u'`' || p[i] == u'-' || p[i] == u'_')) {
        dp.separator = p[i] == u'`' ? QChar(u',') : p[i] == u'_' ? QChar(u' ') : p[i];
        ++i;
    }
    if (i < p.size() && (p[i] == u'<' || p[i] == u'>')) {
        const bool future = p[i] == u'>';
        ++i;
        const int range = readNumber(p, i);
        if (range < 0 || range > 99)
            return dp;
        // '>' counts years after the reference and '<' years before it. Both are kept as years
        // after, within a span of 100 that includes the reference year, so "<80" becomes 19.
        dp.futureYears = future ? range : 99 - range;
    }
    if (i < p.size() && p[i].toLower() == u'b') {
        dp.blankWhenZero = true;
        ++i;
    }
    dp.ok = i == p.size();
    return dp;
}

// The caches below are asked for every value a list or report shows. The library is loaded with
// the program, so they can sit in its initial thread storage, reached without a call.
const NumberPicture &numberPicture(QStringView picture) {
    // Being thread-local, the cache needs no lock, but a reference taken from it belongs to this
    // thread and should not be kept across further calls.
    [[gnu::tls_model("initial-exec")]] static thread_local PictureCache<NumberPicture> cache;
    return cache.get(picture, readNumberPicture);
}

// The picture read, or d2 (with a warning) when it is not a date picture.
const DatePicture &datePictureOrDefault(QStringView picture) {
    [[gnu::tls_model("initial-exec")]] static thread_local PictureCache<DatePicture> cache;
    const DatePicture &dp = cache.get(picture, readDatePicture);
    if (dp.ok)
        return dp;
    // The failed picture stays cached, yet the warning is repeated on each call that asks for it.
    // `dp` is not used after this point, because the next lookup may overwrite the slot it refers
    // to.
    qCWarning(lcVtrgl) << "unknown date picture" << picture << "- shown as d2";
    return cache.get(u"d2", readDatePicture);
}

int monthFromName(QStringView name) {
    // Two letters can be ambiguous ("Ma", "Ju"), while three tell all twelve months apart. Any
    // longer prefix works too, so "sept" gives 9.
    if (name.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QStringView full(monthNames[m]);
        if (name.size() <= full.size() && full.startsWith(name, Qt::CaseInsensitive))
            return m + 1;
    }
    return 0;
}

// A one- or two-digit year placed in the 100 years that end `futureYears` after the reference.
int windowedYear(int twoDigits, int referenceYear, int futureYears) {
    // For reference 2024 and 19 future years `last` is 2043: 43 gives 2043, while 44 first gives
    // 2044, lies past the end and becomes 1944.
    const int last = referenceYear + futureYears;
    int year = (last / 100) * 100 + twoDigits;
    if (year > last)
        year -= 100;
    return year;
}

// ---- times ----

struct TimePicture {
    bool ok = false;
    int number = 0;
    bool zeroFill = false;
    bool blankWhenZero = false;
};

TimePicture readTimePicture(QStringView picture) {
    TimePicture tp;
    const QStringView p = body(picture, u't');
    if (p.isNull())
        return tp;
    qsizetype i = 0;
    if (i + 1 < p.size() && p[i] == u'0' && isAsciiDigit(p[i + 1])) {
        tp.zeroFill = true;
        ++i;
    }
    tp.number = readNumber(p, i);
    if (tp.number < 1 || tp.number > 8)
        return tp;
    if (i < p.size() && p[i].toLower() == u'b') {
        tp.blankWhenZero = true;
        ++i;
    }
    tp.ok = i == p.size();
    return tp;
}

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

namespace {

// The number as formatNumber shows it, or without its surrounding blanks.
QString numberText(const Decimal &value, QStringView picture, bool trimmed) {
    const NumberPicture &np = numberPicture(picture);
    if (!np.ok) {
        qCWarning(lcVtrgl) << "unknown number picture" << picture;
        return value.toString();
    }
    const Decimal v = value.places() == np.decimals ? value : value.rounded(np.decimals);
    // The 64-bit minimum has no magnitude of its own.
    if (!v.isValid() || v.scaled() == std::numeric_limits<qint64>::min())
        return QString(np.width, u'#');
    // Tested after rounding, so 0.004 under a two-decimal picture counts as zero. The result is
    // empty, not blanks filling the width.
    if (np.blankWhenZero && v.isZero())
        return QString();

    // The magnitude's digits, with at least one before the decimals; written straight into
    // the result, as lists and reports show thousands of values.
    std::array<char16_t, 24> digits;
    const auto end = digits.end();
    auto first = end;
    for (quint64 magnitude = quint64(qAbs(v.scaled())); first == end || magnitude > 0;
         magnitude /= 10)
        *--first = char16_t(u'0' + magnitude % 10);
    // Adds zeros until one digit stands before the decimals: a scaled 5 with two decimals becomes
    // "005" and is shown as 0.05.
    while (end - first <= np.decimals)
        *--first = u'0';
    const qsizetype integral = (end - first) - np.decimals;
    const qsizetype separators = np.grouping.isNull() ? 0 : (integral - 1) / 3;
    // 1234567.89 has nine digits, seven of them integral, so there are two separators and the core
    // takes 7 + 2 + 3 = 12 characters.
    const qsizetype coreSize = integral + separators + (np.decimals > 0 ? 1 + np.decimals : 0);

    // Taken from the rounded value, so -0.004 shown with two decimals is a plain 0.00 without a
    // minus.
    const bool negative = v.isNegative();
    QChar sign; // null: none
    QChar trailingSign;
    switch (np.sign) {
    case Sign::None:
    case Sign::Leading:
        // A picture without a sign still shows the minus: a negative is never shown positive.
        if (negative)
            sign = u'-';
        break;
    case Sign::Trailing:
        // A value that is not negative gets a blank in the sign's place, which keeps the digits of
        // a right-aligned column under each other.
        trailingSign = negative ? u'-' : u' ';
        break;
    case Sign::Parentheses:
        if (negative)
            sign = u'(';
        trailingSign = negative ? u')' : u' ';
        break;
    }
    const qsizetype length = np.leadingCurrency.size() + (sign.isNull() ? 0 : 1) + coreSize +
                             (trailingSign.isNull() ? 0 : 1) + np.trailingCurrency.size();
    // A number that does not fit is replaced by hashes, because dropping digits would show a wrong
    // amount.
    if (np.width > 0 && length > np.width)
        return QString(np.width, u'#');
    // Without a fill the padding is leading blanks, which a trimmed text would only drop again.
    const qsizetype padding =
        trimmed && np.fill.isNull() ? 0 : qMax<qsizetype>(0, np.width - length);

    // The buffer has exactly the computed size and is filled through a raw pointer without bounds
    // checks. Any new piece of output must also be counted in `length`, or the writes run past the
    // end; the assertion below checks this in debug builds.
    QVarLengthArray<QChar, 64> out(length + padding);
    QChar *o = out.data();
    const auto put = [&o](QChar c) {
        if (!c.isNull())
            *o++ = c;
    };
    const auto putText = [&o](const QString &text) { o = std::copy(text.begin(), text.end(), o); };
    // Without a fill the blanks lead; with one the currency and sign stay at the left edge.
    if (np.fill.isNull())
        o = std::fill_n(o, padding, QChar(u' '));
    if (np.currencyBeforeSign) {
        putText(np.leadingCurrency);
        put(sign);
    } else {
        put(sign);
        putText(np.leadingCurrency);
    }
    // The fill goes between the currency or sign and the digits: 1234.5 under "n$*12.2" is nine
    // characters long, so three stars are added and "$***1,234.50" results.
    if (!np.fill.isNull())
        o = std::fill_n(o, padding, np.fill == u'_' ? QChar(u' ') : np.fill);
    for (qsizetype k = 0; k < integral; ++k) {
        // A separator goes before a digit when the count of integral digits left is a multiple of
        // three. With seven digits that is at k = 1 and k = 4, as in 1,234,567.
        if (separators > 0 && k > 0 && (integral - k) % 3 == 0)
            *o++ = np.grouping;
        *o++ = QChar(first[k]);
    }
    if (np.decimals > 0) {
        *o++ = np.decimalSeparator;
        o = std::copy(first + integral, end, o);
    }
    put(trailingSign);
    putText(np.trailingCurrency);
    Q_ASSERT(o == out.data() + out.size());
    const QStringView text(out.data(), out.size());
    return (trimmed ? text.trimmed() : text).toString();
}

} // namespace

QString formatNumber(const Decimal &value, QStringView picture) {
    return numberText(value, picture, false);
}

QString formatNumber(qint64 value, QStringView picture) {
    return formatNumber(Decimal::fromInt(value), picture);
}

QString formatNumberTrimmed(const Decimal &value, QStringView picture) {
    return numberText(value, picture, true);
}

Decimal parseNumber(QStringView typed, QStringView picture, int places) {
    // A private copy, since it may be replaced by the fallback picture.
    NumberPicture np = readNumberPicture(picture);
    if (!np.ok)
        np = readNumberPicture(u"n-15.2");
    QString s = typed.toString();
    for (const QString &currency : {np.leadingCurrency, np.trailingCurrency}) {
        if (!currency.isEmpty())
            s.remove(currency);
    }
    s.remove(u'$');
    s.remove(u' ');
    // Blank input, or input holding only a currency, counts as zero rather than as an error.
    if (s.isEmpty())
        return Decimal::fromScaled(0, places);

    bool negative = false;
    if (s.startsWith(u'(') && s.endsWith(u')')) {
        negative = true;
        s = s.mid(1, s.size() - 2);
    } else if (s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    } else if (s.endsWith(u'-')) {
        negative = true;
        s.chop(1);
    }
    // One sign has been taken off by now, so a second one, as in "-5-", makes the input invalid.
    if (s.contains(u'-') || s.contains(u'(') || s.contains(u')'))
        return Decimal::invalid();
    while (s.startsWith(u'*'))
        s.remove(0, 1);
    // With a decimal comma the dots can only be grouping and must go first, or they would mix with
    // the new decimal point: "1.234,50" becomes "1234.50".
    if (np.decimalSeparator == u',') {
        s.remove(u'.');
        s.replace(u',', u'.');
    } else {
        s.remove(u',');
    }
    if (s.isEmpty())
        return Decimal::invalid();
    const Decimal d = Decimal::fromString(s, places);
    return negative ? -d : d;
}

namespace {

QString writeDate(qint32 day, const DatePicture &dp) {
    const QDate date = DateTime::toDate(day);
    if (!date.isValid())
        return QString();
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    date.getDate(&year, &month, &dayOfMonth);
    // The longest form is "September 30, 9999".
    std::array<char16_t, 40> buffer;
    auto o = buffer.begin();
    const auto number = [&o](int v, int width) {
        // Digits are produced from the last to the first. The do loop writes at least one, and the
        // width adds leading zeros, so 3 with width 2 gives "03".
        std::array<char16_t, 12> digits;
        auto first = digits.end();
        do {
            *--first = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0 || digits.end() - first < width);
        o = std::copy(first, digits.end(), o);
    };
    const auto text = [&o](QStringView t) { o = std::copy(t.utf16(), t.utf16() + t.size(), o); };
    for (const QChar c : dp.pattern) {
        switch (c.unicode()) {
        case u'm':
            number(month, 1);
            break;
        case u'M':
            number(month, 2);
            break;
        case u'd':
            number(dayOfMonth, 1);
            break;
        case u'D':
            number(dayOfMonth, 2);
            break;
        case u'y':
            number(year % 100, 2);
            break;
        case u'Y':
            number(year, 1);
            break;
        case u'a':
            text(QStringView(monthNames[month - 1]).left(3));
            break;
        case u'A':
            text(QStringView(monthNames[month - 1]));
            break;
        case u'/':
            *o++ = dp.separator.unicode();
            break;
        default:
            *o++ = c.unicode();
            break;
        }
    }
    return QString(reinterpret_cast<const QChar *>(buffer.data()), o - buffer.begin());
}

} // namespace

QString formatDate(qint32 day, QStringView picture) {
    // Dates repeat down a list or report: each thread keeps the texts of the last few hundred
    // days it showed, which the items showing them then share.
    struct Shown {
        qint32 day = std::numeric_limits<qint32>::min();
        QString picture;
        QString text;
    };
    // In initial thread storage, as numberPicture's cache.
    [[gnu::tls_model("initial-exec")]] static thread_local std::array<Shown, 256> shown;
    // Days 256 apart share a slot, as 300 and 44 do, and then replace each other. The cast to
    // unsigned keeps the index in range for a negative day as well.
    Shown &slot = shown[quint32(day) % shown.size()];
    // The picture is part of the match, since one slot serves every picture: the same day under
    // another picture is written anew.
    if (slot.day != day || slot.picture != picture) {
        if (slot.picture != picture)
            slot.picture = picture.toString();
        slot.day = day;
        slot.text = writeDate(day, datePictureOrDefault(picture));
    }
    return slot.text;
}

qint32 parseDate(QStringView typed, QStringView picture) {
    return parseDate(typed, picture, QDate::currentDate().year());
}

// Splits the input into digit runs and at most one month name, then assigns the runs in the order
// of the picture's fields. Which separators were typed does not matter, so "3-1-2024" is read
// under "d2" as well.
qint32 parseDate(QStringView typed, QStringView picture, int referenceYear) {
    const QStringView t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    const DatePicture dp = datePictureOrDefault(picture);

    // The order of the fields in the picture, and the year's width where it is written.
    QList<QChar> order; // 'm', 'd', 'y'
    for (const QChar c : dp.pattern) {
        const QChar k = c.toLower();
        if (k == u'm' || k == u'a')
            order.append(u'm');
        else if (k == u'd' || k == u'y')
            order.append(k);
    }

    QList<QStringView> numbers;
    int monthByName = 0;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        qsizetype j = i;
        if (isAsciiDigit(c)) {
            while (j < t.size() && isAsciiDigit(t[j]))
                ++j;
            numbers.append(t.mid(i, j - i));
        } else if (c.isLetter()) {
            while (j < t.size() && t[j].isLetter())
                ++j;
            if (monthByName != 0)
                return -1;
            monthByName = monthFromName(t.mid(i, j - i));
            if (monthByName == 0)
                return -1;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u' ' ||
                   c == dp.separator) {
            j = i + 1;
        } else {
            return -1;
        }
        i = j;
    }

    // A month given by name takes no number, so "5 March 2024" under "d2" leaves the day and the
    // year to fill, in that order.
    QList<QChar> wanted = order;
    if (monthByName != 0)
        wanted.removeAll(u'm');
    // Digits typed without separators ("030124", "20240301") are cut by the picture's order.
    if (numbers.size() == 1 && wanted.size() > 1) {
        const QStringView all = numbers.front();
        // Month and day take two digits each and the year gets the rest. "20240301" under "d10"
        // leaves 8 - 4 = 4 for the year and is cut into 2024, 03 and 01; a rest other than 2 or 4
        // is refused.
        const qsizetype yearWidth = all.size() - 2 * (wanted.size() - 1);
        if (yearWidth != 2 && yearWidth != 4)
            return -1;
        numbers.clear();
        qsizetype at = 0;
        for (const QChar k : wanted) {
            const qsizetype w = k == u'y' ? yearWidth : 2;
            numbers.append(all.mid(at, w));
            at += w;
        }
    }
    if (numbers.size() != wanted.size())
        return -1;

    int month = monthByName;
    // Pictures without a day, such as "d13", give the first of the month.
    int dayOfMonth = 1;
    int year = 0;
    for (qsizetype k = 0; k < wanted.size(); ++k) {
        const QStringView n = numbers[k];
        if (n.size() > 4)
            return -1;
        const int v = n.toInt();
        if (wanted[k] == u'm') {
            month = v;
        } else if (wanted[k] == u'd') {
            dayOfMonth = v;
        } else {
            if (n.size() == 3)
                return -1;
            year = n.size() <= 2 ? windowedYear(v, referenceYear, dp.futureYears) : v;
        }
    }
    const QDate date(year, month, dayOfMonth);
    const qint32 day = DateTime::dayNumber(date);
    // An impossible date such as February 30 must not come back as 0, which already stands for
    // blank input.
    return day == 0 ? -1 : day;
}

QString formatTime(qint32 time, QStringView picture) {
    TimePicture tp = readTimePicture(picture);
    if (!tp.ok) {
        qCWarning(lcVtrgl) << "unknown time picture" << picture << "- shown as t1";
        tp = readTimePicture(u"t1");
    }
    // Times count hundredths of a second from 1, which is midnight, so the last one is 24 * 3600 *
    // 100 = 8640000. Zero means no time and shows as blank.
    if (time < 1 || time > hundredthsPerDay)
        return QString();
    const int seconds = (time - 1) / 100;
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    const QString meridiem = h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    // The padded hour keeps columns aligned in t3 and t6, while t7 and t8 use the unpadded one.
    const QString hour12 = QString::number(h12).rightJustified(2, tp.zeroFill ? u'0' : u' ');
    const QString hour12Plain = tp.zeroFill ? twoDigits(h12) : QString::number(h12);
    switch (tp.number) {
    case 1:
        return twoDigits(h) + u':' + twoDigits(m);
    case 2:
        return twoDigits(h) + twoDigits(m);
    case 3:
        return hour12 + u':' + twoDigits(m) + meridiem;
    case 4:
        return twoDigits(h) + u':' + twoDigits(m) + u':' + twoDigits(s);
    case 5:
        return twoDigits(h) + twoDigits(m) + twoDigits(s);
    case 6:
        return hour12 + u':' + twoDigits(m) + u':' + twoDigits(s) + meridiem;
    case 7:
        return hour12Plain + u':' + twoDigits(m) + u' ' + meridiem;
    default:
        return hour12Plain + u':' + twoDigits(m) + u':' + twoDigits(s) + u' ' + meridiem;
    }
}

qint32 parseTime(QStringView typed, QStringView picture) {
    Q_UNUSED(picture) // every time picture accepts every typed form
    QString t = typed.trimmed().toString().toLower();
    if (t.isEmpty())
        return 0;
    int meridiem = 0; // 1 AM, 2 PM
    for (const auto &[suffix, kind] :
         {std::pair{u"am", 1}, std::pair{u"pm", 2}, std::pair{u"a", 1}, std::pair{u"p", 2}}) {
        if (t.endsWith(QStringView(suffix))) {
            meridiem = kind;
            t.chop(QStringView(suffix).size());
            t = t.trimmed();
            break;
        }
    }
    // A suffix alone, such as "pm", names no hour.
    if (t.isEmpty())
        return -1;

    auto digitsOnly = [](QStringView s, int minSize, int maxSize) {
        if (s.size() < minSize || s.size() > maxSize)
            return false;
        for (const QChar c : s) {
            if (!isAsciiDigit(c))
                return false;
        }
        return true;
    };

    int h = 0, m = 0, s = 0, hundredths = 0;
    if (t.contains(u':')) {
        const QStringList parts = t.split(u':');
        if (parts.size() > 3)
            return -1;
        QStringView secondsPart = parts.size() == 3 ? QStringView(parts[2]) : QStringView();
        if (!digitsOnly(parts[0], 1, 2) || !digitsOnly(parts[1], 1, 2))
            return -1;
        h = parts[0].toInt();
        m = parts[1].toInt();
        if (parts.size() == 3) {
            const qsizetype point = secondsPart.indexOf(u'.');
            QStringView fraction;
            if (point >= 0) {
                fraction = secondsPart.mid(point + 1);
                secondsPart = secondsPart.left(point);
                if (!digitsOnly(fraction, 1, 2))
                    return -1;
                // A single digit means tenths, so ".5" is 50 hundredths while ".05" is 5.
                hundredths = fraction.toInt() * (fraction.size() == 1 ? 10 : 1);
            }
            if (!digitsOnly(secondsPart, 1, 2))
                return -1;
            s = secondsPart.toInt();
        }
    } else {
        if (!digitsOnly(t, 1, 6))
            return -1;
        // Without colons the length decides: "9" is an hour, "930" is 9:30 and "93015" is 9:30:15.
        // Minutes and seconds are cut from the right, so the hour may have one digit.
        if (t.size() <= 2) {
            h = t.toInt();
        } else if (t.size() <= 4) {
            h = t.left(t.size() - 2).toInt();
            m = t.right(2).toInt();
        } else {
            h = t.left(t.size() - 4).toInt();
            m = t.mid(t.size() - 4, 2).toInt();
            s = t.right(2).toInt();
        }
    }
    if (meridiem != 0) {
        if (h < 1 || h > 12)
            return -1;
        // The remainder turns 12 into 0 first, so 12 AM becomes 0 and 12 PM becomes 12.
        h = h % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (h > 23 || m > 59 || s > 59)
        return -1;
    // The final 1 keeps midnight apart from the 0 returned for blank input; formatTime takes it
    // off again.
    return ((h * 60 + m) * 60 + s) * 100 + hundredths + 1;
}

// Only the letter is looked at, so a picture reported as a number, date or time can still fail
// when it is read in full.
Kind kindOf(QStringView picture) {
    if (!body(picture, u'n').isNull())
        return Kind::Number;
    if (!body(picture, u'd').isNull())
        return Kind::Date;
    if (!body(picture, u't').isNull())
        return Kind::Time;
    return Kind::None;
}

QString formatValue(const QVariant &value, ValueType type, QStringView picture) {
    if (type.storage == ValueType::Text) {
        // "s10" shows a longer text's first ten characters.
        bool counted = false;
        // For any picture other than "s" and a number the conversion fails, and the whole text is
        // shown.
        const int width = body(picture, u's').toInt(&counted);
        return counted && width > 0 ? value.toString().left(width) : value.toString();
    }
    switch (kindOf(picture)) {
    case Kind::Date:
        return formatDate(qint32(value.toLongLong()), picture);
    case Kind::Time:
        return formatTime(qint32(value.toLongLong()), picture);
    default:
        break;
    }
    const bool plain = kindOf(picture) != Kind::Number;
    if (type.storage == ValueType::Decimal) {
        // A null decimal is made invalid so that it does not pass for zero: it shows as hashes
        // under a number picture with a width, and as an empty text without a picture.
        const Decimal d = value.isNull() ? Decimal::invalid()
                                         : Decimal::fromScaled(value.toLongLong(), type.places);
        return plain ? d.toString() : formatNumber(d, picture);
    }
    return plain ? QString::number(value.toLongLong()) : formatNumber(value.toLongLong(), picture);
}

} // namespace vtrgl::Picture
