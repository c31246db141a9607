// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/picture.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Checks the price calculations for products and order lines: the default prices of the six
// classes, the choice of a price by code, the copying of a product into a line, the line total and
// the rounding used for display. The records are built in memory by the helpers below, handed to
// the pricing functions, and the results compared as text, so the number of decimal places counts
// as much as the value. Most tests run once for each row of a table filled by the method of the
// same name ending in _data.
Decimal price(const QString &text) {
    return Decimal::fromString(text, 4);
}

// The company's classes from parallel lists; classes not listed have no method.
DefaultsRecord companyClasses(const QStringList &methods, const QStringList &percents,
                              const QString &rounding) {
    // Classes beyond the end of the lists keep what a fresh record holds.
    DefaultsRecord def;
    // Pointers to members let the loop below reach the separately named fields by index. The order
    // is the rule here: index 0 must be class 1 in this array and in the one for the percentages,
    // or a method would be paired with another class's percentage.
    const std::array<Text<8> DefaultsRecord::*, priceClassCount> methodFields{
        &DefaultsRecord::PC1METHOD, &DefaultsRecord::PC2METHOD, &DefaultsRecord::PC3METHOD,
        &DefaultsRecord::PC4METHOD, &DefaultsRecord::PC5METHOD, &DefaultsRecord::PC6METHOD};
    const std::array<Dec9_4 DefaultsRecord::*, priceClassCount> percentFields{
        &DefaultsRecord::PRICECLASS1, &DefaultsRecord::PRICECLASS2, &DefaultsRecord::PRICECLASS3,
        &DefaultsRecord::PRICECLASS4, &DefaultsRecord::PRICECLASS5, &DefaultsRecord::PRICECLASS6};
    // The length of methods drives the loop, so percents must be at least as long, and neither may
    // go beyond priceClassCount because the arrays are indexed without a check.
    for (qsizetype i = 0; i < methods.size(); ++i) {
        def.*methodFields[std::size_t(i)] = methods.at(i);
        def.*percentFields[std::size_t(i)] = price(percents.at(i));
    }
    def.ROUNDPC = rounding;
    return def;
}

// A product whose every price tells where it came from.
ProductsRecord pricedProduct() {
    ProductsRecord prd;
    prd.PartNum = "P1";
    prd.Description = "Widget";
    prd.Group = "PARTS";
    // Cost and retail carry on the pattern of the class prices, 7 and 8 after 1 to 6, so no two
    // prices of the product are equal and a wrong choice shows in the result.
    prd.COST = price("7.0007");
    prd.MSRP = price("8.0008");
    prd.TRACKSERIAL = "YES";
    // The two tax flags differ so that a mix-up between them would be noticed.
    prd.SALESTAXABLE1 = 1;
    prd.SALESTAXABLE2 = 0;
    // Both %1 marks are replaced by the class number: class 3 gets 3.0003. classPriceField counts
    // classes from 1, not from 0.
    for (int k = 1; k <= priceClassCount; ++k)
        classPriceField(prd, k) = price(QStringLiteral("%1.000%1").arg(k));
    return prd;
}

} // namespace

// Qt Test calls the private slots in the order declared. A slot ending in _data is not a test
// itself; it fills the table for the slot it is named after, whose QFETCH lines then read the
// columns by name and type.
class TstPricing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultPrices_data();
    void defaultPrices();
    void setToDefaultRefusesWhatDoesNotFit();
    void priceByCode_data();
    void priceByCode();
    void productIntoLine_data();
    void productIntoLine();
    void extendedPrice_data();
    void extendedPrice();
    void displayRoundingKeepsStoredPrice_data();
    void displayRoundingKeepsStoredPrice();
};

