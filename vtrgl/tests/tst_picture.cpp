// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

using namespace vtrgl;

namespace {
// Day 4 is 1 January 1801, the lowest day shown as a date; 0 stands for no date.
qint32 day(int y, int m, int d) {
    return DateTime::dayNumber(QDate(y, m, d));
}
// Times count hundredths of a second from 1 at midnight, so that 0 can mean no time: 14:05 is
// 50,700 seconds, or 5,070,001. QTime takes milliseconds, hence the factor of 10.
qint32 clock(int h, int m, int s = 0, int hundredths = 0) {
    return DateTime::timeNumber(QTime(h, m, s, hundredths * 10));
}
} // namespace

// Tests pictures, the short codes that say how a number, date or time is shown and read back. For
// each kind there is a table for formatting, one for parsing, and a round trip that feeds shown
// text back to the parser. The tables fix single forms; the round trips check that the two
// directions agree over many values. formatValue picks the right formatter from a value's storage
// and its picture.
class TestPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatNumber_data();
    void formatNumber();
    void formatNumberWidthIsTheWholeText();
    void picturesShownAgainGiveTheSameText();
    void parseNumber_data();
    void parseNumber();
    void numberRoundTrip_data();
    void numberRoundTrip();
    void formatDate_data();
    void formatDate();
    void parseDate_data();
    void parseDate();
    void dateRoundTrip_data();
    void dateRoundTrip();
    void formatTime_data();
    void formatTime();
    void parseTime_data();
    void parseTime();
    void timeRoundTrip_data();
    void timeRoundTrip();
    void formatValue_data();
    void formatValue();
};

// The value is read as a Decimal with the given places, so a row can hold more decimals than its
// picture shows and test the rounding. The number after the letter and signs is the width of the
// whole text, including dollar, sign, commas and point.
void TestPicture::formatNumber_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");

    QTest::newRow("n$-13.2") << "n$-13.2"
                             << "1234.5" << 2 << "    $1,234.50";
    // The sign stands after the dollar because the picture has them in that order; n-$13.2 below
    // turns them round.
    QTest::newRow("n$-13.2 negative") << "n$-13.2"
                                      << "-1234.5" << 2 << "   $-1,234.50";
    QTest::newRow("n$-13.2 zero") << "n$-13.2"
                                  << "0" << 2 << "        $0.00";
    QTest::newRow("n$-13.2 below one") << "n$-13.2"
                                       << "0.5" << 2 << "        $0.50";
    // Exactly 13 characters. The same amount with a minus needs 14, so the next row fills the
    // width with # instead of cutting digits.
    QTest::newRow("n$-13.2 largest fitting") << "n$-13.2"
                                             << "9999999.99" << 2 << "$9,999,999.99";
    QTest::newRow("n$-13.2 negative overflow") << "n$-13.2"
                                               << "-9999999.99" << 2 << "#############";
    QTest::newRow("n$-13.2 overflow") << "n$-13.2"
                                      << "99999999999.99" << 2 << "#############";
    QTest::newRow("n-$13.2 sign first") << "n-$13.2"
                                        << "-1234.5" << 2 << "   -$1,234.50";
    // Halves round away from zero: .895 gives .90 for the negative number too. With its commas the
    // text has 13 characters, so one blank goes in front.
    QTest::newRow("n-14.2 rounds") << "n-14.2"
                                   << "-1234567.895" << 3 << " -1,234,567.90";
    QTest::newRow("n-14.2 rounds pad") << "n-14.2"
                                       << "1234567.894" << 3 << "  1,234,567.89";
    // The value rounds to zero, and then the minus has to go as well.
    QTest::newRow("n-14.2 negative zero") << "n-14.2"
                                          << "-0.004" << 3 << "          0.00";
    // The b gives an empty text for zero, not 15 blanks.
    QTest::newRow("n$-15.2b zero") << "n$-15.2b"
                                   << "0" << 2 << "";
    // Blank is decided after rounding: 0.004 would be shown as 0.00, so it counts as zero.
    QTest::newRow("n$-15.2b rounds to zero") << "n$-15.2b"
                                             << "0.004" << 3 << "";
    QTest::newRow("n$-15.2b value") << "n$-15.2b"
                                    << "2500" << 2 << "      $2,500.00";
    QTest::newRow("N$-15.2B upper") << "N$-15.2B"
                                    << "2500" << 2 << "      $2,500.00";
    QTest::newRow("n-6") << "n-6"
                         << "42" << 0 << "    42";
    QTest::newRow("n-6 negative") << "n-6"
                                  << "-42" << 0 << "   -42";
    QTest::newRow("n-6 grouped") << "n-6"
                                 << "12345" << 0 << "12,345";
    // Six digits would fit, but the comma makes seven characters, so the text overflows.
    QTest::newRow("n-6 overflow") << "n-6"
                                  << "123456" << 0 << "######";
    QTest::newRow("n-6 rounds") << "n-6"
                                << "2.5" << 1 << "     3";
    QTest::newRow("n13.2") << "n13.2"
                           << "1234.567" << 3 << "     1,234.57";
    // This picture asks for no sign, yet the minus is shown: a negative number must not look
    // positive.
    QTest::newRow("n13.2 keeps the minus") << "n13.2"
                                           << "-5" << 0 << "        -5.00";
    QTest::newRow("n$13.2") << "n$13.2"
                            << "12.5" << 2 << "       $12.50";
    // No decimals and no point either. 1234.5 rounds up to 1,235, six characters with the dollar,
    // after three blanks.
    QTest::newRow("n$-9.0") << "n$-9.0"
                            << "1234.5" << 2 << "   $1,235";
    QTest::newRow("n$-9.0 negative") << "n$-9.0"
                                     << "-1234.5" << 2 << "  $-1,235";
    // The value has five decimals and the picture four, so 12.34565 becomes 12.3457.
    QTest::newRow("n$-14.4") << "n$-14.4"
                             << "12.34565" << 5 << "      $12.3457";
    // An underscore before the width turns grouping off, so ten digits just fit, as the next row
    // shows.
    QTest::newRow("n_10") << "n_10"
                          << "1234567" << 0 << "   1234567";
    QTest::newRow("n_10 no grouping") << "n_10"
                                      << "1234567890" << 0 << "1234567890";
    QTest::newRow("n_10 overflow") << "n_10"
                                   << "12345678901" << 0 << "##########";
    QTest::newRow("n_6") << "n_6"
                         << "42" << 0 << "    42";
    // A 0 before the width fills with zeros and leaves out the commas.
    QTest::newRow("n010 zero fill") << "n010"
                                    << "42" << 0 << "0000000042";
    // The minus takes one of the ten places, so nine digits follow it.
    QTest::newRow("n-010 zero fill negative") << "n-010"
                                              << "-42" << 0 << "-000000042";
    // Asterisks fill the three places left of 45,000, which is itself grouped.
    QTest::newRow("n*9") << "n*9"
                         << "45000" << 0 << "***45,000";
    QTest::newRow("N4") << "N4"
                        << "7" << 0 << "   7";
    // A leading @ is skipped, and the letter may be in either case.
    QTest::newRow("@N4") << "@N4"
                         << "12" << 0 << "  12";
    QTest::newRow("@n-6") << "@n-6"
                          << "3" << 0 << "     3";
    // Text between the tildes is added to the number and counts in the width: 45.50% has six
    // characters and gets seven blanks to make 13. The value is not multiplied by 100.
    QTest::newRow("percent") << "n-13.2~%~"
                             << "45.5" << 1 << "       45.50%";
    QTest::newRow("percent negative") << "n-13.2~%~"
                                      << "-12.345" << 3 << "      -12.35%";
    QTest::newRow("percent upper") << "N-10.4~%~"
                                   << "3.5" << 1 << "   3.5000%";
    QTest::newRow("trailing minus") << "n9.2-"
                                    << "-2347.25" << 2 << "2,347.25-";
    // A positive number keeps a blank where the minus would stand, so the digits of both line up
    // in a column.
    QTest::newRow("trailing minus positive") << "n9.2-"
                                             << "2347.25" << 2 << "2,347.25 ";
    QTest::newRow("parentheses") << "n$(11.2)"
                                 << "-2347.25" << 2 << "$(2,347.25)";
    // Blanks replace both parentheses, again to keep the digits in line: the text still has 11
    // characters.
    QTest::newRow("parentheses positive") << "n$(11.2)"
                                          << "2347.25" << 2 << " $2,347.25 ";
    // An underscore after the width groups with blanks, while one before it means no grouping.
    QTest::newRow("spaces grouping") << "n9_"
                                     << "4550000" << 0 << "4 550 000";
    // The backquote makes the comma the decimal sign.
    QTest::newRow("comma decimals") << "n_9`2"
                                    << "4550.75" << 2 << "  4550,75";
    // A point before the backquote groups with points, and the comma still marks the decimals.
    QTest::newRow("points grouping") << "n9.`2"
                                     << "4550.75" << 2 << " 4.550,75";
}

