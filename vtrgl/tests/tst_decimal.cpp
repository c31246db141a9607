// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/decimal.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <limits>

using vtrgl::Dec13_2;
using vtrgl::Dec13_4;
using vtrgl::Dec9_4;
using vtrgl::Decimal;
using vtrgl::DecimalField;
using namespace Qt::StringLiterals;

namespace {
// Tests a decimal number kept as a 64-bit integer with a count of decimal places, and the
// fixed-width fields that store it. Arithmetic keeps spare places where they fit, and the
// rounding, half away from zero, happens once when a field takes the value. What cannot be held
// becomes invalid, and that state carries through later arithmetic. Tables of worked cases cover
// the rules, and a seeded random run compares stored results with exact 128-bit fractions.
// Literals in the tests pass through this helper, whose assertion stops a debug build on text that
// does not parse.
Decimal dec(const char *text, int places) {
    const Decimal d = Decimal::fromString(QString::fromLatin1(text), places);
    Q_ASSERT(d.isValid());
    return d;
}
// 9223372036854775807: with two places this is 92233720368547758.07, the largest amount that
// parses at that scale.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
// Its magnitude is one more than int64Max, so negating it, taking abs() or multiplying by -1 must
// give an invalid result.
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
} // namespace

// Lets QVariant, and so the test tables, carry Decimal values in addColumn and QFETCH. The macro
// belongs at global scope, which is why it stands between the two anonymous-namespace users and
// names the type in full.
Q_DECLARE_METATYPE(vtrgl::Decimal)

class TestDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultIsValidZero();
    void fromString_data();
    void fromString();
    void toString_data();
    void toString();
    void rounded_data();
    void rounded();
    void fieldStoresRounded_data();
    void fieldStoresRounded();
    void fieldRefusesTooManyDigits_data();
    void fieldRefusesTooManyDigits();
    void fieldEquality();
    void arithmetic_data();
    void arithmetic();
    void productsAndQuotientsRoundOnceWhenStored_data();
    void productsAndQuotientsRoundOnceWhenStored();
    void chainsRoundOnceWhenStored_data();
    void chainsRoundOnceWhenStored();
    void storedResultsMatchExactReference();
    void divideAndMultiplyToPlaces();
    void overflowIsInvalid_data();
    void overflowIsInvalid();
    void invalidPropagates();
    void comparisonsAcrossPlaces_data();
    void comparisonsAcrossPlaces();
    void invalidOrdersFirst();
    void integerDigits_data();
    void integerDigits();
};

// Zero and invalid are separate states: a default value is a usable 0 with no places, while an
// invalid one has to be asked for or result from a failure. Place counts of -1 and 19 are refused
// even for a scaled value as small as 1.
void TestDecimal::defaultIsValidZero() {
    const Decimal d;
    QVERIFY(d.isValid());
    QVERIFY(d.isZero());
    QCOMPARE(d.places(), 0);
    QCOMPARE(d.toString(), QStringLiteral("0"));
    QVERIFY(!Decimal::invalid().isValid());
    QVERIFY(!Decimal::fromScaled(1, 19).isValid());
    QVERIFY(!Decimal::fromScaled(1, -1).isValid());
}

// The scaled column is the value times ten to the power of places, so 1234.5 at two places is
// 123450. For refused rows it is only a filler, since fromString compares it just when the row is
// valid.
void TestDecimal::fromString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("places");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("scaled");

    QTest::newRow("plain") << "1234.5" << 2 << true << Q_INT64_C(123450);
    QTest::newRow("negative") << "-1234.5" << 2 << true << Q_INT64_C(-123450);
    // Commas are accepted between integer digits; the later rows refuse one that leads the number
    // or follows the point.
    QTest::newRow("groups") << "1,234.50" << 2 << true << Q_INT64_C(123450);
    QTest::newRow("millions") << "-1,234,567.89" << 2 << true << Q_INT64_C(-123456789);
    // Blanks around the number are ignored, but one inside it, as in "1 234" below, makes the text
    // invalid.
    QTest::newRow("blanks") << "  42  " << 4 << true << Q_INT64_C(420000);
    QTest::newRow("plus") << "+7" << 0 << true << Q_INT64_C(7);
    QTest::newRow("point first") << ".5" << 2 << true << Q_INT64_C(50);
    QTest::newRow("point last") << "5." << 2 << true << Q_INT64_C(500);
    // 2.345 is 234.5 hundredths, an exact tie, and goes to 235; the negative row goes to -235,
    // away from zero rather than upward.
    QTest::newRow("rounds up") << "2.345" << 2 << true << Q_INT64_C(235);
    QTest::newRow("rounds away") << "-2.345" << 2 << true << Q_INT64_C(-235);
    // Rounding must look at the whole remainder: going through 2.345 first would give 235 instead
    // of 234.
    QTest::newRow("rounds down") << "2.3449" << 2 << true << Q_INT64_C(234);
    QTest::newRow("eight places") << "0.12345678" << 8 << true << Q_INT64_C(12345678);
    // Exactly int64Max hundredths. The next row is one hundredth more and must be refused, not
    // wrapped to a negative number.
    QTest::newRow("largest") << "92233720368547758.07" << 2 << true << int64Max;
    QTest::newRow("too large") << "92233720368547758.08" << 2 << false << Q_INT64_C(0);
    QTest::newRow("huge") << "123456789012345678901234567890" << 0 << false << Q_INT64_C(0);
    QTest::newRow("empty") << "" << 2 << false << Q_INT64_C(0);
    QTest::newRow("blank") << "   " << 2 << false << Q_INT64_C(0);
    QTest::newRow("sign only") << "-" << 2 << false << Q_INT64_C(0);
    QTest::newRow("point only") << "." << 2 << false << Q_INT64_C(0);
    QTest::newRow("letters") << "12a" << 2 << false << Q_INT64_C(0);
    QTest::newRow("two points") << "1.2.3" << 2 << false << Q_INT64_C(0);
    QTest::newRow("comma in decimals") << "1.2,3" << 2 << false << Q_INT64_C(0);
    QTest::newRow("leading comma") << ",123" << 2 << false << Q_INT64_C(0);
    QTest::newRow("double sign") << "--1" << 2 << false << Q_INT64_C(0);
    QTest::newRow("inner blank") << "1 234" << 2 << false << Q_INT64_C(0);
    QTest::newRow("bad places") << "1" << 19 << false << Q_INT64_C(0);
}

