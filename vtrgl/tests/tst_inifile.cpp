// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vtrgl;

// One object, and so one temporary folder, serves all the tests. QTest calls init() before each
// test and each data row, which is what keeps a file written by one from reaching the next.
class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void missingFileReadsEmpty();
    void lookupIgnoresCaseAndBlanks_data();
    void lookupIgnoresCaseAndBlanks();
    void intValue_data();
    void intValue();
    void rewriteKeepsEverythingElse();
    void newSectionsAndKeys();
    void bytesOfOtherEncodingsSurviveRewrite();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void refusedWrites();
    void defaultPath();

private:
    QString writeFile(const QByteArray &content);
    QByteArray readFile() const;

    QTemporaryDir m_dir;
    QString m_path;
};

// The tests that build their file through setValue() rely on the path being free at this point.
// QFile::remove() does not delete a folder, so a test that puts one there must take it away
// itself.
void TestIniFile::init() {
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("nimbral.ini"));
    QFile::remove(m_path);
}

// Returns the path so that the call can stand inside an IniFile constructor. An empty string means
// the file could not be opened.
QString TestIniFile::writeFile(const QByteArray &content) {
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The file is closed, and its content flushed, when the function returns, so a reader opened
    // afterwards sees all of it. Without the Text flag the line ends reach the disk as given.
    file.write(content);
    return m_path;
}

// Reads raw bytes, so comparisons cover line ends and encodings too. A file that cannot be opened
// reads as empty.
QByteArray TestIniFile::readFile() const {
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last section repeats the first in other letter case with the opposite TipOfDay, so a lookup
// that took the wrong one would show. The blanks around 7 and the quotes around padded are there
// to be stripped on reading.
static const QByteArray sample = "; station settings\n"
                                 "[Defaults]\n"
                                 "TipOfDay=True\n"
                                 "MODPosition = 7 \n"
                                 "\n"
                                 "# kept as written\n"
                                 "[DISPLAY STRINGS 2.0]\n"
                                 "CancelText=Cancel|Really?\n"
                                 "Quoted=\"  padded  \"\n"
                                 "[TermsForm]\n"
                                 "XPosit=120\n"
                                 "[defaults]\n"
                                 "TipOfDay=False\n";

void TestIniFile::missingFileReadsEmpty() {
    const IniFile ini(m_path);
    QCOMPARE(ini.value("Defaults", "TipOfDay", "True"), QString("True"));
    QCOMPARE(ini.intValue("Defaults", "MODPosition", 1), 1);
    QVERIFY(!ini.contains("Defaults", "TipOfDay"));
    // A folder where the file should be cannot be read either.
    QVERIFY(QDir(m_dir.path()).mkdir("nimbral.ini"));
    QCOMPARE(ini.value("Defaults", "TipOfDay"), QString());
    // Removed again because init() deletes just a file; a folder left here would block the path
    // for the tests that follow.
    QVERIFY(QDir(m_dir.path()).rmdir("nimbral.ini"));
}

void TestIniFile::lookupIgnoresCaseAndBlanks_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << "Defaults"
                                << "TipOfDay"
                                << "True";
    // Finds [Defaults] with True, not the later [defaults] with False.
    QTest::newRow("other case, first section wins") << "DEFAULTS"
                                                    << "tipofday"
                                                    << "True";
    QTest::newRow("blanks around value") << "Defaults"
                                         << "MODPosition"
                                         << "7";
    QTest::newRow("section with blanks") << "display strings 2.0"
                                         << "CancelText"
                                         << "Cancel|Really?";
    QTest::newRow("quotes removed") << "DISPLAY STRINGS 2.0"
                                    << "Quoted"
                                    << "  padded  ";
    // TipOfDay exists in the file, but under another section, so the default comes back.
    QTest::newRow("key of another section") << "TermsForm"
                                            << "TipOfDay"
                                            << "<none>";
    // The comment line stands inside [Defaults], so it is this section's lines that must not yield
    // it as a key.
    QTest::newRow("comment is no key") << "Defaults"
                                       << "# kept as written"
                                       << "<none>";
}

void TestIniFile::lookupIgnoresCaseAndBlanks() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const IniFile ini(writeFile(sample));
    QCOMPARE(ini.value(section, key, "<none>"), expected);
}

void TestIniFile::intValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "640" << 640;
    QTest::newRow("negative") << "-1280" << -1280;
    // Leading digits count and the rest is dropped, so 12px gives 12, while text without leading
    // digits gives the default.
    QTest::newRow("trailing text") << "12px" << 12;
    QTest::newRow("not a number") << "Yes" << -99;
    QTest::newRow("empty") << "" << -99;
    // 99999999999 is beyond the 2147483647 an int can hold; the default is returned, not a clamped
    // or wrapped number.
    QTest::newRow("too large") << "99999999999" << -99;
}

void TestIniFile::intValue() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const IniFile ini(m_path);
    QVERIFY(ini.setValue("Win", "Width", text));
    QCOMPARE(ini.intValue("Win", "Width", -99), expected);
}