void TestPicture::formatNumber() {
    QFETCH(QString, picture);
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, expected);
    const Decimal d = Decimal::fromString(value, places);
    // Checked first, as an invalid Decimal is shown as # and would make a typing error in the
    // table look like an overflow.
    QVERIFY(d.isValid());
    QCOMPARE(Picture::formatNumber(d, picture), expected);
    // The trimmed form must match the full one without its outer blanks, for overflow and blank
    // rows too.
    QCOMPARE(Picture::formatNumberTrimmed(d, picture), expected.trimmed());
}

// Checks that the width holds for values that can't be shown as well as for normal ones.
void TestPicture::formatNumberWidthIsTheWholeText() {
    // A Decimal that is not valid fills the width like an overflow.
    QCOMPARE(Picture::formatNumber(Decimal::invalid(), u"n$-13.2"),
             QStringLiteral("#############"));
    QCOMPARE(Picture::formatNumber(Q_INT64_C(17), u"N4"), QStringLiteral("  17"));
    QCOMPARE(Picture::formatNumber(Q_INT64_C(12345), u"N4"), QStringLiteral("####"));
    // The lowest 64-bit number needs 26 characters: 19 digits, six commas and the minus. It also
    // has no positive counterpart in that type, so code that simply negates it would go wrong.
    QCOMPARE(Picture::formatNumber(std::numeric_limits<qint64>::min(), u"n-25"), QString(25, u'#'));
    for (const char16_t *picture : {u"n$-13.2", u"n-14.2", u"n$-15.2b", u"n-13.2~%~", u"n_10"}) {
        for (const char *value : {"1", "-1", "1234.5", "-999999.99"}) {
            const QString shown =
                Picture::formatNumber(Decimal::fromString(QString::fromLatin1(value), 2), picture);
            const QString p = QString::fromUtf16(picture);
            // Takes the first run of digits as the width: n$-13.2 is cut to 13.2 and then to 13.
            const int width = p.mid(p.indexOf(QRegularExpression(QStringLiteral("[0-9]"))))
                                  .section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0)
                                  .toInt();
            // Every value here is non-zero, so the picture with b does not give its empty text.
            QCOMPARE(shown.size(), width);
        }
    }
}