void TestDecimal::fromString() {
    QFETCH(QString, text);
    QFETCH(int, places);
    QFETCH(bool, valid);
    QFETCH(qint64, scaled);
    const Decimal d = Decimal::fromString(text, places);
    QCOMPARE(d.isValid(), valid);
    if (valid) {
        QCOMPARE(d.scaled(), scaled);
        QCOMPARE(d.places(), places);
    }
}

void TestDecimal::toString_data() {
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two places") << Q_INT64_C(123450) << 2 << "1234.50";
    // The fraction is padded with zeros to the full place count: 5 at two places is 0.05.
    QTest::newRow("below one") << Q_INT64_C(5) << 2 << "0.05";
    // The integer part is 0 and cannot carry the sign, so the minus has to come from the scaled
    // value.
    QTest::newRow("negative below one") << Q_INT64_C(-5) << 4 << "-0.0005";
    QTest::newRow("zero") << Q_INT64_C(0) << 2 << "0.00";
    QTest::newRow("whole") << Q_INT64_C(-42) << 0 << "-42";
    // This value has no positive counterpart in 64 bits, so formatting cannot simply negate it and
    // print the digits.
    QTest::newRow("minimum") << int64Min << 0 << "-9223372036854775808";
}

void TestDecimal::toString() {
    QFETCH(qint64, scaled);
    QFETCH(int, places);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::fromScaled(scaled, places).toString(), expected);
    // An invalid value prints as an empty string, which the field tests below rely on to mark
    // refused results.
    QCOMPARE(Decimal::invalid().toString(), QString());
}

void TestDecimal::rounded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << "2.345" << 3 << 2 << "2.35";
    QTest::newRow("half away") << "-2.345" << 3 << 2 << "-2.35";
    QTest::newRow("below half") << "2.344" << 3 << 2 << "2.34";
    QTest::newRow("below half negative") << "-2.344" << 3 << 2 << "-2.34";
    QTest::newRow("to whole") << "0.5" << 1 << 0 << "1";
    QTest::newRow("to whole negative") << "-0.5" << 1 << 0 << "-1";
    // The scaled result is 0, which has no sign, so no "-0.00" appears.
    QTest::newRow("to zero") << "-0.004" << 3 << 2 << "0.00";
    // 10050 / 100 = 100.5, a tie, which goes to 101 and prints as 1.01.
    QTest::newRow("4 to 2") << "1.0050" << 4 << 2 << "1.01";
    // Going to more places multiplies instead of rounding: 15 becomes 15000, and the value is
    // unchanged.
    QTest::newRow("more places") << "1.5" << 1 << 4 << "1.5000";
    // 9995 / 10 = 999.5 goes to 1000, so the carry adds an integer digit.
    QTest::newRow("carry") << "9.995" << 3 << 2 << "10.00";
}

void TestDecimal::rounded() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    // The text is parsed at its own place count, so the parse is exact and the rounding under test
    // is the only one.
    const Decimal r = Decimal::fromString(text, from).rounded(to);
    QCOMPARE(r.places(), to);
    QCOMPARE(r.toString(), expected);
}

