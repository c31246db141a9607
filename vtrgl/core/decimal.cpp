// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/decimal.h"

#include <array>
#include <limits>
#include <optional>

namespace vtrgl {

namespace {

__extension__ typedef __int128 Wide; // GCC and Clang; exact products of two 64-bit values

constexpr int maxPlaces = 18;

// 10^n for n up to 37.
Wide powerOfTen(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// 10^n for n up to 18, the factors that bring one place count to another.
constexpr auto scaleFactors = [] {
    std::array<qint64, maxPlaces + 1> f{};
    f[0] = 1;
    for (std::size_t i = 1; i < f.size(); ++i)
        f[i] = f[i - 1] * 10;
    return f;
}();

bool fitsInt64(Wide v) {
    return v >= Wide(std::numeric_limits<qint64>::min()) &&
           v <= Wide(std::numeric_limits<qint64>::max());
}

Wide wideAbs(Wide v) {
    return v < 0 ? -v : v;
}

// n / d rounded half away from zero; d != 0. Magnitudes stay far below the Wide limits here.
Wide roundedQuotient(Wide n, Wide d) {
    const bool negative = (n < 0) != (d < 0);
    const Wide an = wideAbs(n);
    const Wide ad = wideAbs(d);
    Wide q = an / ad;
    const Wide r = an % ad;
    if (2 * r >= ad)
        ++q;
    return negative ? -q : q;
}

// A value scaled by 10^from brought to 10^to places, rounding once when places are dropped.
// Returns false when the result does not fit in 64 bits.
bool rescale(Wide value, int from, int to, qint64 *out) {
    Wide r;
    if (to >= from) {
        // |value| must not exceed what 64 bits hold after scaling up; test before multiplying
        // so the Wide product itself cannot overflow.
        const Wide factor = powerOfTen(to - from);
        if (wideAbs(value) > Wide(std::numeric_limits<qint64>::max()) / factor + 1)
            return false;
        r = value * factor;
    } else {
        r = roundedQuotient(value, powerOfTen(from - to));
    }
    if (!fitsInt64(r))
        return false;
    *out = static_cast<qint64>(r);
    return true;
}

// What a result that cannot keep all its places does with the rest: ToOdd cuts toward zero
// and, when anything was cut, makes the last kept digit odd. The halfway points of a grid two
// or more places coarser end in an even digit, so the cut value lies on one only when the
// exact value does, and on the same side of every other: stored into a field, it rounds as
// the exact value would. Adding a value of fewer places keeps this, so chains round once too.
enum class Rounding { ToOdd, HalfAwayFromZero };

// a / b scaled by 10^places, when it fits 64 bits; b is not zero. Long division past the
// first 18 digits, so that no intermediate leaves the wide type.
std::optional<qint64> quotient(const Decimal &a, const Decimal &b, int places, Rounding rounding) {
    const int exponent = places + b.places() - a.places(); // -18..36
    const bool negative = (a.scaled() < 0) != (b.scaled() < 0);
    Wide numerator = wideAbs(Wide(a.scaled()));
    Wide denominator = wideAbs(Wide(b.scaled()));
    if (exponent < 0)
        denominator *= powerOfTen(-exponent); // below 10^38
    const int first = qBound(0, exponent, 18);
    numerator *= powerOfTen(first); // below 10^38
    Wide q = numerator / denominator;
    Wide r = numerator % denominator;
    const Wide limit = Wide(std::numeric_limits<qint64>::max()) + 1;
    for (int i = first; i < exponent; ++i) {
        if (q > limit)
            return std::nullopt;
        r *= 10; // r < denominator < 10^19 before
        q = q * 10 + r / denominator;
        r %= denominator;
    }
    if (rounding == Rounding::HalfAwayFromZero ? 2 * r >= denominator : r != 0 && q % 2 == 0)
        ++q;
    const Wide result = negative ? -q : q;
    if (!fitsInt64(result))
        return std::nullopt;
    return static_cast<qint64>(result);
}

// An exact value scaled by 10^exactPlaces with as many places (up to maxPlaces) as 64 bits
// hold, cut to odd (see Rounding); invalid when not even the whole units fit.
Decimal fitted(Wide exact, int exactPlaces) {
    for (int places = qMin(exactPlaces, maxPlaces); places >= 0; --places) {
        const Wide divisor = powerOfTen(exactPlaces - places);
        Wide cut = exact / divisor;
        if (exact % divisor != 0 && cut % 2 == 0)
            cut += exact < 0 ? -1 : 1;
        if (fitsInt64(cut))
            return Decimal::fromScaled(static_cast<qint64>(cut), places);
    }
    return Decimal::invalid();
}

// a + sign * b at the larger place count when that fits 64 bits, which is the common case;
// otherwise the exact sum with the places that fit.
Decimal sum(const Decimal &a, const Decimal &b, int sign) {
    if (!a.isValid() || !b.isValid())
        return Decimal::invalid();
    const int places = qMax(a.places(), b.places());
    qint64 x = a.scaled();
    qint64 y = b.scaled();
    qint64 result = 0;
    const bool overflow =
        __builtin_mul_overflow(x, scaleFactors[std::size_t(places - a.places())], &x) ||
        __builtin_mul_overflow(y, scaleFactors[std::size_t(places - b.places())], &y) ||
        (sign > 0 ? __builtin_add_overflow(x, y, &result) : __builtin_sub_overflow(x, y, &result));
    if (!overflow)
        return Decimal::fromScaled(result, places);
    const Wide wideX = Wide(a.scaled()) * powerOfTen(places - a.places());
    const Wide wideY = Wide(b.scaled()) * powerOfTen(places - b.places());
    return fitted(sign > 0 ? wideX + wideY : wideX - wideY, places);
}

} // namespace

Decimal Decimal::fromScaled(qint64 scaled, int places) {
    if (places < 0 || places > maxPlaces)
        return invalid();
    Decimal d;
    d.m_scaled = scaled;
    d.m_places = static_cast<qint8>(places);
    return d;
}

Decimal Decimal::fromInt(qint64 whole) {
    return fromScaled(whole, 0);
}

Decimal Decimal::invalid() {
    Decimal d;
    d.m_valid = false;
    return d;
}

Decimal Decimal::fromString(QStringView text, int places) {
    if (places < 0 || places > maxPlaces)
        return invalid();
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Digits are gathered into a Wide with at most 38 significant digits; more than that is
    // an overflow anyway, so it is refused rather than wrapped.
    Wide integral = 0;
    Wide fraction = 0;
    int fractionDigits = 0;
    int digitCount = 0;
    bool seenPoint = false;
    bool previousWasDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (++digitCount > 36)
                return invalid();
            const int v = c.unicode() - u'0';
            if (seenPoint) {
                fraction = fraction * 10 + v;
                ++fractionDigits;
            } else {
                integral = integral * 10 + v;
            }
            previousWasDigit = true;
        } else if (c == u',' && !seenPoint && previousWasDigit && i + 1 < t.size() &&
                   t[i + 1].isDigit()) {
            previousWasDigit = false; // a group comma sits between digits of the integral part
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            previousWasDigit = false;
        } else {
            return invalid();
        }
    }
    if (digitCount == 0)
        return invalid();
    // value = integral + fraction / 10^fractionDigits, taken to `places`, rounded once.
    const Wide whole = integral * powerOfTen(fractionDigits) + fraction;
    if (wideAbs(integral) > Wide(std::numeric_limits<qint64>::max()))
        return invalid();
    qint64 scaled = 0;
    if (!rescale(negative ? -whole : whole, fractionDigits, places, &scaled))
        return invalid();
    return fromScaled(scaled, places);
}

