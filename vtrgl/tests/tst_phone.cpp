// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/phone.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Adds a company record with `areaCode` through the fixture's own context.
void addCompany(TempData &data, Long number, const QString &areaCode) {
    // This is the fixture's context, not the ThreadContext a test makes for itself, so adding a
    // company here leaves the buffer of the thread under test untouched.
    auto &def = data.context().file<Defaults>();
    // Opened just for this call and closed again below, so the helper can be called several times
    // in one test.
    if (!def.isOpen())
        QCOMPARE(def.open(), Condition::Ok);
    // Successive calls share one buffer, so it is cleared before the two fields are set; otherwise
    // values of the company added before could be carried into this record.
    def.clear();
    def.rec().CompanyNum = number;
    def.rec().DEFAREACODE = areaCode;
    // The add must succeed here, as the tests count on the order in which companies were added.
    QCOMPARE(def.add(), Condition::Ok);
    def.close();
}

} // namespace

// Tests the phone rule at two levels. formatPhoneNumber and isUsableAreaCode are pure functions
// run over tables; FORMATPHONE is run against a temporary data folder, where the area code comes
// from the company in the thread's Defaults buffer. Each database test builds its own TempData, so
// no test relies on companies another one stored.
class TstPhone : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data and runs the test once per
    // row, so the two names must change together.
    void format_data();
    void format();
    void formattingTwiceChangesNothing_data();
    void formattingTwiceChangesNothing();
    void usableAreaCodes_data();
    void usableAreaCodes();
    void responseFollowsTheRule_data();
    void responseFollowsTheRule();
    void areaCodeOfTheLoadedCompany();
    void firstCompanyLoadedWhenNoneIs();
    void noCompanyGivesBlankAreaCode();
};

// The rows follow one path: the text is cut to 13 characters, ASCII letters and digits are kept,
// one leading 1 is dropped, and then 7 characters take the area code, 10 bring their own, and
// other lengths are refused. The rows near the end cover area codes that need handling before the
// 1 is dropped.
void TstPhone::format_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QString>("expected"); // blank: refused unless typed is blank

    // Without the dash 5551234 remains, seven characters, so 303 is put in front.
    QTest::newRow("seven digits take the area code") << "555-1234"
                                                     << "303"
                                                     << "(303)555-1234";
    // Thirteen characters, so nothing is cut; 18005551234 loses its 1 and the remaining ten carry
    // their own area code, so 303 is not used.
    QTest::newRow("leading 1 dropped") << "1800-555-1234"
                                       << "303"
                                       << "(800)555-1234";
    QTest::newRow("dots") << "800.555.1234"
                          << "303"
                          << "(800)555-1234";
    // Also exactly 13 characters: 1800FLOWERS loses the 1, and 800FLOWERS is split 3, 3 and 4 like
    // digits.
    QTest::newRow("letters kept in upper case") << "1-800-flowers"
                                                << "303"
                                                << "(800)FLO-WERS";
    QTest::newRow("already formatted") << "(800)555-1234"
                                       << "303"
                                       << "(800)555-1234";
    // 11234567 becomes 1234567. Dropping the second 1 too would leave six characters and refuse a
    // good local number.
    QTest::newRow("only one 1 dropped") << "1-123-4567"
                                        << "303"
                                        << "(303)123-4567";
    // The cut leaves 1-800-555-123, that is 1800555123; without its 1 it has nine characters, and
    // nine is refused.
    QTest::newRow("14 characters cut to 13 first") << "1-800-555-1234"
                                                   << "303"
                                                   << "";
    // The last digit is cut off here as well, which leaves 800555123, nine characters.
    QTest::newRow("a blank makes it 14 characters") << "(800) 555-1234"
                                                    << "303"
                                                    << "";
    QTest::newRow("too short") << "555-12"
                               << "303"
                               << "";
    QTest::newRow("eleven digits") << "2345678901234"
                                   << "303"
                                   << "";
    // The text is not blank, yet no character survives. That counts as refused, unlike blank
    // input, which is accepted.
    QTest::newRow("nothing kept") << "--()--"
                                  << "303"
                                  << "";
    QTest::newRow("blank area code kept as blanks") << "555-1234"
                                                    << ""
                                                    << "(   )555-1234";
    // Padding goes on the right, so the parentheses always hold three characters and the result
    // stays 13 long.
    QTest::newRow("short area code padded") << "555-1234"
                                            << "3"
                                            << "(3  )555-1234";
    // The escape takes exactly four hex digits, so the text is 555-12, an accented e, then 34. The
    // letter goes and seven digits are left.
    QTest::newRow("non-ASCII letters dropped") << "555-12\u00e934"
                                               << "303"
                                               << "(303)555-1234";
    // No area code begins with 1: after its one 1 is dropped the number would lose another.
    QTest::newRow("area code beginning with 1") << "11234567890"
                                                << "303"
                                                << "";
    QTest::newRow("written with an area code of 1") << "(123)456-7890"
                                                    << "303"
                                                    << "";
    // The company's own area code, whatever it holds, stands before a 7-character number.
    QTest::newRow("own short area code") << "(30 )555-1212"
                                         << "30"
                                         << "(30 )555-1212";
    // Here the own area code has to be recognised before the leading 1 is dropped, or AB1234567
    // would be left and refused.
    QTest::newRow("own area code beginning with 1") << "(1AB)123-4567"
                                                    << "1AB"
                                                    << "(1AB)123-4567";
    // The blank area code leaves just 1234567. If its 1 were dropped as a long-distance prefix,
    // six characters would remain.
    QTest::newRow("own blank area code") << "(   )123-4567"
                                         << ""
                                         << "(   )123-4567";
    // Same shape as the row with 30, but 31 is not the company's area code, so the nine characters
    // are refused.
    QTest::newRow("another short area code") << "(31 )555-1212"
                                             << "30"
                                             << "";
}