void TestDecimal::fieldStoresRounded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("places");
    QTest::addColumn<qint64>("scaled2");
    QTest::addColumn<qint64>("scaled4");
    QTest::newRow("2.345") << "2.345" << 3 << Q_INT64_C(235) << Q_INT64_C(23450);
    QTest::newRow("-2.345") << "-2.345" << 3 << Q_INT64_C(-235) << Q_INT64_C(-23450);
    // 2.34449 is 234.449 hundredths, giving 234, and 23444.9 ten-thousandths, giving 23445.
    QTest::newRow("2.34449") << "2.34449" << 5 << Q_INT64_C(234) << Q_INT64_C(23445);
    // Half a ten-thousandth is a tie and becomes -1 at four places, yet it is far below half a
    // hundredth and becomes 0 at two.
    QTest::newRow("-0.00005") << "-0.00005" << 5 << Q_INT64_C(0) << Q_INT64_C(-1);
    QTest::newRow("whole") << "17" << 0 << Q_INT64_C(1700) << Q_INT64_C(170000);
}

void TestDecimal::fieldStoresRounded() {
    QFETCH(QString, text);
    QFETCH(int, places);
    QFETCH(qint64, scaled2);
    QFETCH(qint64, scaled4);
    const Decimal d = Decimal::fromString(text, places);
    // One field is filled by construction and the other by assignment, so both ways in are seen to
    // round.
    Dec13_2 two = d;
    Dec13_4 four;
    four = d;
    QVERIFY(two.isValid());
    QCOMPARE(two.scaled(), scaled2);
    QCOMPARE(two.value().places(), 2);
    QCOMPARE(four.scaled(), scaled4);
    QCOMPARE(four.value().places(), 4);
}

// The first number of a width counts all digits and the second those after the point. That leaves
// 11 integer digits for 13,2, nine for 13,4 and five for 9,4.
void TestDecimal::fieldRefusesTooManyDigits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits13_2");
    QTest::addColumn<bool>("fits13_4");
    QTest::addColumn<bool>("fits9_4");
    QTest::newRow("largest 13,2") << "99999999999.99" << true << false << false;
    QTest::newRow("100,000,000,000.00") << "100000000000.00" << false << false << false;
    QTest::newRow("negative limit") << "-99999999999.99" << true << false << false;
    // Eleven integer digits would fit, but rounding gives 100,000,000,000.00 with 14 digits in
    // total. The digit limit therefore has to apply after rounding.
    QTest::newRow("rounds over") << "99999999999.995" << false << false << false;
    QTest::newRow("largest 13,4") << "999999999.9999" << true << true << false;
    QTest::newRow("1,000,000,000") << "1000000000" << true << false << false;
    QTest::newRow("largest 9,4") << "99999.9999" << true << true << true;
    QTest::newRow("100,000") << "100000" << true << true << false;
}

void TestDecimal::fieldRefusesTooManyDigits() {
    QFETCH(QString, text);
    QFETCH(bool, fits13_2);
    QFETCH(bool, fits13_4);
    QFETCH(bool, fits9_4);
    // Four places hold each row exactly, so a value such as .995 reaches the field unrounded.
    const Decimal d = Decimal::fromString(text, 4);
    QVERIFY(d.isValid());
    const Dec13_2 a = d;
    const Dec13_4 b = d;
    const Dec9_4 c = d;
    QCOMPARE(a.isValid(), fits13_2);
    QCOMPARE(b.isValid(), fits13_4);
    QCOMPARE(c.isValid(), fits9_4);
    // The same values as the store hands them back, at the field's places.
    Dec13_2 stored2;
    Dec13_4 stored4;
    Dec9_4 stored9;
    // setScaled takes the bare integer at the field's own scale, so the value must be brought to
    // that place count beforehand. In the row 100,000 this gives 1000000000 for 9,4: ten digits,
    // refused.
    stored2.setScaled(d.rounded(2).scaled());
    stored4.setScaled(d.rounded(4).scaled());
    stored9.setScaled(d.rounded(4).scaled());
    QCOMPARE(stored2.isValid(), fits13_2);
    QCOMPARE(stored4.isValid(), fits13_4);
    QCOMPARE(stored9.isValid(), fits9_4);
    // Both ways in must agree, also for refused values, where both sides are 0.
    QCOMPARE(stored2.scaled(), a.scaled());
    if (!fits13_2) {
        QVERIFY(!a.value().isValid());
        QCOMPARE(a.scaled(), Q_INT64_C(0)); // refused, never wrapped
    }
    Dec13_2 e;
    e.setScaled(Q_INT64_C(10000000000000)); // 100,000,000,000.00
    QVERIFY(!e.isValid());
    // Clearing turns a refused field back into a valid zero.
    e.clear();
    QVERIFY(e.isValid());
    QVERIFY(e.value().isZero());
    Dec13_2 f = Decimal::invalid();
    QVERIFY(!f.isValid());
}