// Each thread keeps the pictures it read last: more pictures than it keeps, shown in turn and
// again the other way round, must each keep their own form.
void TestPicture::picturesShownAgainGiveTheSameText() {
    // Two pictures for each width from 8 to 19, so an even index i is the dollar picture of width
    // 8 + i / 2 and the next one its plain partner. The checks below rely on this order.
    QStringList pictures;
    for (int width = 8; width < 20; ++width)
        pictures << QStringLiteral("n$-%1.2").arg(width) << QStringLiteral("n_%1").arg(width);
    // A trailing blank, a leading @ and an upper-case letter are included because such spellings
    // must not be mixed up with each other. Three date pictures and one that is no valid picture
    // follow.
    pictures << QStringLiteral("n$-13.2 ") << QStringLiteral("@N$-13.2") << QStringLiteral("d1")
             << QStringLiteral("d04") << QStringLiteral("d2") << QStringLiteral("bad");
    const Decimal value = Decimal::fromString(u"-1234.5", 2);
    const qint32 day = Picture::parseDate(u"3/1/2024", u"d2");
    // Dates go to the date formatter, the rest to the number formatter, including the invalid
    // picture, whose text just has to be the same both times.
    const auto shown = [&](const QString &picture) {
        return Picture::kindOf(picture) == Picture::Kind::Date
                   ? Picture::formatDate(day, picture)
                   : Picture::formatNumber(value, picture);
    };
    QStringList first;
    for (const QString &picture : std::as_const(pictures))
        first << shown(picture);
    // The amount needs ten characters, $-1,234.50, and width 8 is too narrow.
    QCOMPARE(first.at(0), QStringLiteral("########"));
    // Index 8 is width 12, so two blanks come before the ten characters.
    QCOMPARE(first.at(8), QStringLiteral("  $-1,234.50"));
    // Width 8 without decimals: 1234.5 rounds to 1235, and the minus stands at the left edge
    // before the blanks.
    QCOMPARE(first.at(1), QStringLiteral("-   1235"));
    // Fourth from the end is d1, the first of the date pictures.
    QCOMPARE(first.at(first.size() - 4), QStringLiteral("3/01/24"));
    // Going backwards asks for the last pictures first, so the early ones come up after many
    // others have been read.
    for (qsizetype i = pictures.size() - 1; i >= 0; --i)
        QCOMPARE(shown(pictures.at(i)), first.at(i));
    // Days a whole number of kept texts apart, in turn.
    for (int round = 0; round < 2; ++round) {
        // 1 March is day 61 of 2024; 256 days on is day 317, 12 November, and 512 days on is day
        // 207 of 2025, 26 July. The second round asks for each day after the two others, so a text
        // kept for one must not be given out for another.
        QCOMPARE(Picture::formatDate(day, u"d2"), QStringLiteral("3/01/2024"));
        QCOMPARE(Picture::formatDate(day + 256, u"d2"), QStringLiteral("11/12/2024"));
        QCOMPARE(Picture::formatDate(day + 512, u"d2"), QStringLiteral("7/26/2025"));
    }
}