// Inputs for the idempotence check: plain, prefixed, refused and blank ones, plus already
// formatted numbers whose area code is short, blank or begins with 1.
void TstPhone::formattingTwiceChangesNothing_data() {
    QTest::addColumn<QString>("typed");
    for (const char *typed :
         {"555-1234", "1-123-4567", "123-4567", "5551234", "1-800-flowers", "800.555.1234",
          "(800)555-1234", "2345678901", "11234567890", "1234567890", "(30 )555-1212",
          "(1AB)555-1212", "(   )555-1212", "(   )123-4567", "555-12", "   ", "(0  )555-1234",
          "12345678", "0005551234"})
        QTest::newRow(typed) << QString::fromLatin1(typed);
}

// Formats each text under each area code, then formats the result again with the same code. A
// stored number passes through the formatter whenever it is entered again, so the second pass must
// not alter or refuse it. Refused text gives blank, which must stay blank.
void TstPhone::formattingTwiceChangesNothing() {
    QFETCH(QString, typed);
    // Every area code the defaults accept, and some a record may hold from before.
    QStringList areaCodes{"30", "1AB", "", "   ", "abc", "0", "3-0", "1", "100"};
    for (int code = 0; code < 1000; ++code) {
        // Padded to three digits, so 7 is tried as 007.
        const QString text = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
        if (isUsableAreaCode(text))
            areaCodes << text;
    }
    // Nine codes are listed by hand; of the thousand numbers, the hundred from 100 to 199 are
    // dropped for their leading 1. The count stops the loop below from running over a shortened
    // list unnoticed.
    QCOMPARE(areaCodes.size(), 9 + 900);
    for (const QString &areaCode : std::as_const(areaCodes)) {
        const QString once = formatPhoneNumber(typed, areaCode);
        // Put on both sides of the comparison so that a failure message tells which area code was
        // in use.
        const QString label = areaCode + QStringLiteral(": ");
        QCOMPARE(label + formatPhoneNumber(once, areaCode), label + once);
    }
}

// The rule shown by the rows is exactly three ASCII digits, the first not 1; a leading 0 is
// allowed.
void TstPhone::usableAreaCodes_data() {
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<bool>("usable");

    QTest::newRow("303") << "303" << true;
    QTest::newRow("leading 0") << "030" << true;
    QTest::newRow("leading 1") << "130" << false;
    QTest::newRow("two digits") << "30" << false;
    QTest::newRow("two digits and a blank") << "30 " << false;
    QTest::newRow("blank inside") << "3 3" << false;
    QTest::newRow("letters") << "1AB" << false;
    QTest::newRow("letter O for zero") << "3O3" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("empty") << "" << false;
    // These are digits to Unicode, so a test by character class would accept them; they must be
    // refused.
    QTest::newRow("Arabic-Indic digits") << "\u0663\u0660\u0663" << false;
}