void TestDecimal::fieldEquality() {
    // The operands have different places, but both fields store 150 hundredths, so they compare
    // equal.
    const Dec13_2 a = dec("1.5", 1);
    const Dec13_2 b = dec("1.50", 2);
    const Dec13_2 c = dec("1.51", 2);
    QVERIFY(a == b);
    QVERIFY(!(a == c));
    QVERIFY(a == dec("1.5", 1)); // field against a decimal of other places
    QVERIFY(dec("1.5000", 4) == a);
    QVERIFY(!(a == dec("1.505", 3))); // not rounded by the comparison
    const Dec13_2 bad = Decimal::invalid();
    // An invalid field differs from a valid one but equals another invalid one, so equality alone
    // does not prove that a value is usable.
    QVERIFY(!(bad == a));
    QVERIFY(bad == Dec13_2(Decimal::invalid()));
    // Fields convert to Decimal for arithmetic and ordering.
    const Decimal sum = a + c;
    QCOMPARE(sum.toString(), QStringLiteral("3.01"));
    QVERIFY(a < c);
}

void TestDecimal::arithmetic_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<int>("pa");
    QTest::addColumn<QChar>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("pb");
    QTest::addColumn<QString>("expected");

    QTest::newRow("add") << "1.25" << 2 << QChar(u'+') << "2.5" << 1 << "3.75";
    // Binary floating point would not give exactly 0.3 here; scaled integers add 1 and 2 tenths.
    QTest::newRow("add exact") << "0.1" << 1 << QChar(u'+') << "0.2" << 1 << "0.3";
    // One is 10000 ten-thousandths, less 1 gives 9999, printed as 0.9999.
    QTest::newRow("subtract") << "1" << 0 << QChar(u'-') << "0.0001" << 4 << "0.9999";
    QTest::newRow("subtract negative") << "-5.5" << 1 << QChar(u'-') << "4.25" << 2 << "-9.75";
}

void TestDecimal::arithmetic() {
    QFETCH(QString, a);
    QFETCH(int, pa);
    QFETCH(QChar, op);
    QFETCH(QString, b);
    QFETCH(int, pb);
    QFETCH(QString, expected);
    const Decimal x = Decimal::fromString(a, pa);
    const Decimal y = Decimal::fromString(b, pb);
    Decimal r;
    switch (op.unicode()) {
    case u'+':
        r = x + y;
        break;
    case u'-':
        r = x - y;
        break;
    case u'*':
        r = x * y;
        break;
    default:
        r = x / y;
        break;
    }
    QVERIFY(r.isValid());
    QCOMPARE(r.toString(), expected);
    // These sums and differences take the larger place count of their operands: 1.25 + 2.5 is 125
    // + 250 = 375 hundredths.
    QCOMPARE(r.places(), qMax(pa, pb));
}

void TestDecimal::productsAndQuotientsRoundOnceWhenStored_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QChar>("op");
    QTest::addColumn<QString>("b");
    // What each field width stores; "" where the value has too many digits for it.
    QTest::addColumn<QString>("into13_2");
    QTest::addColumn<QString>("into13_4");
    QTest::addColumn<QString>("into9_4");
    const QChar times = u'*';
    const QChar by = u'/';
    // 1.00496: rounded to 1.0050 first, it would store as 1.01.
    QTest::newRow("1.10 * 0.9136") << "1.10" << times << "0.9136"
                                   << "1.00"
                                   << "1.0050"
                                   << "1.0050";
    QTest::newRow("-1.10 * 0.9136") << "-1.10" << times << "0.9136"
                                    << "-1.00"
                                    << "-1.0050"
                                    << "-1.0050";
    // The exact product is 0.845625, which gives 0.85 at two places and 0.8456 at four.
    QTest::newRow("10.25 * 0.0825") << "10.25" << times << "0.0825"
                                    << "0.85"
                                    << "0.8456"
                                    << "0.8456";
    // The product is exactly 4.005, or 400.5 hundredths, so the tie goes to 4.01.
    QTest::newRow("half away") << "3.00" << times << "1.3350"
                               << "4.01"
                               << "4.0050"
                               << "4.0050";
    QTest::newRow("negative half away") << "-1.15" << times << "0.50"
                                        << "-0.58"
                                        << "-0.5750"
                                        << "-0.5750";
    QTest::newRow("19.99 * 3") << "19.99" << times << "3"
                               << "59.97"
                               << "59.9700"
                               << "59.9700";
    // The exact product is 99999989990.000001. Its 11 integer digits fit 13,2 but exceed the nine
    // and five that the four-place widths allow.
    QTest::newRow("large product") << "99999999.99" << times << "999.9999"
                                   << "99999989990.00"
                                   << ""
                                   << "";
    // 93,000,000,000.00499995 has more digits than 64 bits hold: cut, never rounded, to fit.
    QTest::newRow("cut to fit") << "186000000000009.9999" << times << "0.0005"
                                << "93000000000.00"
                                << ""
                                << "";
    QTest::newRow("10 / 3") << "10.00" << by << "3.00"
                            << "3.33"
                            << "3.3333"
                            << "3.3333";
    QTest::newRow("2 / 3") << "2.00" << by << "3.00"
                           << "0.67"
                           << "0.6667"
                           << "0.6667";
    QTest::newRow("-2 / 3") << "-2.00" << by << "3.00"
                            << "-0.67"
                            << "-0.6667"
                            << "-0.6667";
    // 0.125 is a tie at two places and exact at four.
    QTest::newRow("1 / 8") << "1" << by << "8"
                           << "0.13"
                           << "0.1250"
                           << "0.1250";
    QTest::newRow("0.05 / 2") << "0.05" << by << "2"
                              << "0.03"
                              << "0.0250"
                              << "0.0250";
    // 1.00495: rounded to 1.0050 first, it would store as 1.01.
    QTest::newRow("2.0099 / 2") << "2.0099" << by << "2"
                                << "1.00"
                                << "1.0050"
                                << "1.0050";
    // The quotient is about 0.0049999975. It must store as 0.00 at two places although it gives
    // 0.0050 at four; rounding that again would give 0.01.
    QTest::newRow("just below half") << "1" << by << "200.0001"
                                     << "0.00"
                                     << "0.0050"
                                     << "0.0050";
    // The counterpart, about 0.0050000025, lies above the tie and goes up to 0.01.
    QTest::newRow("just above half") << "1" << by << "199.9999"
                                     << "0.01"
                                     << "0.0050"
                                     << "0.0050";
    QTest::newRow("by a fraction") << "1" << by << "0.0004"
                                   << "2500.00"
                                   << "2500.0000"
                                   << "2500.0000";
    // The quotient has 11 integer digits, so again only the 13,2 field can hold it.
    QTest::newRow("large quotient") << "9999999999.99" << by << "0.9999"
                                    << "10001000100.00"
                                    << ""
                                    << "";
}

