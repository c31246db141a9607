// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/links.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/links.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Records the links handed to the desktop instead of opening them.
class RecordingOpener {
public:
    // setLinkOpener hands back the opener it replaces, which the destructor puts back. The lambda
    // captures this, so the object must stay at one address while installed; hence no copying.
    explicit RecordingOpener(bool succeeds = true)
        : m_previous(setLinkOpener([this, succeeds](const QUrl &url) {
            opened.append(url);
            return succeeds;
        })) {}
    ~RecordingOpener() { setLinkOpener(m_previous); }
    RecordingOpener(const RecordingOpener &) = delete;
    RecordingOpener &operator=(const RecordingOpener &) = delete;

    // Declared before m_previous, whose initializer installs the opener, so the list already
    // exists when a link can arrive.
    QList<QUrl> opened;

private:
    LinkOpener m_previous;
};

} // namespace

class TstLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mail_data();
    void mail();
    void web_data();
    void web();
    void opening_data();
    void opening();
    void failedOpeningIsTold();
};

void TstLinks::mail_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected"); // encoded target; empty when refused

    QTest::newRow("plain") << "sales@example.com"
                           << "mailto:sales@example.com";
    QTest::newRow("trailing blanks") << "sales@example.com   "
                                     << "mailto:sales@example.com";
    // Blank is accepted, not refused: the target is the bare scheme, which keeps the expected text
    // non-empty.
    QTest::newRow("blank opens mailto alone") << "   "
                                              << "mailto:";
    QTest::newRow("plus and percent encoded") << "a+b%c@example.com"
                                              << "mailto:a%2Bb%25c@example.com";
    QTest::newRow("hash and non-ASCII encoded") << "j#\u00f6@example.com"
                                                << "mailto:j%23%C3%B6@example.com";
    // The limit counts the scheme: mailto: takes 7 of the 79 characters, so 72 of the 80 letters
    // remain.
    QTest::newRow("cut to 79 with mailto") << QString(80, u'a') << "mailto:" + QString(72, u'a');
    QTest::newRow("question mark adds headers") << "a@example.com?cc=b@example.com"
                                                << "";
    QTest::newRow("ampersand") << "a@example.com&body=x"
                               << "";
    // Comma and semicolon commonly separate recipients, so one address could otherwise reach
    // several people.
    QTest::newRow("comma") << "a@example.com,b@example.com"
                           << "";
    QTest::newRow("semicolon") << "a@example.com;b@example.com"
                               << "";
    QTest::newRow("blank inside") << "a@example.com b@example.com"
                                  << "";
    QTest::newRow("line feed") << "a@example.com\nbcc:b@example.com"
                               << "";
    QTest::newRow("tab") << "a@exa\tmple.com"
                         << "";
    // U+202E is invisible and reverses the display of what follows, so the address shown would
    // differ from the one used.
    QTest::newRow("right-to-left override") << "a@exa\u202emple.com"
                                            << "";
}

void TstLinks::mail() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QString why;
    const std::optional<QUrl> target = mailTarget(address, &why);
    // Refusal shows as an empty optional, and then why must hold a reason; an accepted address is
    // compared in encoded form, so that the percent escapes count.
    QCOMPARE(target.has_value(), !expected.isEmpty());
    if (target)
        QCOMPARE(QString::fromLatin1(target->toEncoded()), expected);
    else
        QVERIFY(!why.isEmpty());
}

void TstLinks::web_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected"); // encoded target; empty when refused

    const QString longPath = "https://example.com/" + QString(80, u'p');
    QTest::newRow("http") << "http://example.com/a?b=c&d=e"
                          << "http://example.com/a?b=c&d=e";
    QTest::newRow("https, upper-case scheme") << "HTTPS://Example.com"
                                              << "https://example.com";
    QTest::newRow("no scheme") << "www.example.com "
                               << "http://www.example.com";
    QTest::newRow("host with port") << "example.com:8080/shop"
                                    << "http://example.com:8080/shop";
    // The address has 20 characters up to its last slash, so the cut keeps 59 of the 80 letters.
    QTest::newRow("cut to 79") << longPath << longPath.left(79);
    // Unlike in a mail address, an inner blank is kept and encoded.
    QTest::newRow("blank inside encoded") << "example.com/my page"
                                          << "http://example.com/my%20page";
    QTest::newRow("ftp") << "ftp://example.com/file"
                         << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("mailto") << "mailto:a@example.com"
                            << "";
    QTest::newRow("no host") << "http://"
                             << "";
    // A blank web address gives no target, whereas a blank mail address gives mailto: alone.
    QTest::newRow("blank") << "  "
                           << "";
    QTest::newRow("control character") << "example.com/\x01"
                                       << "";
}

void TstLinks::web() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QString why;
    const std::optional<QUrl> target = webTarget(address, &why);
    QCOMPARE(target.has_value(), !expected.isEmpty());
    if (target)
        QCOMPARE(QString::fromLatin1(target->toEncoded()), expected);
    else
        QVERIFY(!why.isEmpty());
}

// Rows: SENDEMAIL or OPENURL, the address, what the desktop gets (empty: nothing), whether
// the user is told.
void TstLinks::opening_data() {
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("told");

    QTest::newRow("mail") << true << "a@example.com"
                          << "mailto:a@example.com" << false;
    QTest::newRow("blank mail") << true << ""
                                << "mailto:" << false;
    QTest::newRow("refused mail") << true << "a@example.com?bcc=b"
                                  << "" << true;
    QTest::newRow("web") << false << "example.com"
                         << "http://example.com" << false;
    // The one row where nothing is opened and nothing is told: webTarget refuses a blank, yet
    // OPENURL stays silent about it.
    QTest::newRow("blank web address") << false << "   "
                                       << "" << false;
    QTest::newRow("refused web address") << false << "file:///etc/passwd"
                                         << "" << true;
}

void TstLinks::opening() {
    QFETCH(bool, mail);
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QFETCH(bool, told);
    TempData data;
    ThreadContext ctx(data.db());
    ScriptedAnswerer answerer;
    RecordingOpener opener;
    // Starting from 0 makes the later check for 1 prove that the call set it, whatever the
    // outcome.
    ctx.GlobalResponse = 0;

    if (mail)
        SENDEMAIL(ctx, nullptr, address);
    else
        OPENURL(ctx, nullptr, address);

    QCOMPARE(ctx.GlobalResponse, 1);
    // The count catches a refused link that still reaches the desktop as well as one opened twice.
    QCOMPARE(opener.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(QString::fromLatin1(opener.opened.constFirst().toEncoded()), opened);
    QCOMPARE(answerer.messages().size(), told ? 1 : 0);
    // No override cursor may be left behind, whether the link was opened or refused.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstLinks::failedOpeningIsTold() {
    TempData data;
    ThreadContext ctx(data.db());
    ScriptedAnswerer answerer;
    // This opener still records the link but reports failure, so the attempt and the message about
    // it can both be checked.
    RecordingOpener opener(false);
    OPENURL(ctx, nullptr, "https://example.com");
    QCOMPARE(opener.opened.size(), 1);
    QCOMPARE(answerer.messages().size(), 1);
    QVERIFY(answerer.last().text.contains("https://example.com"));
    // The response is 1 here too, so it doesn't tell a caller whether the link opened.
    QCOMPARE(ctx.GlobalResponse, 1);
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A GUI application object is needed here, as the override cursor belongs to QGuiApplication.
QTEST_MAIN(TstLinks)
#include "tst_links.moc"