// Scaled is the value times ten to the power of places, so 1,234.50 with two places is 123450.
// Rows that are not valid hold 0 there, which is not compared.
void TestPicture::parseNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("places");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("scaled");

    QTest::newRow("shown") << "    $1,234.50"
                           << "n$-13.2" << 2 << true << Q_INT64_C(123450);
    QTest::newRow("shown negative") << "   $-1,234.50"
                                    << "n$-13.2" << 2 << true << Q_INT64_C(-123450);
    // Dollar and minus are accepted in either order, whatever order the picture uses.
    QTest::newRow("minus before dollar") << "-$1,234.50"
                                         << "n$-13.2" << 2 << true << Q_INT64_C(-123450);
    QTest::newRow("plain") << "1234.5"
                           << "n$-13.2" << 2 << true << Q_INT64_C(123450);
    QTest::newRow("whole") << "12"
                           << "n$-13.2" << 2 << true << Q_INT64_C(1200);
    // A minus at the end and parentheses are read as negative even though this picture shows its
    // sign in front.
    QTest::newRow("trailing minus") << "1,234.50-"
                                    << "n-13.2" << 2 << true << Q_INT64_C(-123450);
    QTest::newRow("parentheses") << "(1,234.50)"
                                 << "n-13.2" << 2 << true << Q_INT64_C(-123450);
    QTest::newRow("dollar in parentheses") << "$(2,347.25)"
                                           << "n$(11.2)" << 2 << true << Q_INT64_C(-234725);
    // Blanks are dropped wherever they stand, also between digits.
    QTest::newRow("blanks inside") << " 1 234.5 "
                                   << "n-13.2" << 2 << true << Q_INT64_C(123450);
    // Rounds to the places asked for, with halves away from zero: 2.345 becomes 235 hundredths and
    // -2.345 becomes -235.
    QTest::newRow("more decimals round") << "2.345"
                                         << "n-13.2" << 2 << true << Q_INT64_C(235);
    QTest::newRow("more decimals round negative") << "-2.345"
                                                  << "n-13.2" << 2 << true << Q_INT64_C(-235);
    QTest::newRow("four places") << "$12.3457"
                                 << "n$-14.4" << 4 << true << Q_INT64_C(123457);
    QTest::newRow("percent") << "45.50%"
                             << "n-13.2~%~" << 2 << true << Q_INT64_C(4550);
    // Places come from the caller and not from the picture, so 7 is stored as 70000. The percent
    // sign may be left out and does not change the value.
    QTest::newRow("percent typed plain") << "7"
                                         << "n-13.2~%~" << 4 << true << Q_INT64_C(70000);
    QTest::newRow("n_10") << "   1234567"
                          << "n_10" << 0 << true << Q_INT64_C(1234567);
    QTest::newRow("zero fill") << "0000000042"
                               << "n010" << 0 << true << Q_INT64_C(42);
    QTest::newRow("asterisks") << "***45,000"
                               << "n*9" << 0 << true << Q_INT64_C(45000);
    // The picture decides which sign marks the decimals: here points are grouping and the comma is
    // the decimal sign, giving 4550.75.
    QTest::newRow("comma decimals") << "4.550,75"
                                    << "n9.`2" << 2 << true << Q_INT64_C(455075);
    // An empty entry is a valid zero, which lets the empty text of a b picture be read back.
    QTest::newRow("empty is zero") << ""
                                   << "n$-15.2b" << 2 << true << Q_INT64_C(0);
    QTest::newRow("blank is zero") << "   "
                                   << "n-13.2" << 2 << true << Q_INT64_C(0);
    QTest::newRow("garbage") << "abc"
                             << "n-13.2" << 2 << false << Q_INT64_C(0);
    QTest::newRow("letters after") << "12x"
                                   << "n-13.2" << 2 << false << Q_INT64_C(0);
    QTest::newRow("two minus") << "--5"
                               << "n-13.2" << 2 << false << Q_INT64_C(0);
    // One minus is allowed, at one end; two of them or one between digits make the entry invalid.
    QTest::newRow("minus both ends") << "-5-"
                                     << "n-13.2" << 2 << false << Q_INT64_C(0);
    QTest::newRow("minus inside") << "5-5"
                                  << "n-13.2" << 2 << false << Q_INT64_C(0);
    QTest::newRow("two points") << "1.2.3"
                                << "n-13.2" << 2 << false << Q_INT64_C(0);
    // An overflowed text has lost its digits, so it must be refused and not read as zero.
    QTest::newRow("overflow shown") << "#############"
                                    << "n-13.2" << 2 << false << Q_INT64_C(0);
    // A sign without digits is refused, but a lone dollar in the next row counts as an empty
    // amount.
    QTest::newRow("sign only") << "-"
                               << "n-13.2" << 2 << false << Q_INT64_C(0);
    QTest::newRow("dollar only") << "$"
                                 << "n$-13.2" << 2 << true << Q_INT64_C(0);
    QTest::newRow("unbalanced parenthesis") << "(5"
                                            << "n-13.2" << 2 << false << Q_INT64_C(0);
    // 21 digits are beyond a 64-bit number, even before scaling by 100, so the result must be
    // invalid and not wrapped round.
    QTest::newRow("too big") << "123456789012345678901"
                             << "n-13.2" << 2 << false << Q_INT64_C(0);
}

void TestPicture::parseNumber() {
    QFETCH(QString, typed);
    QFETCH(QString, picture);
    QFETCH(int, places);
    QFETCH(bool, valid);
    QFETCH(qint64, scaled);
    const Decimal d = Picture::parseNumber(typed, picture, places);
    QCOMPARE(d.isValid(), valid);
    // An invalid result has no value worth comparing, so the test ends with the check above.
    if (valid) {
        QCOMPARE(d.scaled(), scaled);
        // The result carries the places asked for, even when fewer or more decimals were typed.
        QCOMPARE(d.places(), places);
    }
}

void TestPicture::numberRoundTrip_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("places");
    for (const char *p : {"n$-13.2", "n-14.2", "n$-15.2b", "n13.2", "n-13.2~%~", "n9.2-",
                          "n$(11.2)", "n$-14.4", "n-6", "n_10", "n$-9.0", "n010"}) {
        const QString picture = QString::fromLatin1(p);
        // The places are the digit after the point: n$-14.4 gives 4, n-6 has no point and gives 0.
        // The values then have no more decimals than the picture shows, and nothing is lost by
        // rounding.
        const int point = picture.indexOf(u'.');
        const int places = point < 0 ? 0 : picture.mid(point + 1, 1).toInt();
        QTest::newRow(p) << picture << places;
    }
}

void TestPicture::numberRoundTrip() {
    QFETCH(QString, picture);
    QFETCH(int, places);
    // Scaled amounts: 99 is 0.99 with two places and 0.0099 with four. They cover zero, both signs
    // and the step to grouped digits.
    const qint64 values[] = {0, 1, -1, 5, 99, -100, 1234, 123456, -987654, 1000000};
    for (const qint64 scaled : values) {
        const Decimal d = Decimal::fromScaled(scaled, places);
        const QString shown = Picture::formatNumber(d, picture);
        // An overflow cannot be read back, so it is left out.
        if (shown.contains(u'#'))
            continue; // does not fit this picture
        const Decimal back = Picture::parseNumber(shown, picture, places);
        // Names both texts on failure, since the row name gives just the picture.
        QVERIFY2(back == d, qPrintable(shown + QStringLiteral(" came back as ") + back.toString()));
    }
}