// Computes one result and stores it at three widths, which fails if the operator itself has
// already rounded. In the row "cut to fit" eight places would need 9300000000000499995, above the
// 64-bit limit. Cutting to seven leaves .0049999, which stores as .00, whereas rounding to seven
// would give .0050000 and store as .01.
void TestDecimal::productsAndQuotientsRoundOnceWhenStored() {
    QFETCH(QString, a);
    QFETCH(QChar, op);
    QFETCH(QString, b);
    QFETCH(QString, into13_2);
    QFETCH(QString, into13_4);
    QFETCH(QString, into9_4);
    // Counts the digits after the point, so "1.10" is parsed with two places and "3" with none.
    // The operands are then exact, trailing zeros included.
    const auto places = [](const QString &text) {
        const qsizetype point = text.indexOf(u'.');
        return point < 0 ? 0 : int(text.size() - point - 1);
    };
    const Decimal x = Decimal::fromString(a, places(a));
    const Decimal y = Decimal::fromString(b, places(b));
    QVERIFY(x.isValid() && y.isValid());
    const Decimal r = op == u'*' ? x * y : x / y;
    QVERIFY(r.isValid());
    // A generic lambda, because the three widths are different types. A refused field yields an
    // empty string, matching the "" entries of the table.
    const auto shown = [](const auto &field) {
        return field.isValid() ? field.value().toString() : QString();
    };
    QCOMPARE(shown(Dec13_2(r)), into13_2);
    QCOMPARE(shown(Dec13_4(r)), into13_4);
    QCOMPARE(shown(Dec9_4(r)), into9_4);
    // The explicit forms round the same way, once.
    const Decimal two = op == u'*' ? Decimal::multiply(x, y, 2) : Decimal::divide(x, y, 2);
    // A plain Decimal has no limit of 13 digits, so a row that 13,2 refuses has no text to compare
    // with here.
    if (!into13_2.isEmpty())
        QCOMPARE(two.toString(), into13_2);
}

void TestDecimal::chainsRoundOnceWhenStored_data() {
    QTest::addColumn<Decimal>("value");
    // What each field width stores; "" where the value has too many digits for it.
    QTest::addColumn<QString>("into13_2");
    QTest::addColumn<QString>("into13_4");
    QTest::addColumn<QString>("into9_4");
    const Decimal third = dec("100", 0) / dec("3", 0); // 17 places
    // 33.33... fills 19 digits with its 17 places. The sum has seven integer digits, which leaves
    // room for at most 12 places, so the addition has to drop some instead of failing.
    QTest::newRow("100/3 + 1000000") << (third + dec("1000000", 0)) << "1000033.33"
                                     << "1000033.3333"
                                     << "";
    QTest::newRow("1000000 - 100/3") << (dec("1000000", 0) - third) << "999966.67"
                                     << "999966.6667"
                                     << "";
    // Bringing the first operand to 12 places would need 123456789012345678900, beyond 64 bits.
    // The zero must not force that scale on the sum.
    QTest::newRow("10 places + a zero with 12")
        << (Decimal::fromScaled(Q_INT64_C(1234567890123456789), 10) + Decimal::fromScaled(0, 12))
        << "123456789.01"
        << "123456789.0123"
        << "";
    // The same with the zero on the left of a subtraction, so the other operand also changes sign.
    QTest::newRow("a zero with 12 places - 10 places")
        << (Decimal::fromScaled(0, 12) - Decimal::fromScaled(Q_INT64_C(1234567890123456789), 10))
        << "-123456789.01"
        << "-123456789.0123"
        << "";
    // A markup of 822.3373 %: the quotient has 18 places, the sum fits only 17.
    const Decimal markup = Dec9_4(dec("822.3373", 4));
    // 8.223373 at 18 places is 8223373000000000000 and fits. Adding 1 gives 9223373000000000000,
    // just above the 64-bit limit of 9223372036854775807, so one place has to go.
    QTest::newRow("822.3373 / 100 + 1") << (markup / dec("100", 0) + dec("1", 0)) << "9.22"
                                        << "9.2234"
                                        << "9.2234";
    // The chain goes on from that sum: the product has seven integer digits, so it can keep at
    // most 12 places. It fits 13,4 but not the five integer digits of 9,4.
    QTest::newRow("(822.3373 / 100 + 1) * 123456.7891")
        << ((markup / dec("100", 0) + dec("1", 0)) * dec("123456.7891", 4)) << "1138688.02"
        << "1138688.0153"
        << "";
}