void TstPhone::usableAreaCodes() {
    QFETCH(QString, areaCode);
    QFETCH(bool, usable);
    QCOMPARE(isUsableAreaCode(areaCode), usable);
}

void TstPhone::format() {
    QFETCH(QString, typed);
    QFETCH(QString, areaCode);
    QFETCH(QString, expected);
    bool accepted = false;
    QCOMPARE(formatPhoneNumber(typed, areaCode, &accepted), expected);
    // No row types blank text, so a blank expectation means refusal here and the flag has to be
    // false for it.
    QCOMPARE(accepted, !expected.isEmpty());
}

// Response 1 stands for accepted and 2 for refused. Blank text comes back blank with 1, so the
// response is what tells it from a refused number, which comes back blank with 2.
void TstPhone::responseFollowsTheRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("response");

    QTest::newRow("ten digits") << "800 555 1234"
                                << "(800)555-1234" << 1;
    QTest::newRow("blank") << "   "
                           << "" << 1;
    QTest::newRow("empty") << ""
                           << "" << 1;
    QTest::newRow("refused") << "555-12"
                             << "" << 2;
}

void TstPhone::responseFollowsTheRule() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, response);
    TempData data;
    QVERIFY(data.ok());
    ThreadContext ctx(data.db());
    // Set to a value that is neither answer, so the 1 or 2 checked below must come from the call.
    ctx.GlobalResponse = 0;
    QCOMPARE(FORMATPHONE(ctx, typed), expected);
    QCOMPARE(ctx.GlobalResponse, response);
}

void TstPhone::areaCodeOfTheLoadedCompany() {
    TempData data;
    QVERIFY(data.ok());
    addCompany(data, 1, "303");
    addCompany(data, 2, "719");
    ThreadContext ctx(data.db());
    {
        // The use ends with this block, before any formatting. The area code is then taken from
        // what the buffer still holds.
        FileUse use(ctx);
        use.use<Defaults>();
        QCOMPARE(GETCOMPANYDEFAULTS(ctx, 2), 0);
    }
    // The buffer's area code as it stands, even one the thread changed without saving.
    QCOMPARE(FORMATPHONE(ctx, "555-1234"), "(719)555-1234");
    // The file still has 719 for this company, so a blank result shows that the record is not read
    // again.
    ctx.file<Defaults>().rec().DEFAREACODE = "";
    QCOMPARE(FORMATPHONE(ctx, "555-1234"), "(   )555-1234");
}

// Company 5 is added before company 1 and its 303 is expected, so first means first added and not
// lowest number.
void TstPhone::firstCompanyLoadedWhenNoneIs() {
    TempData data;
    QVERIFY(data.ok());
    addCompany(data, 5, "303");
    addCompany(data, 1, "719");
    ThreadContext ctx(data.db());
    QCOMPARE(FORMATPHONE(ctx, "555-1234"), "(303)555-1234");
    QCOMPARE(ctx.GlobalResponse, 1);
    QCOMPARE(ctx.file<Defaults>().rec().CompanyNum, 5);
    // The call opened the file for itself and has to release it; the buffer keeps company 5 all
    // the same.
    QCOMPARE(ctx.used(Defaults::def()), 0);
    QVERIFY(!ctx.file<Defaults>().isOpen());
}

void TstPhone::noCompanyGivesBlankAreaCode() {
    TempData data;
    QVERIFY(data.ok());
    ThreadContext ctx(data.db());
    QCOMPARE(FORMATPHONE(ctx, "555-1234"), "(   )555-1234");
    // Having no company is no refusal: the number is accepted with three blanks as its area code.
    QCOMPARE(ctx.GlobalResponse, 1);
    QCOMPARE(ctx.used(Defaults::def()), 0);
    // A company being entered, not yet stored, keeps its own area code.
    ctx.file<Defaults>().rec().DEFAREACODE = "505";
    // The file is still empty. If the call cleared the buffer for want of a stored company, the
    // blank area code would come back instead of 505.
    QCOMPARE(FORMATPHONE(ctx, "555-1234"), "(505)555-1234");
}

QTEST_GUILESS_MAIN(TstPhone)
#include "tst_phone.moc"
