// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/text.h"

#include <QTest>

using namespace vtrgl;

// Checks how text is trimmed, compared, ordered and stored. Qt Test runs each function that has a
// "_data" partner once for each row of the table the partner fills, so a new case is usually just
// a new row. Text fields drop control characters, are cut to their capacity and lose trailing
// blanks; memos go through the same steps but keep those blanks. Comparisons disregard trailing
// blanks and, where asked, the case of ASCII letters only.
class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightTrimmed_data();
    void rightTrimmed();
    void sameText_data();
    void sameText();
    void keyOrderIgnoringCase_data();
    void keyOrderIgnoringCase();
    void textField_data();
    void textField();
    void textComparisonsIgnoreTrailingBlanks();
    void memo_data();
    void memo();
};

void TestText::rightTrimmed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks") << "   "
                            << "";
    QTest::newRow("trailing") << "abc  "
                              << "abc";
    QTest::newRow("leading kept") << "  abc  "
                                  << "  abc";
    QTest::newRow("inner kept") << "a b c "
                                << "a b c";
    // A tab at the end is not a blank here, so general white space trimming would fail this row.
    QTest::newRow("tab kept") << "abc\t"
                              << "abc\t";
}

void TestText::rightTrimmed() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The qualification is needed: inside the class the plain name finds the test slot, not the
    // library function.
    QCOMPARE(vtrgl::rightTrimmed(text), expected);
}

void TestText::sameText_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Each pair carries two answers, one for the exact comparison and one for the comparison that
    // ignores case.
    QTest::addColumn<bool>("sensitive");
    QTest::addColumn<bool>("insensitive");
    QTest::newRow("equal") << "Smith"
                           << "Smith" << true << true;
    QTest::newRow("trailing blanks") << "Smith   "
                                     << "Smith" << true << true;
    QTest::newRow("both padded") << "Smith "
                                 << "Smith      " << true << true;
    QTest::newRow("case") << "SMITH"
                          << "smith " << false << true;
    QTest::newRow("leading blank") << " Smith"
                                   << "Smith" << false << false;
    QTest::newRow("different") << "Smith"
                               << "Smyth" << false << false;
    QTest::newRow("prefix") << "Smith"
                            << "Smit" << false << false;
    QTest::newRow("blank and empty") << "  "
                                     << "" << true << true;
    QTest::newRow("ASCII letters fold") << "cafe"
                                        << "CAFE" << false << true;
    // "Caf" matches "CAF" once folded, but "é" and "É" stay different, so even the comparison
    // ignoring case says no.
    QTest::newRow("other letters do not") << "Café"
                                          << "CAFÉ" << false << false;
    QTest::newRow("only the ASCII ones") << "café"
                                         << "CAFé" << false << true;
}

void TestText::sameText() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, sensitive);
    QFETCH(bool, insensitive);
    QCOMPARE(vtrgl::sameText(a, b), sensitive);
    // Swapping the arguments shows that it makes no difference which side carries the padding or
    // the capitals.
    QCOMPARE(vtrgl::sameText(b, a), sensitive);
    QCOMPARE(vtrgl::sameText(a, b, Qt::CaseInsensitive), insensitive);
    // The separate function has to agree with sameText given Qt::CaseInsensitive, so both are held
    // to the same column.
    QCOMPARE(vtrgl::sameTextIgnoringCase(b, a), insensitive);
}

void TestText::keyOrderIgnoringCase_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("case alone") << "Net 30"
                                << "NET 30 " << 0;
    // Letters fold to lower case, as the keys fold them: "_" lies between "Z" and "a".
    QTest::newRow("underscore after letters") << "AB"
                                              << "a_" << 1;
    QTest::newRow("prefix first") << "Acme"
                                  << "acme tools" << -1;
    // The first three letters fold to the same text; "É" (U+00C9) and "é" (U+00E9) do not fold, so
    // the lower code point comes first.
    QTest::newRow("accented apart") << "CAFÉ"
                                    << "café" << -1;
    // The stores order UTF-8 bytes, that is code points: U+E000 lies below every character
    // beyond U+FFFF, although its UTF-16 unit lies above their surrogates.
    QTest::newRow("private use before an emoji") << QStringLiteral("\uE000") << "😀" << -1;
    QTest::newRow("replacement character before an emoji") << QStringLiteral("\uFFFD") << "😀" << -1;
    // "A" folds to "a", so the second character decides: U+1F600 is above U+E000, giving 1.
    // Comparing UTF-16 units would give the opposite, since 0xD83D is below 0xE000.
    QTest::newRow("folded, then by code point")
        << QStringLiteral("A😀") << QStringLiteral("a\uE000") << 1;
}

void TestText::keyOrderIgnoringCase() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // The result must be exactly -1, 0 or 1, not just any negative or positive number, and must
    // change sign when the arguments are swapped.
    QCOMPARE(vtrgl::compareIgnoringCase(a, b), order);
    QCOMPARE(vtrgl::compareIgnoringCase(b, a), -order);
}