void TestDecimal::chainsRoundOnceWhenStored() {
    // The row holds a finished value: the chain was evaluated while the table was built, and only
    // the storing happens in this slot.
    QFETCH(Decimal, value);
    QFETCH(QString, into13_2);
    QFETCH(QString, into13_4);
    QFETCH(QString, into9_4);
    QVERIFY(value.isValid());
    const auto shown = [](const auto &field) {
        return field.isValid() ? field.value().toString() : QString();
    };
    QCOMPARE(shown(Dec13_2(value)), into13_2);
    QCOMPARE(shown(Dec13_4(value)), into13_4);
    QCOMPARE(shown(Dec9_4(value)), into9_4);
}

namespace {

// A compiler extension; the __extension__ mark keeps pedantic builds from warning about it. The
// reference fractions reach about 10^30 and are multiplied by up to 10^4 more, well past 64 bits
// but below the limit of about 1.7 * 10^38.
__extension__ typedef __int128 Wide;

// Gives 1 for zero, and is exact up to n = 38, the largest power of ten that a signed 128-bit
// integer holds.
Wide tenTo(int n) {
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// An exact value n / d (d > 0) as a field of `digits` and `places` stores it: rounded once,
// half away from zero; "" when it has too many digits.
QString storedExactly(Wide n, Wide d, int digits, int places) {
    // The work is done on the magnitude, so adding one to the quotient moves away from zero for
    // either sign.
    const bool negative = n < 0;
    const Wide scaled = (negative ? -n : n) * tenTo(places);
    Wide q = scaled / d;
    // Twice the remainder is compared with the divisor, which avoids halving an odd one. For
    // -575/1000 at two places, 57500 / 1000 leaves q = 57 and remainder 500; 2 * 500 >= 1000 makes
    // it 58, hence -0.58.
    if (2 * (scaled % d) >= d)
        ++q;
    // Checked after the rounding step, because that step can add a digit, as when 9999999999999.5
    // becomes 10^13.
    if (q >= tenTo(digits))
        return {};
    // Past the check above q is below 10^13 for the widths in use, so the cast to 64 bits loses
    // nothing.
    return Decimal::fromScaled(static_cast<qint64>(negative ? -q : q), places).toString();
}

struct FieldWidth {
    int digits;
    int places;
};
// Used both to draw the random operands and as the list of target fields.
constexpr FieldWidth widths[] = {{13, 2}, {13, 4}, {9, 4}};

// Turns a width known at run time into the matching field type. The choice covers just the three
// entries of widths; a new entry also needs a branch here, or it would be stored in one of the
// existing types.
QString storedAs(const Decimal &value, FieldWidth width) {
    const auto shown = [](const auto &field) {
        return field.isValid() ? field.value().toString() : QString();
    };
    if (width.digits == 9)
        return shown(Dec9_4(value));
    return width.places == 2 ? shown(Dec13_2(value)) : shown(Dec13_4(value));
}

} // namespace

// Random operands go through the type under test and, in parallel, through exact fractions that
// are not rounded until storedExactly. Both must end in the same text for each width.
void TestDecimal::storedResultsMatchExactReference() {
    QRandomGenerator random(20261218); // fixed: a failure repeats
    // A field's value with a random number of digits, so small and large values both come.
    const auto fieldValue = [&random]() {
        // The bound is the number of entries in widths and must change with it.
        const FieldWidth width = widths[random.bounded(3)];
        // The upper bound is exclusive, so this yields 1 up to the full digit count.
        const int digits = int(random.bounded(1, width.digits + 1));
        const qint64 limit = static_cast<qint64>(tenTo(digits));
        // Gives a symmetric range including zero. With one digit limit is 10: a draw of 0 to 18,
        // less 9, gives -9 to 9.
        const qint64 scaled = qint64(random.bounded(quint64(2 * limit - 1))) - (limit - 1);
        return Decimal::fromScaled(scaled, width.places);
    };
    // The fraction n / d, left unreduced. d must stay positive, because storedExactly takes the
    // sign from n alone.
    struct Exact {
        Wide n;
        Wide d;
    };
    const auto exact = [](const Decimal &x) { return Exact{x.scaled(), tenTo(x.places())}; };
    const auto plus = [](Exact x, Exact y) { return Exact{x.n * y.d + y.n * x.d, x.d * y.d}; };
    const auto minus = [](Exact x, Exact y) { return Exact{x.n * y.d - y.n * x.d, x.d * y.d}; };
    const auto times = [](Exact x, Exact y) { return Exact{x.n * y.n, x.d * y.d}; };
    // For a negative divisor both parts change sign, which keeps the denominator positive. A zero
    // divisor would make it 0, so callers must leave that case out.
    const auto by = [](Exact x, Exact y) {
        return y.n < 0 ? Exact{-x.n * y.d, -x.d * y.n} : Exact{x.n * y.d, x.d * y.n};
    };

    for (int i = 0; i < 3000; ++i) {
        const Decimal a = fieldValue();
        const Decimal b = fieldValue();
        const Decimal c = fieldValue();
        const Exact ea = exact(a), eb = exact(b), ec = exact(c);
        struct Case {
            QString text;
            Decimal value;
            Exact reference;
        };
        // Each entry pairs the result of the type's own operators with the same expression over
        // fractions. The longer chains check that spare places survive from one operator to the
        // next.
        QList<Case> cases{
            {u"%1 + %2"_s, a + b, plus(ea, eb)},
            {u"%1 - %2"_s, a - b, minus(ea, eb)},
            {u"%1 * %2"_s, a * b, times(ea, eb)},
            {u"%1 * %2 - %3"_s, a * b - c, minus(times(ea, eb), ec)},
        };
        // Zero can be drawn for b; the quotient would then be invalid and the reference would have
        // no denominator.
        if (!b.isZero()) {
            cases.append({u"%1 / %2"_s, a / b, by(ea, eb)});
            cases.append({u"%1 / %2 + %3"_s, a / b + c, plus(by(ea, eb), ec)});
            cases.append({u"%3 - %1 / %2"_s, c - a / b, minus(ec, by(ea, eb))});
        }
        for (const Case &test : cases) {
            const QString text = test.text.arg(a.toString(), b.toString(), c.toString());
            for (const FieldWidth width : widths) {
                const QString into = u" into (%1,%2): "_s.arg(width.digits).arg(width.places);
                // The same prefix stands on both sides, so it cannot affect the outcome, but a
                // failure then shows the operands and the width.
                QCOMPARE(text + into + storedAs(test.value, width),
                         text + into +
                             storedExactly(test.reference.n, test.reference.d, width.digits,
                                           width.places));
            }
        }
    }
}

void TestDecimal::divideAndMultiplyToPlaces() {
    QCOMPARE(Decimal::divide(dec("1", 0), dec("3", 0), 8).toString(), QStringLiteral("0.33333333"));
    QCOMPARE(Decimal::divide(dec("2", 0), dec("3", 0), 4).toString(), QStringLiteral("0.6667"));
    QCOMPARE(Decimal::multiply(dec("1.2345", 4), dec("1.2345", 4), 2).toString(),
             QStringLiteral("1.52")); // 1.52399025
    // The product 0.75 needs two places; the requested six are filled with zeros.
    QCOMPARE(Decimal::multiply(dec("2.5", 1), dec("0.3", 1), 6).toString(),
             QStringLiteral("0.750000"));
    // 1234.56 * 1.075 = 1327.152 -> 1327.15, the product taken exactly first.
    QCOMPARE((dec("1234.56", 2) * dec("1.0750", 4)).rounded(2).toString(),
             QStringLiteral("1327.15"));
    // The limit of the place count also applies to a requested result, so the call gives an
    // invalid value.
    QVERIFY(!Decimal::divide(dec("1", 0), dec("3", 0), 19).isValid());
}

void TestDecimal::overflowIsInvalid_data() {
    QTest::addColumn<Decimal>("result");
    const Decimal max = Decimal::fromScaled(int64Max, 0);
    const Decimal min = Decimal::fromScaled(int64Min, 0);
    const Decimal big = Decimal::fromScaled(Q_INT64_C(9999999999999), 2); // 99,999,999,999.99
    QTest::newRow("add") << (max + Decimal::fromInt(1));
    QTest::newRow("subtract") << (min - Decimal::fromInt(1));
    // Not even the whole units fit, so no number of places can hold the sum.
    QTest::newRow("add beyond every place count")
        << (Decimal::fromScaled(int64Max, 0) + Decimal::fromScaled(15, 1));
    QTest::newRow("subtract beyond every place count")
        << (Decimal::fromScaled(int64Min, 0) - Decimal::fromScaled(15, 1));
    // The result would be 9223372036854775808, one more than int64Max.
    QTest::newRow("negate minimum") << (-min);
    QTest::newRow("abs minimum") << min.abs();
    // The square is close to 10^22, too large for 64 bits even with no decimal places.
    QTest::newRow("multiply large") << (big * big);
    QTest::newRow("multiply max") << (max * max);
    QTest::newRow("multiply min") << (min * Decimal::fromInt(-1));
    QTest::newRow("divide by zero") << (big / Decimal::fromScaled(0, 2));
    QTest::newRow("divide zero by zero") << (Decimal() / Decimal());
    // Dividing by 0.01 multiplies by 100, which leaves the 64-bit range.
    QTest::newRow("divide overflow") << (max / Decimal::fromScaled(1, 2));
    // Adding a place means multiplying the scaled value by ten, so rounded() can fail although the
    // value itself does not change.
    QTest::newRow("rescale") << max.rounded(1);
    QTest::newRow("parse") << Decimal::fromString(u"99999999999999999999", 0);
}

void TestDecimal::overflowIsInvalid() {
    QFETCH(Decimal, result);
    QVERIFY(!result.isValid());
    // An invalid value answers no to both questions, so code that tests isZero() or isNegative()
    // alone does not notice it.
    QVERIFY(!result.isZero());
    QVERIFY(!result.isNegative());
}

void TestDecimal::invalidPropagates() {
    const Decimal bad = Decimal::invalid();
    const Decimal one = Decimal::fromInt(1);
    QVERIFY(!(bad + one).isValid());
    QVERIFY(!(one - bad).isValid());
    QVERIFY(!(bad * one).isValid());
    QVERIFY(!(one / bad).isValid());
    QVERIFY(!(-bad).isValid());
    QVERIFY(!bad.abs().isValid());
    QVERIFY(!bad.rounded(2).isValid());
    Decimal acc = one;
    // Once the running total is invalid, adding or subtracting valid values does not repair it. A
    // loop can therefore sum everything and test isValid() once at the end.
    acc += bad;
    acc += one;
    QVERIFY(!acc.isValid());
    acc -= one;
    QVERIFY(!acc.isValid());
}

void TestDecimal::comparisonsAcrossPlaces_data() {
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("order"); // -1, 0, 1
    QTest::newRow("1.5 == 1.50") << dec("1.5", 1) << dec("1.50", 2) << 0;
    QTest::newRow("1.5 == 1.50000000") << dec("1.5", 1) << dec("1.5", 8) << 0;
    QTest::newRow("1.5 < 1.51") << dec("1.5", 1) << dec("1.51", 2) << -1;
    QTest::newRow("2 > 1.9999") << dec("2", 0) << dec("1.9999", 4) << 1;
    // At two places these are -150 and -149, so the larger magnitude is the smaller value.
    QTest::newRow("negative") << dec("-1.5", 1) << dec("-1.49", 2) << -1;
    QTest::newRow("zeros") << Decimal() << Decimal::fromScaled(0, 4) << 0;
    // Equal scaled integers with different places. Bringing the second to eight places would
    // overflow 64 bits, so the comparison cannot rest on a plain 64-bit rescale.
    QTest::newRow("extremes") << Decimal::fromScaled(int64Max, 8)
                              << Decimal::fromScaled(int64Max, 0) << -1;
}

void TestDecimal::comparisonsAcrossPlaces() {
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, order);
    // A single order value drives all the operators, so they cannot contradict one another on a
    // row.
    QCOMPARE(a == b, order == 0);
    QCOMPARE(a != b, order != 0);
    QCOMPARE(a < b, order < 0);
    QCOMPARE(a > b, order > 0);
    QCOMPARE(b<a, order> 0);
    QCOMPARE(a <= b, order <= 0);
}