// The number after d chooses the form, a 0 before it fills with zeros, and a sign after it
// replaces the separator.
void TestPicture::formatDate_data() {
    QTest::addColumn<qint32>("day");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    const qint32 march1 = day(2024, 3, 1);
    const qint32 october31 = day(2024, 10, 31);
    // The month has no filling but the day does, so a single-digit month gives 3/01/24.
    QTest::newRow("d1") << march1 << "d1"
                        << "3/01/24";
    QTest::newRow("D1") << march1 << "D1"
                        << "3/01/24";
    QTest::newRow("@d1") << march1 << "@d1"
                         << "3/01/24";
    QTest::newRow("d1 October") << october31 << "d1"
                                << "10/31/24";
    QTest::newRow("d2") << march1 << "d2"
                        << "3/01/2024";
    QTest::newRow("@D2") << march1 << "@D2"
                         << "3/01/2024";
    // The 0 reaches the first part of the date, the month: 3 becomes 03.
    QTest::newRow("d02 zero fill") << march1 << "d02"
                                   << "03/01/2024";
    QTest::newRow("d2- separator") << march1 << "d2-"
                                   << "3-01-2024";
    QTest::newRow("d2. separator") << march1 << "d2."
                                   << "3.01.2024";
    QTest::newRow("d2b") << march1 << "d2b"
                         << "3/01/2024";
    QTest::newRow("d3") << march1 << "d3"
                        << "Mar 01, 2024";
    QTest::newRow("d4") << march1 << "d4"
                        << "March 1, 2024";
    QTest::newRow("d4 October") << october31 << "d4"
                                << "October 31, 2024";
    // In the form with the month's name it is the day that gets filled.
    QTest::newRow("d04") << march1 << "d04"
                         << "March 01, 2024";
    // Day first: 1/03/2024 is still 1 March.
    QTest::newRow("d6") << march1 << "d6"
                        << "1/03/2024";
    QTest::newRow("d8") << march1 << "d8"
                        << "01 Mar 2024";
    QTest::newRow("d10") << march1 << "d10"
                         << "2024/03/01";
    QTest::newRow("d12") << march1 << "d12"
                         << "20240301";
    // Month and year alone, so the day cannot be read back from d13 and d14.
    QTest::newRow("d13") << march1 << "d13"
                         << "3/24";
    QTest::newRow("d14") << march1 << "d14"
                         << "3/2024";
    QTest::newRow("d14 October") << october31 << "d14"
                                 << "10/2024";
    // The lowest day shown as a date. The rows for 3, 0 and -7 fall below it and give an empty
    // text, with or without b.
    QTest::newRow("lower bound") << 4 << "d2"
                                 << "1/01/1801";
    // Two digits of the year are cut from 1900 as 00, which tells nothing of the century.
    QTest::newRow("1900 d1") << day(1900, 2, 28) << "d1"
                             << "2/28/00";
    QTest::newRow("zero") << 0 << "d2"
                          << "";
    QTest::newRow("zero d2b") << 0 << "d2b"
                              << "";
    QTest::newRow("before the calendar") << 3 << "d2"
                                         << "";
    QTest::newRow("negative") << -7 << "d1"
                              << "";
}

void TestPicture::formatDate() {
    // This local has the name of the helper above and hides it, so the helper cannot be called in
    // this method.
    QFETCH(qint32, day);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(Picture::formatDate(day, picture), expected);
}

// Three kinds of answer: a day number, 0 for blank text, and -1 for text that is no valid date.
void TestPicture::parseDate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qint32>("expected");
    const qint32 march1 = day(2024, 3, 1);
    QTest::newRow("d1 shown") << "3/01/24"
                              << "d1" << march1;
    QTest::newRow("d1 m/d/yy") << "3/1/24"
                               << "d1" << march1;
    // The picture sets the order of the parts and not their length: d1 takes a year of four digits
    // and d2 one of two.
    QTest::newRow("d1 four-digit year") << "3/1/2024"
                                        << "d1" << march1;
    QTest::newRow("d1 zero filled") << "03/01/24"
                                    << "D1" << march1;
    // Without separators the digits are split by position, month, day, year: 03, 01 and 24.
    QTest::newRow("d1 digits only") << "030124"
                                    << "d1" << march1;
    // A single digit is a short year, completed near the reference year 2024, so 4 is 2004.
    QTest::newRow("d1 one-digit year") << "3/1/4"
                                       << "d1" << day(2004, 3, 1);
    QTest::newRow("d2 shown") << "3/01/2024"
                              << "d2" << march1;
    QTest::newRow("d2 m/d/yyyy") << "3/1/2024"
                                 << "@D2" << march1;
    QTest::newRow("d2 two-digit year") << "3/1/24"
                                       << "d2" << march1;
    QTest::newRow("d2 dashes") << "3-1-2024"
                               << "d2" << march1;
    QTest::newRow("d2 points") << "3.1.2024"
                               << "d2" << march1;
    QTest::newRow("d2 blanks around") << "  3/1/2024 "
                                      << "d2" << march1;
    QTest::newRow("d2 digits only") << "03012024"
                                    << "d2" << march1;
    // A month's name is understood under a numeric picture too.
    QTest::newRow("d2 month name") << "March 1, 2024"
                                   << "d2" << march1;
    // The name settles which part is the month, so the day may stand before it.
    QTest::newRow("d2 day first with name") << "1 mar 2024"
                                            << "d2" << march1;
    QTest::newRow("d4 shown") << "March 1, 2024"
                              << "d4" << march1;
    QTest::newRow("d4 numbers") << "3/1/2024"
                                << "d4" << march1;
    // Under d2 the same text would be 3 January; the day-first picture makes it 1 March.
    QTest::newRow("d6 day first") << "1/3/2024"
                                  << "d6" << march1;
    QTest::newRow("d10 year first") << "2024/03/01"
                                    << "d10" << march1;
    QTest::newRow("d12") << "20240301"
                         << "d12" << march1;
    // No day is typed, so the first of the month is taken.
    QTest::newRow("d13") << "3/24"
                         << "d13" << march1;
    QTest::newRow("d14") << "10/2024"
                         << "d14" << day(2024, 10, 1);
    QTest::newRow("leap day 2024") << "2/29/2024"
                                   << "d2" << day(2024, 2, 29);
    QTest::newRow("leap day 2000") << "2/29/2000"
                                   << "d2" << day(2000, 2, 29);
    // 1900 divides by 100 but not by 400 and has no leap day; 2000 divides by 400 and has one.
    QTest::newRow("no leap day 1900") << "2/29/1900"
                                      << "d2" << -1;
    QTest::newRow("no leap day 2023") << "2/29/2023"
                                      << "d2" << -1;
    QTest::newRow("30 February") << "2/30/2024"
                                 << "d2" << -1;
    QTest::newRow("month 13") << "13/01/2024"
                              << "d2" << -1;
    QTest::newRow("month 0") << "0/01/2024"
                             << "d2" << -1;
    QTest::newRow("day 0") << "1/0/2024"
                           << "d2" << -1;
    QTest::newRow("lower bound") << "1/1/1801"
                                 << "d2" << 4;
    // One day before 1 January 1801 is refused, although it is a real date.
    QTest::newRow("before lower bound") << "12/31/1800"
                                        << "d2" << -1;
    QTest::newRow("three-digit year") << "1/1/999"
                                      << "d2" << -1;
    QTest::newRow("five-digit year") << "1/1/20240"
                                     << "d2" << -1;
    QTest::newRow("missing year") << "3/1"
                                  << "d2" << -1;
    // The whole text must be used up; a fourth part is not ignored.
    QTest::newRow("too many parts") << "3/1/2024/5"
                                    << "d2" << -1;
    QTest::newRow("garbage") << "abc"
                             << "d2" << -1;
    QTest::newRow("unknown month") << "Foo 1, 2024"
                                   << "d4" << -1;
    QTest::newRow("two month names") << "March May 1 2024"
                                     << "d4" << -1;
    QTest::newRow("strange character") << "3/1/2024!"
                                       << "d2" << -1;
    // Blank means no date and is a valid entry, so it gives 0 and not -1.
    QTest::newRow("blank") << ""
                           << "d2" << 0;
    QTest::newRow("blanks") << "    "
                            << "d1" << 0;
}

