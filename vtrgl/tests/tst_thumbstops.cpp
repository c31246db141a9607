// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/thumbstops.h"

#include <QTest>

#include <cmath>

using namespace vtrgl;

class TestThumbStops : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberStops_data();
    void numberStops();
    void alphabet_data();
    void alphabet();
    void textStops_data();
    void textStops();
    void textStopsRiseEvenly();
};

// As a list stores them: truncated toward zero.
static QList<qint64> numberStopsOf(double low, double high) {
    NumberStops stops;
    stops.SetNumberStops(high, low);
    QList<qint64> result;
    for (int i = 0; i < 100; ++i)
        result.append(qint64(std::trunc(stops.NextNumberStop())));
    return result;
}

// As a list stores them: cut to the key's width, without trailing blanks.
static QStringList textStopsOf(const QString &low, const QString &high, int width, int classes) {
    TextStops stops;
    stops.SetTextStops(low, high, width, classes);
    QStringList result;
    for (int i = 0; i < 100; ++i) {
        const QString stop = stops.NextTextStop();
        result.append(stop.left(width).trimmed());
    }
    return result;
}

void TestThumbStops::numberStops_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<qint64>("stop2");
    QTest::addColumn<qint64>("stop50");
    QTest::addColumn<qint64>("stop100");
    QTest::newRow("one per number") << 1.0 << 100.0 << qint64(2) << qint64(50) << qint64(100);
    // 99 steps of 10.1010... add up to just under 1000: the last stop is the last value itself.
    QTest::newRow("fractional step truncated")
        << 0.0 << 1000.0 << qint64(10) << qint64(494) << qint64(1000);
    QTest::newRow("equal ends") << 5000.0 << 5000.0 << qint64(5000) << qint64(5000) << qint64(5000);
    QTest::newRow("negative truncates toward zero")
        << -99.0 << 0.0 << qint64(-98) << qint64(-50) << qint64(0);
}

void TestThumbStops::numberStops() {
    QFETCH(double, low);
    QFETCH(double, high);
    const QList<qint64> stops = numberStopsOf(low, high);
    QCOMPARE(stops.size(), 100);
    QCOMPARE(stops.at(0), qint64(low));
    QTEST(stops.at(1), "stop2");
    QTEST(stops.at(49), "stop50");
    QTEST(stops.at(99), "stop100");
    QVERIFY(std::is_sorted(stops.begin(), stops.end()));
}

void TestThumbStops::alphabet_data() {
    QTest::addColumn<int>("classes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters") << int(TextStops::Letters) << "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QTest::newRow("digits and letters")
        << int(TextStops::Letters | TextStops::Digits) << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QTest::newRow("digits") << int(TextStops::Digits) << "0123456789";
}

void TestThumbStops::alphabet() {
    QFETCH(int, classes);
    TextStops stops;
    stops.SetTextStops("A", "B", 10, classes);
    QTEST(stops.alphabet(), "expected");
}

void TestThumbStops::textStops_data() {
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("classes");
    QTest::addColumn<QString>("stop1");
    QTest::addColumn<QString>("stop2");
    QTest::addColumn<QString>("stop100");
    const int letters = TextStops::Letters;
    // ACME = 1,3,13,5 and ZETA = 26,5,20,1 in base 27: step (515944 - 22226) / 99 = 4987,
    // and 22226 + 4987 = 27213 = 1,10,8,24 = AJHX.
    QTest::newRow("ACME to ZETA") << "ACME"
                                  << "ZETA" << 35 << letters << "ACME"
                                  << "AJHX"
                                  << "ZETA";
    QTest::newRow("equal, filling the key") << "ACME"
                                            << "ACME" << 4 << letters << "ACME"
                                            << "ACME"
                                            << "ACME";
    // "    " = 0 to "ZZZZ" = 531440: step 5368 = 0,7,9,22 = " GIV".
    QTest::newRow("equal, shorter than the key") << "ACME"
                                                 << "ACME" << 20 << letters << "ACME"
                                                 << "ACME GIV"
                                                 << "ACMEZZZZ";
    // The last piece is "ZZZ ", the stops are cut to the key.
    QTest::newRow("Z's only as far as the key reaches") << "ACME"
                                                        << "ACME" << 6 << letters << "ACME"
                                                        << "ACME G"
                                                        << "ACMEZZ";
    // The last value, shorter than the key, is filled with Z's first: "ANN " = 30267 to
    // "ZOEZ" = 522854, step 4975, 35242 = 1,21,9,7 = "AUIG".
    QTest::newRow("common prefix, pieces upper-cased")
        << "Smith, ann"
        << "Smith, zoe" << 20 << letters << "Smith, ANN"
        << "Smith, AUIG"
        << "Smith, ZOEZ";
    // Base 37, "0" = 1: "400 " = 254671 to "999Z" = 520626, step 2686, 257357 = 5,2,36,22.
    QTest::newRow("part numbers") << "10-400"
                                  << "10-999" << 15 << (letters | TextStops::Digits) << "10-400"
                                  << "10-41ZL"
                                  << "10-999Z";
    // The values share the first half of the emoji: the prefix stops before it. A character
    // outside the alphabet counts as its last letter.
    QTest::newRow("emoji kept whole") << "Ab😀a"
                                      << "Ab😃b" << 20 << letters << "Ab😀A"
                                      << "AbZZA"
                                      << "Ab😃BZ";
}

void TestThumbStops::textStops() {
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(int, width);
    QFETCH(int, classes);
    const QStringList stops = textStopsOf(low, high, width, classes);
    for (const QString &stop : stops)
        QVERIFY2(QStringView(stop).isValidUtf16(), qPrintable(stop));
    QTEST(stops.at(0), "stop1");
    QTEST(stops.at(1), "stop2");
    QTEST(stops.at(99), "stop100");
}

void TestThumbStops::textStopsRiseEvenly() {
    // Blanks, punctuation and lower case inside the pieces must not break the key order.
    const QList<std::pair<QString, QString>> ranges = {
        {"ACME", "ZETA"}, {"A & B", "Z-Mart"}, {"abc", "abd"}, {"0001", "ZZZZ"}, {"B", "BA"}};
    for (const auto &[low, high] : ranges) {
        const QStringList stops =
            textStopsOf(low, high, 30, TextStops::Letters | TextStops::Digits);
        for (int i = 1; i < stops.size(); ++i) {
            QVERIFY2(
                stops.at(i - 1).compare(stops.at(i), Qt::CaseInsensitive) <= 0,
                qPrintable(
                    QString("%1 > %2 in %3..%4").arg(stops.at(i - 1), stops.at(i), low, high)));
        }
    }
}

QTEST_GUILESS_MAIN(TestThumbStops)
#include "tst_thumbstops.moc"