void TestDecimal::invalidOrdersFirst() {
    const Decimal bad = Decimal::invalid();
    const Decimal low = Decimal::fromScaled(int64Min, 0);
    // Invalid sorts below even the smallest 64-bit value and equals itself, which gives it a fixed
    // place in an ordering. A plain "less than" test is thus also true for an invalid left side.
    QVERIFY(bad < low);
    QVERIFY(bad < Decimal());
    QVERIFY(!(bad == Decimal()));
    QVERIFY(bad == Decimal::invalid());
}

void TestDecimal::integerDigits_data() {
    QTest::addColumn<Decimal>("value");
    QTest::addColumn<int>("digits");
    QTest::newRow("zero") << Decimal() << 0;
    // Digits before the point are counted, and a leading 0 is not one of them, so values below one
    // have none.
    QTest::newRow("fraction") << dec("0.99", 2) << 0;
    QTest::newRow("one") << dec("1.00", 2) << 1;
    // The sign does not count: -123.4 has three.
    QTest::newRow("negative") << dec("-123.4", 1) << 3;
    QTest::newRow("eleven") << dec("99999999999.99", 2) << 11;
    QTest::newRow("twelve") << dec("100000000000", 0) << 12;
    // The magnitude, 9223372036854775808, has 19 digits and must be counted although it does not
    // fit a signed 64-bit integer.
    QTest::newRow("minimum") << Decimal::fromScaled(int64Min, 0) << 19;
}

void TestDecimal::integerDigits() {
    QFETCH(Decimal, value);
    QFETCH(int, digits);
    QCOMPARE(value.integerDigits(), digits);
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