void TestPicture::parseDate() {
    QFETCH(QString, typed);
    QFETCH(QString, picture);
    QFETCH(qint32, expected);
    // The reference year is passed in, so the reading of two-digit years does not change with the
    // day the test is run.
    QCOMPARE(Picture::parseDate(typed, picture, 2024), expected);
}

// Pictures without a day are left out, as their text cannot lead back to the same day.
void TestPicture::dateRoundTrip_data() {
    QTest::addColumn<QString>("picture");
    for (const char *p : {"d1", "d2", "d02", "d3", "d4", "d5", "d6", "d8", "d9", "d10", "d11",
                          "d12", "d2-", "d2_", "d2`"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestPicture::dateRoundTrip() {
    QFETCH(QString, picture);
    // Shows 1 January 1801 and looks for the full year in it, so the list of pictures needs no
    // extra column for this.
    const bool twoDigitYear = !Picture::formatDate(4, picture).contains(QStringLiteral("1801"));
    // Every 13th day from 1801 to 2200 and every day of the leap years 1900, 2000 and 2024.
    QList<qint32> days;
    // Steps of 13 keep the run to some 11,000 days over the 400 years while landing on different
    // days of the month.
    for (qint32 d = 4; d <= day(2200, 12, 31); d += 13)
        days.append(d);
    for (const int year : {1900, 2000, 2024})
        for (qint32 d = day(year, 1, 1); d <= day(year, 12, 31); ++d)
            days.append(d);
    for (const qint32 d : days) {
        const int year = DateTime::toDate(d).year();
        // The window around 2024 runs from 1944 to 2043, exactly a hundred years, so each
        // two-digit year has one meaning in it. A day in 1930 would come back as 2030.
        if (twoDigitYear && (year < 1944 || year > 2043))
            continue; // outside the two-digit window around 2024
        const QString shown = Picture::formatDate(d, picture);
        const qint32 back = Picture::parseDate(shown, picture, 2024);
        // The message is built on a mismatch alone and shows the day, its text and what was read,
        // none of which the row name tells.
        if (back != d)
            QFAIL(qPrintable(QStringLiteral("day %1 shown as \"%2\" came back as %3")
                                 .arg(d)
                                 .arg(shown)
                                 .arg(back)));
    }
}

// A time of 1 is midnight, 0 is no time, and 8640000, that is 24 × 60 × 60 × 100, is the last
// hundredth of the day.
void TestPicture::formatTime_data() {
    QTest::addColumn<qint32>("time");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // The hour fills two places with a blank in front, so all t3 texts are seven characters long.
    QTest::newRow("t3 afternoon") << clock(14, 5) << "t3"
                                  << " 2:05PM";
    QTest::newRow("T3 upper") << clock(14, 5) << "T3"
                              << " 2:05PM";
    QTest::newRow("@t3") << clock(14, 5) << "@t3"
                         << " 2:05PM";
    QTest::newRow("t3 morning") << clock(9, 5) << "t3"
                                << " 9:05AM";
    QTest::newRow("t3 midnight") << 1 << "t3"
                                 << "12:00AM";
    // The hour after midnight is shown as 12, not 0.
    QTest::newRow("t3 half past midnight") << clock(0, 30) << "t3"
                                           << "12:30AM";
    QTest::newRow("t3 noon") << clock(12, 0) << "t3"
                             << "12:00PM";
    // Seconds and hundredths are cut and not rounded, or this time would turn into midnight.
    QTest::newRow("t3 evening") << clock(23, 59, 59, 99) << "t3"
                                << "11:59PM";
    QTest::newRow("t3 ten") << clock(10, 0) << "t3"
                            << "10:00AM";
    QTest::newRow("t03 zero fill") << clock(9, 5) << "t03"
                                   << "09:05AM";
    // This form has a blank before PM and none before a single-digit hour.
    QTest::newRow("t7") << clock(14, 5) << "t7"
                        << "2:05 PM";
    QTest::newRow("t7 morning") << clock(9, 41) << "t7"
                                << "9:41 AM";
    QTest::newRow("t7b") << clock(11, 0) << "t7b"
                         << "11:00 AM";
    QTest::newRow("t1") << clock(14, 5) << "t1"
                        << "14:05";
    // The 24-hour form fills the hour with a zero without being asked to.
    QTest::newRow("t1 morning") << clock(9, 5) << "t1"
                                << "09:05";
    QTest::newRow("t1 midnight") << 1 << "t1"
                                 << "00:00";
    QTest::newRow("t2") << clock(9, 5) << "t2"
                        << "0905";
    QTest::newRow("t4") << clock(14, 5, 30) << "t4"
                        << "14:05:30";
    // The highest valid time; one more, in the last row, is out of range and gives an empty text.
    QTest::newRow("t4 last hundredth") << 8640000 << "t4"
                                       << "23:59:59";
    QTest::newRow("t4 hundredths cut") << clock(14, 5, 30, 99) << "t4"
                                       << "14:05:30";
    QTest::newRow("t5") << clock(14, 5, 30) << "t5"
                        << "140530";
    QTest::newRow("t6") << clock(14, 5, 30) << "t6"
                        << " 2:05:30PM";
    QTest::newRow("t8") << clock(14, 5, 30) << "t8"
                        << "2:05:30 PM";
    QTest::newRow("zero") << 0 << "t3"
                          << "";
    QTest::newRow("zero t7b") << 0 << "t7b"
                              << "";
    QTest::newRow("out of range") << 8640001 << "t1"
                                  << "";
}

void TestPicture::formatTime() {
    QFETCH(qint32, time);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(Picture::formatTime(time, picture), expected);
}

// Answers as for dates: a time, 0 for blank text, -1 for text that is refused.
void TestPicture::parseTime_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qint32>("expected");
    QTest::newRow("t3 shown") << " 2:05PM"
                              << "t3" << clock(14, 5);
    QTest::newRow("t3 lower case") << "2:05pm"
                                   << "t3" << clock(14, 5);
    QTest::newRow("t3 blank before") << "2:05 PM"
                                     << "t3" << clock(14, 5);
    QTest::newRow("t3 short suffix") << "2:05p"
                                     << "t3" << clock(14, 5);
    // The minutes may be left out, and p alone is enough for PM.
    QTest::newRow("t3 hour only") << "2p"
                                  << "t3" << clock(14, 0);
    QTest::newRow("t3 morning") << "9:05AM"
                                << "t3" << clock(9, 5);
    // Midnight has to come back as 1. A 0 would turn a typed midnight into no time.
    QTest::newRow("t3 midnight") << "12:00AM"
                                 << "t3" << 1;
    QTest::newRow("t3 after midnight") << "12:30am"
                                       << "t3" << clock(0, 30);
    QTest::newRow("t3 noon") << "12:00PM"
                             << "T3" << clock(12, 0);
    // Without AM or PM the hour is taken on the 24-hour clock, even under a 12-hour picture.
    QTest::newRow("t3 24-hour typed") << "14:05"
                                      << "t3" << clock(14, 5);
    QTest::newRow("t7 shown") << "2:05 PM"
                              << "t7" << clock(14, 5);
    QTest::newRow("t1 shown") << "14:05"
                              << "t1" << clock(14, 5);
    QTest::newRow("t1 one-digit hour") << "9:05"
                                       << "t1" << clock(9, 5);
    QTest::newRow("t1 midnight") << "0:00"
                                 << "t1" << 1;
    QTest::newRow("t1 digits") << "1405"
                               << "t1" << clock(14, 5);
    // Of digits alone the last two are the minutes, so 905 is 9:05. Two digits or fewer are an
    // hour, as the next row shows.
    QTest::newRow("t1 three digits") << "905"
                                     << "t1" << clock(9, 5);
    QTest::newRow("t1 hour") << "14"
                             << "t1" << clock(14, 0);
    QTest::newRow("t4 shown") << "14:05:30"
                              << "t4" << clock(14, 5, 30);
    QTest::newRow("t4 hundredths") << "14:05:30.25"
                                   << "t4" << clock(14, 5, 30, 25);
    // One digit after the point is tenths: .5 is 50 hundredths, not 5.
    QTest::newRow("t4 tenths") << "14:05:30.5"
                               << "t4" << clock(14, 5, 30, 50);
    QTest::newRow("t4 digits") << "140530"
                               << "t4" << clock(14, 5, 30);
    // 23:59:59.99 is hundredth 8,639,999 counted from 0, and 8640000 counted from 1.
    QTest::newRow("t4 last") << "23:59:59.99"
                             << "t4" << 8640000;
    QTest::newRow("blank") << ""
                           << "t3" << 0;
    QTest::newRow("blanks") << "   "
                            << "t7" << 0;
    // The end of the day cannot be written as hour 24; it is neither a time nor taken as midnight.
    QTest::newRow("24:00") << "24:00"
                           << "t1" << -1;
    QTest::newRow("minute 60") << "14:60"
                               << "t1" << -1;
    QTest::newRow("second 60") << "14:05:60"
                               << "t4" << -1;
    // With AM or PM the hour must be 1 to 12, so both 13:00PM and 0:30AM are refused.
    QTest::newRow("13 PM") << "13:00PM"
                           << "t3" << -1;
    QTest::newRow("0 AM") << "0:30AM"
                          << "t3" << -1;
    QTest::newRow("suffix only") << "PM"
                                 << "t3" << -1;
    QTest::newRow("garbage") << "abc"
                             << "t1" << -1;
    QTest::newRow("too many parts") << "1:2:3:4"
                                    << "t4" << -1;
    // A separator promises another part, so the missing minutes make the text invalid, unlike 14
    // alone.
    QTest::newRow("empty minutes") << "14:"
                                   << "t1" << -1;
    QTest::newRow("three-digit minutes") << "14:005"
                                         << "t1" << -1;
    // Seven digits could be split in more than one way, so they are refused.
    QTest::newRow("seven digits") << "1405300"
                                  << "t4" << -1;
    QTest::newRow("negative") << "-1:00"
                              << "t1" << -1;
}

void TestPicture::parseTime() {
    QFETCH(QString, typed);
    QFETCH(QString, picture);
    QFETCH(qint32, expected);
    QCOMPARE(Picture::parseTime(typed, picture), expected);
}

void TestPicture::timeRoundTrip_data() {
    // Tells for each picture whether it shows seconds, which decides what the test below may
    // expect back.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("seconds");
    QTest::newRow("t1") << "t1" << false;
    QTest::newRow("t2") << "t2" << false;
    QTest::newRow("t3") << "t3" << false;
    QTest::newRow("t03") << "t03" << false;
    QTest::newRow("t7") << "t7" << false;
    QTest::newRow("t4") << "t4" << true;
    QTest::newRow("t5") << "t5" << true;
    QTest::newRow("t6") << "t6" << true;
    QTest::newRow("t8") << "t8" << true;
}

void TestPicture::timeRoundTrip() {
    QFETCH(QString, picture);
    QFETCH(bool, seconds);
    // Tries all 1440 minutes of the day, from midnight to 23:59.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        // Seconds vary with the minute, so 14:05 is tried as 14:05:05. Pictures without seconds
        // get 0, because anything else would be lost in the text.
        const int second = seconds ? minute % 60 : 0;
        const qint32 t = clock(minute / 60, minute % 60, second);
        const QString shown = Picture::formatTime(t, picture);
        QCOMPARE(Picture::parseTime(shown, picture), t);
    }
}

// Decimal values are held as scaled whole numbers: -123456 with two places is -1,234.56. The
// storage type travels as an int, since that is a type Qt Test's table can hold without being
// registered.
void TestPicture::formatValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("storage");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("shown");
    using VT = Picture::ValueType;
    QTest::newRow("decimal picture")
        << QVariant(qint64(-123456)) << int(VT::Decimal) << 2 << "n-13.2"
        << "    -1,234.56";
    // Without a picture the places alone set the form: no filling and no grouping.
    QTest::newRow("decimal plain") << QVariant(qint64(150)) << int(VT::Decimal) << 2 << ""
                                   << "1.50";
    // The value has four places and the picture two, so 12345 is 1.2345 and is shown as 1.23.
    QTest::newRow("four places") << QVariant(qint64(12345)) << int(VT::Decimal) << 4 << "n9.2"
                                 << "     1.23";
    QTest::newRow("blank when zero") << QVariant(qint64(0)) << int(VT::Decimal) << 2 << "n-13.2b"
                                     << "";
    // An empty variant stands for an amount that could not be held, and is shown like an overflow.
    QTest::newRow("out of range") << QVariant() << int(VT::Decimal) << 2 << "n6.2"
                                  << "######";
    QTest::newRow("leading @") << QVariant(qint64(150000)) << int(VT::Decimal) << 2 << "@n$-15.2"
                               << "      $1,500.00";
    // A number picture has no effect on text; s10, in the next row, cuts it to ten characters.
    QTest::newRow("text ignores picture") << QVariant("AB-1") << int(VT::Text) << 0 << "n5"
                                          << "AB-1";
    QTest::newRow("text cut") << QVariant("Hand Tools Ltd") << int(VT::Text) << 0 << "s10"
                              << "Hand Tools";
    // The length is an upper limit: shorter text is not filled up to ten.
    QTest::newRow("text shorter") << QVariant("Saws") << int(VT::Text) << 0 << "@s10"
                                  << "Saws";
    QTest::newRow("integer plain") << QVariant(1234) << int(VT::Integer) << 0 << ""
                                   << "1234";
    QTest::newRow("integer picture") << QVariant(1234) << int(VT::Integer) << 0 << "n6"
                                     << " 1,234";
    // A date is stored as a plain integer, so the picture alone makes it a date; the time in the
    // last row works the same way.
    QTest::newRow("date") << QVariant(day(2024, 3, 1)) << int(VT::Integer) << 0 << "@D2"
                          << "3/01/2024";
    QTest::newRow("no date") << QVariant(0) << int(VT::Integer) << 0 << "d2"
                             << "";
    QTest::newRow("time") << QVariant(clock(14, 5)) << int(VT::Integer) << 0 << "t7"
                          << "2:05 PM";
}

void TestPicture::formatValue() {
    QFETCH(QVariant, value);
    QFETCH(int, storage);
    QFETCH(int, places);
    QFETCH(QString, picture);
    QFETCH(QString, shown);
    // Braces are used because the type is a pair of storage and places, rebuilt here from the two
    // int columns.
    const Picture::ValueType type{Picture::ValueType::Storage(storage), places};
    QCOMPARE(Picture::formatValue(value, type, picture), shown);
}

QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"