void TestText::textField_data() {
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");
    // The padded form is the stored text filled with blanks up to the field's five units.
    QTest::addColumn<QString>("padded");
    QTest::newRow("longer is cut") << "abcdefg"
                                   << "abcde"
                                   << "abcde";
    QTest::newRow("exact") << "abcde"
                           << "abcde"
                           << "abcde";
    QTest::newRow("shorter") << "ab"
                             << "ab"
                             << "ab   ";
    QTest::newRow("trailing blanks dropped") << "ab   "
                                             << "ab"
                                             << "ab   ";
    // The cut leaves "abc  ", and only then are the blanks removed. Trimming before the cut would
    // leave two blanks in the stored text.
    QTest::newRow("cut then trimmed") << "abc   xyz"
                                      << "abc"
                                      << "abc  ";
    QTest::newRow("blank") << "     "
                           << ""
                           << "     ";
    // QStringLiteral keeps the whole text, whereas a plain C string would end at the null
    // character.
    QTest::newRow("control characters dropped") << QStringLiteral("a\u0000b\u0007c") << "abc"
                                                << "abc  ";
    // Without the escape character the text is "abcdefg", cut to "abcde". Cutting first would
    // count the escape and leave only "abcd".
    QTest::newRow("dropped before the cut") << QStringLiteral("ab\u001bcdefg") << "abcde"
                                            << "abcde";
    QTest::newRow("delete and C1 controls dropped") << QStringLiteral("a\u007fb\u0085c") << "abc"
                                                    << "abc  ";
    // Tab, carriage return and line feed survive, and as they are not blanks they also stay at the
    // end. The five units just fill the field.
    QTest::newRow("tab and line break kept")
        << QStringLiteral("a\tb\r\n") << QStringLiteral("a\tb\r\n") << QStringLiteral("a\tb\r\n");
    // Capacity counts UTF-16 units: three letters and an emoji of two units make five.
    QTest::newRow("emoji that fits") << "abc😀"
                                     << "abc😀"
                                     << "abc😀";
    // Four letters and two units make six. A cut after five would leave a lone surrogate, so the
    // whole emoji goes and padding fills its place.
    QTest::newRow("emoji not cut in half") << "abcd😀"
                                           << "abcd"
                                           << "abcd ";
    // 0xD83D is a high surrogate with no low one after it, which is not a character and is dropped
    // wherever it stands.
    QTest::newRow("half an emoji dropped") << QStringLiteral("ab") + QChar(0xd83d) + u'c' << "abc"
                                           << "abc  ";
}

void TestText::textField() {
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    QFETCH(QString, padded);
    Text<5> t = assigned;
    QCOMPARE(t.str(), stored);
    QCOMPARE(t.padded(), padded);
    QCOMPARE(QString(t), stored);
    QCOMPARE(t.isBlank(), stored.isEmpty());
    // Construction and assignment are separate ways in, and both must clean the text alike.
    Text<5> u;
    u = assigned;
    QCOMPARE(u.str(), stored);
    // A store gives back what it was given; one too long or ending in a blank is cleaned again.
    Text<5> read;
    read.setStored(stored);
    QCOMPARE(read.str(), stored);
    // Only rows that storableText leaves unchanged go on to setStored raw. What remains to be
    // handled there is length and trailing blanks, as with "abcdefg" or "ab   ".
    if (storableText(assigned) == assigned) {
        read.setStored(assigned);
        QCOMPARE(read.str(), stored);
    }
}

void TestText::textComparisonsIgnoreTrailingBlanks() {
    Text<5> a = "abcdefg";
    QCOMPARE(a.str(), QStringLiteral("abcde"));
    Text<10> b = "ab";
    Text<10> c = "ab    ";
    QVERIFY(b == c);
    QVERIFY(b == QStringLiteral("ab     "));
    // Only blanks at the end are disregarded; the one before "c" counts.
    QVERIFY(!(b == QStringLiteral("ab c")));
    b.clear();
    QVERIFY(b.isBlank());
}

void TestText::memo_data() {
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");
    QTest::newRow("longer is cut") << "abcdef"
                                   << "abcd";
    // This is where a memo differs from a text field, which would store "a".
    QTest::newRow("kept as typed") << "a  "
                                   << "a  ";
    QTest::newRow("line breaks and tab kept")
        << QStringLiteral("a\r\n\t") << QStringLiteral("a\r\n\t");
    QTest::newRow("other control characters dropped")
        << QStringLiteral("a\u0000b\u0008\u009fc") << "abc";
    // Three letters and two units exceed the capacity of four, so the emoji goes as a whole.
    QTest::newRow("emoji not cut in half") << "abc😀"
                                           << "abc";
}

void TestText::memo() {
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    Memo<4> m = assigned;
    QCOMPARE(m.str(), stored);
    // Clearing first makes sure the next comparison sees the assignment and not what construction
    // left behind.
    m.clear();
    m = assigned;
    QCOMPARE(m.str(), stored);
    // A memo keeps these two blanks, yet still counts as blank.
    m = QStringLiteral("  ");
    QVERIFY(m.isBlank());
    Memo<4> read;
    read.setStored(stored);
    QCOMPARE(read.str(), stored);
    if (storableText(assigned) == assigned) {
        read.setStored(assigned);
        QCOMPARE(read.str(), stored);
    }
}

// No widgets are involved, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