void TestIniFile::rewriteKeepsEverythingElse() {
    writeFile(sample);
    const IniFile ini(m_path);
    // Section and key are given in other letter case than the file's, so the write must find the
    // existing entry and not add a second one.
    QVERIFY(ini.setValue("defaults", "MODPOSITION", "8"));
    QVERIFY(ini.setValue("Display Strings 2.0", "NewText", "Printing"));
    // Only the two entries changed: comments, blank lines, spellings, other sections and the
    // unread duplicate section are as they were.
    QByteArray expected = sample;
    // The changed line keeps the file's spelling of the key but loses the blanks around the equals
    // sign and after the value.
    expected.replace("MODPosition = 7 \n", "MODPosition=8\n");
    expected.replace("Quoted=\"  padded  \"\n", "Quoted=\"  padded  \"\nNewText=Printing\n");
    QCOMPARE(readFile(), expected);
}

void TestIniFile::newSectionsAndKeys() {
    writeFile("[QuoteForm1]\r\nXPosit=5\r\n\r\n; note\r\n");
    const IniFile ini(m_path);
    // XPosit is changed where it stands, and Maximize is added after it although it comes first in
    // the list.
    QVERIFY(ini.setValues("QuoteForm1", {{"Maximize", "No"}, {"XPosit", "10"}}));
    // A section the file does not have is appended at its end, with a blank line before it.
    QVERIFY(ini.setValue("DISPLAY STRINGS 2.0", "Title", "Report"));
    // Line ends stay those of the file; a new key goes after the section's last entry.
    QCOMPARE(readFile(), QByteArray("[QuoteForm1]\r\nXPosit=10\r\nMaximize=No\r\n\r\n; note\r\n"
                                    "\r\n[DISPLAY STRINGS 2.0]\r\nTitle=Report\r\n"));
}

void TestIniFile::bytesOfOtherEncodingsSurviveRewrite() {
    // 8-bit text in one section, UTF-8 in another, a stray byte in a comment.
    const QByteArray before = "[DISPLAY STRINGS 2.0]\r\n"
                              "CancelText=Annuler l'op\xE9ration\r\n"
                              "; \xFF\xFE note\r\n"
                              "[Caf\xC3\xA9]\r\n"
                              "Name=Caf\xC3\xA9\r\n"
                              "[TermsForm]\r\n"
                              "XPosit=5\r\n";
    const IniFile ini(writeFile(before));
    // The byte E9 alone is not valid UTF-8 and has to be read as 8-bit text, while C3 A9 in the
    // next section is UTF-8 for the same letter. Decoding the whole file one way would break one
    // of the two.
    QCOMPARE(ini.value("DISPLAY STRINGS 2.0", "CancelText"), QString("Annuler l'opération"));
    QCOMPARE(ini.value(QString("Café"), "Name"), QString("Café"));
    QVERIFY(ini.setValue("TermsForm", "XPosit", "7"));
    // New text is written as UTF-8, so this é becomes the bytes C3 A9.
    QVERIFY(ini.setValue("TermsForm", "Width", QString("é")));
    QByteArray expected = before;
    expected.replace("XPosit=5", "XPosit=7\r\nWidth=\xC3\xA9");
    QCOMPARE(readFile(), expected);
}

// Reading trims outer blanks and removes quotes, so the writer must protect values that have them
// or they would come back changed.
void TestIniFile::valuesRoundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks around") << "  a b  ";
    QTest::newRow("quoted") << "\"quoted\"";
    QTest::newRow("equals and semicolon") << "a=b; c";
    QTest::newRow("non-ASCII") << "Stück über Ärger";
}

void TestIniFile::valuesRoundTrip() {
    QFETCH(QString, value);
    const IniFile ini(m_path);
    QVERIFY(ini.setValue("Defaults", "Text", value));
    QCOMPARE(ini.value("Defaults", "Text", "<none>"), value);
}

// Each refused text would be read back as something else: a line break splits the entry, an equals
// sign in a key moves the split, and a closing bracket ends the section name early.
void TestIniFile::refusedWrites() {
    const IniFile ini(m_path);
    QVERIFY(!ini.setValue("Defaults", "Two\nLines", "x"));
    QVERIFY(!ini.setValue("Defaults", "A=B", "x"));
    QVERIFY(!ini.setValue("Bad]Section", "Key", "x"));
    QVERIFY(!ini.setValue("Defaults", "Key", "line\nbreak"));
    // The refusal comes before any writing, so not even an empty file is created.
    QVERIFY(!QFile::exists(m_path));

    // A file where the folder should be: the write fails and says so.
    writeFile("x");
    // The path runs through a regular file as if it were a folder, so opening it for writing must
    // fail.
    const IniFile unwritable(m_path + "/nimbral.ini");
    QVERIFY(!unwritable.setValue("Defaults", "TipOfDay", "True"));
    QCOMPARE(unwritable.value("Defaults", "TipOfDay"), QString());
}

void TestIniFile::defaultPath() {
    QVERIFY(IniFile::defaultPath().endsWith("/nimbral.ini"));
    IniFile::setDefaultPathOverride(m_path);
    QCOMPARE(IniFile().path(), m_path);
    // A null string lifts the override. It has to go, since it is shared by the whole process and
    // not tied to one IniFile.
    IniFile::setDefaultPathOverride(QString());
    QVERIFY(IniFile::defaultPath() != m_path);
}

// These tests use no widgets, so they run without a display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