int Decimal::integerDigits() const {
    if (!m_valid)
        return 0;
    Wide whole = wideAbs(Wide(m_scaled)) / powerOfTen(m_places);
    int n = 0;
    while (whole > 0) {
        whole /= 10;
        ++n;
    }
    return n;
}

Decimal Decimal::rounded(int places) const {
    if (!m_valid || places < 0 || places > maxPlaces)
        return invalid();
    qint64 scaled = 0;
    if (!rescale(m_scaled, m_places, places, &scaled))
        return invalid();
    return fromScaled(scaled, places);
}

Decimal Decimal::abs() const {
    return isNegative() ? -*this : *this;
}

Decimal Decimal::operator-() const {
    if (!m_valid || m_scaled == std::numeric_limits<qint64>::min())
        return invalid();
    return fromScaled(-m_scaled, m_places);
}

Decimal operator+(const Decimal &a, const Decimal &b) {
    return sum(a, b, 1);
}

Decimal operator-(const Decimal &a, const Decimal &b) {
    return sum(a, b, -1);
}

Decimal Decimal::multiply(const Decimal &a, const Decimal &b, int places) {
    if (!a.isValid() || !b.isValid() || places < 0 || places > maxPlaces)
        return invalid();
    // Two 64-bit factors give at most 126 bits: the exact product fits the wide type.
    const Wide product = Wide(a.scaled()) * Wide(b.scaled());
    qint64 scaled = 0;
    if (!rescale(product, a.places() + b.places(), places, &scaled))
        return invalid();
    return fromScaled(scaled, places);
}

Decimal Decimal::divide(const Decimal &a, const Decimal &b, int places) {
    if (!a.isValid() || !b.isValid() || places < 0 || places > maxPlaces || b.scaled() == 0)
        return invalid();
    const std::optional<qint64> q = quotient(a, b, places, Rounding::HalfAwayFromZero);
    return q ? fromScaled(*q, places) : invalid();
}

Decimal operator*(const Decimal &a, const Decimal &b) {
    if (!a.isValid() || !b.isValid())
        return Decimal::invalid();
    return fitted(Wide(a.scaled()) * Wide(b.scaled()), a.places() + b.places());
}

Decimal operator/(const Decimal &a, const Decimal &b) {
    if (!a.isValid() || !b.isValid() || b.scaled() == 0)
        return Decimal::invalid();
    for (int places = maxPlaces; places >= 0; --places) {
        if (const std::optional<qint64> q = quotient(a, b, places, Rounding::ToOdd))
            return Decimal::fromScaled(*q, places);
    }
    return Decimal::invalid();
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() <=> b.isValid(); // invalid (false) orders first
    const int places = qMax(a.places(), b.places());
    const Wide x = Wide(a.scaled()) * powerOfTen(places - a.places());
    const Wide y = Wide(b.scaled()) * powerOfTen(places - b.places());
    return x <=> y;
}

bool operator==(const Decimal &a, const Decimal &b) {
    return (a <=> b) == std::strong_ordering::equal;
}

QString Decimal::toString() const {
    if (!m_valid)
        return QString();
    const bool negative = m_scaled < 0;
    // Through the wide type so the magnitude of the 64-bit minimum is representable.
    Wide magnitude = wideAbs(Wide(m_scaled));
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (digits.size() <= m_places)
        digits = QString(m_places - digits.size() + 1, u'0') + digits;
    if (m_places > 0)
        digits.insert(digits.size() - m_places, u'.');
    if (negative)
        digits.prepend(u'-');
    return digits;
}

} // namespace vtrgl