void TstPricing::defaultPrices_data() {
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("percents");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("retail");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QStringList>("expected"); // all six classes

    // With cost 10 and retail 20 the classes give 10 x 1.24 = 12.4, 10 / 0.75 = 13.3333, 20 x 0.85
    // = 17, nothing, 10 / 0.5 = 20, and nothing. Class 4 has a percentage but no method, and class
    // 6 shows that method names are matched with their letter case.
    const QStringList mixedMethods{"MARKUP", "MARGIN", "DISCOUNT", "", "MARGIN", "markup"};
    const QStringList mixedPercents{"24", "25", "15", "10", "50", "10"};
    QTest::newRow("every method, cents")
        << mixedMethods << mixedPercents << "10"
        << "20"
        << "C" << QStringList{"12.4000", "13.3300", "17.0000", "0.0000", "20.0000", "0.0000"};
    // Only the rounding code differs from the row before: 12.4 becomes 12 and 13.3333 becomes 13,
    // while the result still carries four places.
    QTest::newRow("every method, whole units")
        << mixedMethods << mixedPercents << "10"
        << "20"
        << "D" << QStringList{"12.0000", "13.0000", "17.0000", "0.0000", "20.0000", "0.0000"};
    QTest::newRow("every method, four places")
        << mixedMethods << mixedPercents << "10"
        << "20"
        << "H" << QStringList{"12.4000", "13.3333", "17.0000", "0.0000", "20.0000", "0.0000"};
    QTest::newRow("unknown rounding keeps four places")
        << mixedMethods << mixedPercents << "10"
        << "20"
        << "d" << QStringList{"12.4000", "13.3333", "17.0000", "0.0000", "20.0000", "0.0000"};

    // Markup and margin reach the same price by different routes: 8 x 1.25 = 10 and 8 / 0.80 = 10.
    // The discount starts from retail instead of cost: 12.5 x 0.90 = 11.25.
    QTest::newRow("markup, margin and discount to ten")
        << QStringList{"MARKUP", "MARGIN", "DISCOUNT"} << QStringList{"25", "20", "10"} << "8"
        << "12.5"
        << "C" << QStringList{"10.0000", "10.0000", "11.2500", "0.0000", "0.0000", "0.0000"};
    // 10 / 0.70 is 14.285714..., which the next three rows round to 14.2857, 14.29 and 14.
    const QStringList margin30{"MARGIN"};
    QTest::newRow("margin 30, four places")
        << margin30 << QStringList{"30"} << "10"
        << "0"
        << "H" << QStringList{"14.2857", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"};
    QTest::newRow("margin 30, cents")
        << margin30 << QStringList{"30"} << "10"
        << "0"
        << "C" << QStringList{"14.2900", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"};
    QTest::newRow("margin 30, whole units")
        << margin30 << QStringList{"30"} << "10"
        << "0"
        << "D" << QStringList{"14.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"};

    // No share of any price is left for the cost: no price rather than a division by zero.
    QTest::newRow("margin of 100 % or more")
        << QStringList{"MARGIN", "MARGIN", "MARGIN", "MARGIN"}
        << QStringList{"100", "150", "99.9999", "-25"} << "10"
        << "20"
        << "H" << QStringList{"0.0000", "0.0000", "10000000.0000", "8.0000", "0.0000", "0.0000"};

    const QStringList halves{"MARKUP", "MARKUP", "DISCOUNT"};
    const QStringList halfPercents{"5", "0.05", "50"};
    // 10 x 1.05 = 10.5 goes up to 11 and 1 x 0.50 = 0.5 up to 1, but 10 x 1.0005 = 10.005 is below
    // the half and stays at 10.
    QTest::newRow("half units round away from zero")
        << halves << halfPercents << "10"
        << "1"
        << "D" << QStringList{"11.0000", "10.0000", "1.0000", "0.0000", "0.0000", "0.0000"};
    // The same percentages, now with the half at the third place: 10.005 becomes 10.01 and 0.01 x
    // 0.50 = 0.005 becomes 0.01.
    QTest::newRow("half cents round away from zero")
        << halves << halfPercents << "10"
        << "0.01"
        << "C" << QStringList{"10.5000", "10.0100", "0.0100", "0.0000", "0.0000", "0.0000"};
    // -10 x 1.05 = -10.5 becomes -11; rounding halves towards plus infinity would give -10.
    QTest::newRow("negative cost rounds away from zero")
        << QStringList{"MARKUP"} << QStringList{"5"} << "-10"
        << "0"
        << "D" << QStringList{"-11.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"};
    // 25 x 0.499998 = 12.49995: four places first give 12.5000, which then rounds up.
    QTest::newRow("stored to four places before the company's rounding")
        << QStringList{"DISCOUNT"} << QStringList{"50.0002"} << "0"
        << "25"
        << "D" << QStringList{"13.0000", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"};
    // 1.2345 x 1.333333 = 1.6459996 gives 1.6460. The margin divides by 0.666667, not by an exact
    // two thirds: 1.851749 gives 1.8517, where two thirds would give 1.85175 and so 1.8518.
    QTest::newRow("cost with more than four places of result")
        << QStringList{"MARKUP", "MARGIN"} << QStringList{"33.3333", "33.3333"} << "1.2345"
        << "0"
        << "H" << QStringList{"1.6460", "1.8517", "0.0000", "0.0000", "0.0000", "0.0000"};
    // P / 100 has 18 places from 822.3373 % up to 922.3372 %; adding 1 needs one place less.
    QTest::newRow("markups whose share has 18 places")
        << QStringList{"MARKUP", "MARKUP", "MARKUP", "MARKUP", "MARKUP"}
        << QStringList{"821", "822.3373", "900", "922.3372", "1000"} << "10"
        << "0"
        << "H" << QStringList{"92.1000", "92.2337", "100.0000", "102.2337", "110.0000", "0.0000"};
    // 1,999,999,998 has more digits than a price holds: no price, never a wrapped one.
    QTest::newRow("a price too large for the field")
        << QStringList{"MARKUP", "DISCOUNT"} << QStringList{"100", "50"} << "999999999"
        << "20"
        << "C" << QStringList{"", "10.0000", "0.0000", "0.0000", "0.0000", "0.0000"};
}

void TstPricing::defaultPrices() {
    QFETCH(QStringList, methods);
    QFETCH(QStringList, percents);
    QFETCH(QString, cost);
    QFETCH(QString, retail);
    QFETCH(QString, rounding);
    QFETCH(QStringList, expected);

    const DefaultsRecord def = companyClasses(methods, percents, rounding);
    ProductsRecord prd;
    prd.COST = price(cost);
    prd.MSRP = price(retail);

    // The function gets whole records but the product has just its cost and retail price set, the
    // two amounts the methods start from. All six results are compared as one list, so a class
    // without a method must come out as zero and can't be skipped.
    const std::array<Dec13_4, priceClassCount> defaults = CalcDefaultPrices(def, prd);
    QStringList got;
    for (const Dec13_4 &d : defaults)
        got << d.value().toString();
    QCOMPARE(got, expected);
}

void TstPricing::setToDefaultRefusesWhatDoesNotFit() {
    // Collects the messages raised during the test, so it has to exist before the first call that
    // may raise one.
    ScriptedAnswerer answers;
    // At a cost of 600,000,000 these markups give 1,200,000,000 for class 1, about 5.5 thousand
    // million for class 2 and about 600 thousand million for class 4. A field of 13 digits with 4
    // places ends at 999,999,999.9999. Class 3 is a discount on retail, 20 x 0.90 = 18, and fits.
    const DefaultsRecord def = companyClasses({"MARKUP", "MARKUP", "DISCOUNT", "MARKUP"},
                                              {"100", "822.3373", "10", "99999"}, "H");
    // Starting from recognisable prices makes a kept price (1.0001) easy to tell from one that was
    // set.
    ProductsRecord prd = pricedProduct();
    prd.COST = price("600000000");
    prd.MSRP = price("20");

    setPriceClassesToDefault(CalcDefaultPrices(def, prd), prd);

    // Classes 1, 2 and 4 do not fit 13 digits: they keep their prices; the others are set.
    QStringList classes;
    for (int k = 1; k <= priceClassCount; ++k) {
        // Validity is checked first: a refused price must leave the old one in the field, not an
        // invalid value.
        QVERIFY(classPriceField(prd, k).isValid());
        classes << classPriceField(prd, k).value().toString();
    }
    QCOMPARE(classes, (QStringList{"1.0001", "2.0002", "18.0000", "4.0004", "0.0000", "0.0000"}));
    // All refusals are gathered into one message, with "|" between the classes, instead of one
    // message for each class.
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(answers.last().text,
             QStringLiteral("The default price of price class 1 is too large to be stored; the "
                            "class keeps its price.|The default price of price class 2 is too "
                            "large to be stored; the class keeps its price.|The default price "
                            "of price class 4 is too large to be stored; the class keeps its "
                            "price."));

    // Prices that fit are all taken, without a message.
    prd.COST = price("10");
    // At cost 10 the same markups fit: class 2 becomes 10 x 9.223373 = 92.2337. The message count
    // below is still 1, which shows that this call added none.
    setPriceClassesToDefault(CalcDefaultPrices(def, prd), prd);
    QCOMPARE(classPriceField(prd, 2).value().toString(), QStringLiteral("92.2337"));
    QCOMPARE(answers.messages().size(), 1);
}

// Digits 1 to 6 choose a class and "C" the cost; each other code tried here falls back to the
// retail price.
void TstPricing::priceByCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    for (int k = 1; k <= priceClassCount; ++k)
        QTest::addRow("class %d", k) << QString::number(k) << QStringLiteral("%1.000%1").arg(k);
    QTest::newRow("cost") << "C"
                          << "7.0007";
    // Letter case matters: just the capital letter means cost.
    QTest::newRow("lower-case c is retail") << "c"
                                            << "8.0008";
    QTest::newRow("R is retail") << "R"
                                 << "8.0008";
    QTest::newRow("A is retail") << "A"
                                 << "8.0008";
    // 0 and 7 lie directly outside the range of classes on either side, so they catch a range
    // check that is off by one.
    QTest::newRow("0 is retail") << "0"
                                 << "8.0008";
    QTest::newRow("7 is retail") << "7"
                                 << "8.0008";
    QTest::newRow("blank is retail") << " "
                                     << "8.0008";
    QTest::newRow("empty is retail") << ""
                                     << "8.0008";
}

void TstPricing::priceByCode() {
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // The qualification is needed because inside this class the plain name finds the test slot of
    // the same name. The call to extendedPrice further down is qualified for the same reason.
    QCOMPARE(vtrgl::priceByCode(pricedProduct(), code).toString(), expected);
}

// The rows turn on whether the line was last priced for this product. If so, the price in the line
// is kept; if not, it is taken by the order's class and the part number is remembered.
void TstPricing::productIntoLine_data() {
    QTest::addColumn<QString>("linePart");
    QTest::addColumn<QString>("pricedPart"); // part number the line was last priced for
    QTest::addColumn<QString>("priceClass");
    QTest::addColumn<QString>("expectedPrice");
    QTest::addColumn<QString>("expectedPricedPart");

    QTest::newRow("new line takes the order's class") << "P1"
                                                      << ""
                                                      << "3"
                                                      << "3.0003"
                                                      << "P1";
    QTest::newRow("new line of a cost order") << "P1"
                                              << ""
                                              << "C"
                                              << "7.0007"
                                              << "P1";
    QTest::newRow("new line of a retail order") << "P1"
                                                << ""
                                                << "R"
                                                << "8.0008"
                                                << "P1";
    QTest::newRow("new line without a class") << "P1"
                                              << ""
                                              << ""
                                              << "8.0008"
                                              << "P1";
    QTest::newRow("same product keeps the typed price") << "P1"
                                                        << "P1"
                                                        << "3"
                                                        << "9.9900"
                                                        << "P1";
    // The remembered number stays "p1" as it was, because no new pricing took place.
    QTest::newRow("letter case alone is the same product") << "P1"
                                                           << "p1"
                                                           << "3"
                                                           << "9.9900"
                                                           << "p1";
    QTest::newRow("another product re-prices") << "P1"
                                               << "P0"
                                               << "2"
                                               << "2.0002"
                                               << "P1";
}

void TstPricing::productIntoLine() {
    QFETCH(QString, linePart);
    QFETCH(QString, pricedPart);
    QFETCH(QString, priceClass);
    QFETCH(QString, expectedPrice);
    QFETCH(QString, expectedPricedPart);

    OrderLineQueueEntry line;
    line.PARTNUM = linePart;
    line.PRICE = price("9.99"); // typed, or the old product's
    line.COST = price("1");
    // The product has no say over the quantity; the last check of the test makes sure that it is
    // still 4.00.
    line.QTY = Decimal::fromString(u"4", 2);
    // The call both reads and updates this string, so it gets a variable of its own beside the
    // fetched value.
    QString remembered = pricedPart;

    takeProductIntoLine(line, pricedProduct(), priceClass, remembered);

    QCOMPARE(line.PRICE.value().toString(), expectedPrice);
    QCOMPARE(remembered, expectedPricedPart);
    // The rest follows the product every time.
    QCOMPARE(line.COST.value().toString(), QStringLiteral("7.0007"));
    QCOMPARE(line.DESCRIPTION.str(), QStringLiteral("Widget"));
    QCOMPARE(line.GROUP.str(), QStringLiteral("PARTS"));
    QCOMPARE(line.TRACKSERIAL.str(), QStringLiteral("YES"));
    QCOMPARE(line.SALESTAXABLE1, Byte(1));
    QCOMPARE(line.SALESTAXABLE2, Byte(0));
    QCOMPARE(line.QTY.value().toString(), QStringLiteral("4.00"));
}

void TstPricing::extendedPrice_data() {
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("unitPrice");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fractional quantity") << "2.5"
                                         << "1.3333"
                                         << "3.33";
    QTest::newRow("half a cent rounds up") << "3"
                                           << "1.335"
                                           << "4.01";
    QTest::newRow("returned quantity") << "-3"
                                       << "1.335"
                                       << "-4.01";
    QTest::newRow("zero price") << "5"
                                << "0"
                                << "0.00";
}

void TstPricing::extendedPrice() {
    QFETCH(QString, qty);
    QFETCH(QString, unitPrice);
    QFETCH(QString, expected);

    OrderLineQueueEntry line;
    // Quantities have two places and unit prices four; the total is stored with two.
    line.QTY = Decimal::fromString(qty, 2);
    line.PRICE = price(unitPrice);
    line.TOTAL = vtrgl::extendedPrice(line.QTY, line.PRICE);
    QCOMPARE(line.TOTAL.value().toString(), expected);
}

// The leading spaces belong to the expected text, since the picture sets the full width. With four
// places the retail picture is one character wider than the one for a class price.
void TstPricing::displayRoundingKeepsStoredPrice_data() {
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<QString>("shownRetail");

    QTest::newRow("whole units") << "D"
                                 << "      $12"
                                 << "      $20";
    QTest::newRow("cents") << "C"
                           << "     $12.35"
                           << "     $19.99";
    QTest::newRow("four places") << "H"
                                 << "     $12.3456"
                                 << "      $19.9899";
}

void TstPricing::displayRoundingKeepsStoredPrice() {
    QFETCH(QString, rounding);
    QFETCH(QString, shownPrice);
    QFETCH(QString, shownRetail);

    ProductsRecord prd;
    prd.PRICECLASS2 = price("12.3456");
    prd.MSRP = price("19.9899");
    // Empty lists leave the classes without methods; this test needs the record for its rounding
    // code alone.
    const DefaultsRecord def = companyClasses({}, {}, rounding);

    // The flag given to pricePicture chooses between the picture for a class price (false) and the
    // one for retail (true).
    QCOMPARE(Picture::formatNumber(prd.PRICECLASS2, pricePicture(def.ROUNDPC.str(), false)),
             shownPrice);
    QCOMPARE(Picture::formatNumber(prd.MSRP, pricePicture(def.ROUNDPC.str(), true)), shownRetail);

    // A line priced from it takes the stored price, and its total is reckoned from all four
    // places: 3 x 12.3456 = 37.0368, not 3 x 12 or 3 x 12.35.
    OrderLineQueueEntry line;
    line.PARTNUM = "P2";
    line.QTY = Decimal::fromString(u"3", 2);
    // Nothing is remembered yet, so the line counts as new and takes the price of class 2.
    QString pricedPart;
    takeProductIntoLine(line, prd, u"2", pricedPart);
    line.TOTAL = vtrgl::extendedPrice(line.QTY, line.PRICE);
    QCOMPARE(line.PRICE.value().toString(), QStringLiteral("12.3456"));
    QCOMPARE(line.TOTAL.value().toString(), QStringLiteral("37.04"));
}

// Creates no application object, which is enough because no test here opens a window. The moc file
// has to be included after it since the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TstPricing)
#include "tst_pricing.moc"
