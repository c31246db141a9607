// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>
#include <compare>
#include <cstdint>

namespace vtrgl {

// Exact fixed-point number: a 64-bit integer scaled by 10^places (0..18 places).
// Arithmetic never wraps: an overflow of the whole units, a division by zero or a bad parse
// gives an invalid value, which stays invalid through further arithmetic. Built only through
// the factories.
class VTRGL_EXPORT Decimal {
public:
    constexpr Decimal() = default; // valid zero with 0 places

    static Decimal fromScaled(qint64 scaled, int places);
    static Decimal fromInt(qint64 whole); // 0 places
    // "-1234.5", "1,234.50" (group commas allowed), leading/trailing blanks; invalid otherwise.
    // More decimals than `places` are rounded half away from zero ("2.345" -> 2.35).
    static Decimal fromString(QStringView text, int places);
    static Decimal invalid();

    bool isValid() const { return m_valid; }
    bool isZero() const { return m_valid && m_scaled == 0; }
    bool isNegative() const { return m_valid && m_scaled < 0; }
    qint64 scaled() const { return m_scaled; }
    int places() const { return m_places; }
    // Number of digits of the integral part (0 for |x| < 1).
    int integerDigits() const;

    // The same value held with `places` places, rounded half away from zero when fewer.
    Decimal rounded(int places) const;
    Decimal abs() const;

    Decimal operator-() const;
    // Results are not rounded: they keep as many places as 64 bits hold (up to 18; a sum has
    // the larger of the two place counts and a product a.places + b.places whenever those
    // fit) and are rounded once, when stored into a field or by rounded(). So 1.10 * 0.9136
    // stored with 2 places is 1.00, and 100 / 3 + 1000000 stored with 4 places 1000033.3333.
    // Only a value whose whole units do not fit 64 bits is invalid.
    friend VTRGL_EXPORT Decimal operator+(const Decimal &a, const Decimal &b);
    friend VTRGL_EXPORT Decimal operator-(const Decimal &a, const Decimal &b);
    friend VTRGL_EXPORT Decimal operator*(const Decimal &a, const Decimal &b);
    friend VTRGL_EXPORT Decimal operator/(const Decimal &a, const Decimal &b);
    // The product or quotient rounded once, half away from zero, to `places`.
    static Decimal multiply(const Decimal &a, const Decimal &b, int places);
    static Decimal divide(const Decimal &a, const Decimal &b, int places);
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }

    // Compares values, whatever the places; an invalid value orders before every valid one.
    friend VTRGL_EXPORT std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend VTRGL_EXPORT bool operator==(const Decimal &a, const Decimal &b);

    // Plain form: optional '-', digits, '.', exactly places() decimals. "" when invalid.
    QString toString() const;

private:
    qint64 m_scaled = 0;
    qint8 m_places = 0;
    bool m_valid = true;
};

// Declared at namespace scope as well, so that arithmetic on two DecimalFields (which convert
// to Decimal) finds them.
VTRGL_EXPORT Decimal operator+(const Decimal &a, const Decimal &b);
VTRGL_EXPORT Decimal operator-(const Decimal &a, const Decimal &b);
VTRGL_EXPORT Decimal operator*(const Decimal &a, const Decimal &b);
VTRGL_EXPORT Decimal operator/(const Decimal &a, const Decimal &b);
VTRGL_EXPORT std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
VTRGL_EXPORT bool operator==(const Decimal &a, const Decimal &b);

// A record or queue field DECIMAL(Digits, Places). Storing a value rounds it to Places (half
// away from zero); a value with more than Digits digits in all makes the field invalid, which
// the store refuses to write (condition 90) rather than wrap.
template <int Digits, int Places> class DecimalField {
public:
    static constexpr int digits = Digits;
    static constexpr int places = Places;

    DecimalField() = default;
    DecimalField(const Decimal &d) { assign(d); } // NOLINT: fields take decimals naturally
    DecimalField &operator=(const Decimal &d) {
        assign(d);
        return *this;
    }
    operator Decimal() const { return value(); } // NOLINT
    Decimal value() const {
        return m_valid ? Decimal::fromScaled(m_scaled, Places) : Decimal::invalid();
    }
    bool isValid() const { return m_valid; }
    qint64 scaled() const { return m_scaled; }
    // A value as stored, at its places already: every record read passes here, so only its
    // digits are counted.
    void setScaled(qint64 scaled) {
        constexpr qint64 bound = [] {
            qint64 b = 1;
            for (int i = 0; i < Digits; ++i)
                b *= 10;
            return b;
        }();
        m_valid = scaled > -bound && scaled < bound;
        m_scaled = m_valid ? scaled : 0;
    }
    void clear() {
        m_scaled = 0;
        m_valid = true;
    }
    friend bool operator==(const DecimalField &a, const DecimalField &b) {
        return a.m_valid == b.m_valid && a.m_scaled == b.m_scaled;
    }
    // Compares values, whatever the places (an exact match, so `field == decimal` is not
    // ambiguous between the two conversions).
    friend bool operator==(const DecimalField &a, const Decimal &b) { return a.value() == b; }

private:
    void assign(const Decimal &d) {
        const Decimal r = d.rounded(Places);
        m_valid = r.isValid() && r.integerDigits() <= Digits - Places;
        m_scaled = m_valid ? r.scaled() : 0;
    }
    qint64 m_scaled = 0;
    bool m_valid = true;
};

using Dec13_2 = DecimalField<13, 2>;
using Dec13_4 = DecimalField<13, 4>;
using Dec9_4 = DecimalField<9, 4>;

} // namespace vtrgl
