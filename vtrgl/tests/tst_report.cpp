// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/report/columntable.h"
#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QDate>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

using Button = Message::Button;
using State = ReportRun::State;
using Output = ReportRun::Output;

// Checks the report engine from single picture strings up to whole runs and the pages and PDFs
// they make. A typical case fills a `Fixture` with charges, scripts the answers to message boxes,
// lets a `ReportRun` walk its description, then compares the text lines, states and messages that
// come out. Runs are driven by `runToEnd()` or step by step as start, open, tick, finish, and
// `close()` comes last because it hands back the response and the files. The cases share the
// context's request and response fields and the global pick list, which have to be set before the
// run starts.
Q_DECLARE_METATYPE(vtrgl::ReportRun::State)
Q_DECLARE_METATYPE(vtrgl::ReportRun::Output)

namespace {

// The base holds the data and is built first, so `ctx` can take its database in its initializer;
// on the way out `ctx` is destroyed before the data it works on.
struct Fixture : ReportData {
    ThreadContext ctx{data.db()};
};

// Gives `count` charges of one amount, which makes totals easy to foresee: 120 times "1.00" sums
// to 120.00.
QStringList repeated(const QString &amount, int count) {
    return QStringList(count, amount);
}

// The lines of page `page` between the page header and the page footer.
QStringList body(const PageModel &pages, int page) {
    // Three header lines and one footer line are cut off, so a page of 14 lines leaves 10 and a
    // page of just 4 leaves an empty list. It fits `ChargesReport` pages; `ColumnCharges` has a
    // single heading line and no footer.
    QStringList lines = pages.pages().at(page).lines();
    return lines.mid(3, lines.size() - 4);
}

// 425 by 550 pixels has the 8.5 to 11 shape of a letter page, at 50 pixels an inch. That is small
// enough to compare quickly and still shows a shifted or missing item.
QImage rendered(const PageModel &pages, qsizetype page) {
    QImage image(425, 550, QImage::Format_RGB32);
    // Declared after the image so that it is destroyed first: a painter must not outlive the
    // device it paints on.
    QPainter painter(&image);
    PageRenderer::drawPage(painter, pages, page, QRectF(image.rect()));
    return image;
}

// Returns the text of the PDF as the external `pdftotext` tool reads it, or an empty string when
// saving fails. Two failures would compare equal, so a caller first checks one result for text it
// must contain.
QString pdfText(const PageModel &pages, const QString &file) {
    if (!PageRenderer::savePdf(pages, file))
        return {};
    // The final "-" sends the text to standard output instead of a file, and `-layout` keeps the
    // columns where they stand on the page.
    QProcess text;
    text.start("pdftotext", {"-layout", file, "-"});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Charges by customer in three columns declared once: a group per customer with its total, the
// grand total, and zero amounts left blank.
struct ColumnCharges {
    // The functions stored in here capture `this`, so the object has to stay at its address,
    // uncopied, for as long as a run uses the description.
    ReportDescriptionOf<Charges> d = ReportDescription::of<Charges>("ColumnCharges");
    ColumnTable table;
    // Has no starting value of its own: the group header sets it to zero before the first detail
    // of each customer is added.
    Decimal customerTotal;
    // Set once, at construction, and not by a run, so a second run of the same object would add to
    // the first one's sum.
    Decimal total = Decimal::fromScaled(0, 2);

    // The numbers in the table are the right edges of the columns: Reason spans 1500 to 5000 and
    // Amount 5000 to 7500. Text is set 50 in from an inner edge, so Reason is written from 1550 to
    // 4950.
    explicit ColumnCharges(File<Charges> &chg)
        : table({{"Date", 1500, fieldValue(chg, CHG::Date), "d2"},
                 {"Reason", 5000, fieldValue(chg, CHG::REASON), "s40"},
                 {"Amount", 7500, fieldValue(chg, CHG::AMOUNT), "n$-13.2", true}},
                {.columnRules = false}) {
        // Groups break where the customer changes from one record to the next, so the records have
        // to arrive sorted; otherwise one customer would get several headers and totals.
        d.order = Charges::byCustomer;
        // `heading()` returns the height it used, and the band takes exactly that, so the body
        // begins right below the headings.
        d.pageHeader = [this](Band &band, ReportRun &) { band.setHeight(table.heading(band, 0)); };
        // The three functions are the value whose change ends a group, the header and the footer.
        // The footer prints the sum kept in `customerTotal` and does not read the record.
        d.groups.append(ReportGroup{
            [&chg] { return QVariant(chg.rec().Customer.str()); },
            [this, &chg](ReportRun &run) {
                // Zeroed here and not in the footer, so the sum is right for the first customer as
                // well.
                customerTotal = Decimal::fromScaled(0, 2);
                Band band = run.band(250);
                band.text(0, 0, 5000, "Customer: " + chg.rec().Customer);
                run.print(band);
            },
            [this](ReportRun &run) { printTotal(run, "Customer total:", customerTotal); }});
        // Runs once for each record that is printed. A zero amount leaves its cell blank but is
        // still added, which changes nothing in either sum.
        d.detail = [this, &chg](ReportRun &run) {
            table.printDetail(run);
            customerTotal += chg.rec().AMOUNT;
            total += chg.rec().AMOUNT;
        };
        d.totals = [this](ReportRun &run) { printTotal(run, "Grand total:", total); };
    }
    // Shared by the group footer and the grand total, so both line up with the detail columns: the
    // label starts at 1550 like the Reason text, and the value ends at 5050 + 2450 = 7500, the
    // right edge of Amount.
    void printTotal(ReportRun &run, const QString &label, const Decimal &amount) const {
        // The height is not known yet. It is set from the bottom of the stacked value below, and
        // that has to happen before `print()` places the band.
        Band band = run.band(0);
        ValueStack stack(
            band, {.labelX = 1550, .labelWidth = 3400, .valueX = 5050, .valueWidth = 2450}, 0);
        band.setHeight(stack.value(label, amount, u"n$-13.2").bottom());
        run.print(band);
    }
};

// Uses today's date because the report prints the date of the run. The month has no leading zero
// but the day does, as in 3/01/2024.
QString runLine() {
    return "Charges by Customer  Run: " + QDate::currentDate().toString("M/dd/yyyy");
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in `_data` fills the
// table for the slot of the same name, which then runs once per row and reads its columns with
// `QFETCH`.
class TstReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictures_data();
    void pictures();
    void displayStrings();
    void wrappedText();
    void bandsKeepTheirOwnItems();
    void bandsAcross();
    void fewRecords();
    void columnTableReport();
    void pagesBreakAboveFooter();
    void emptyRun_data();
    void emptyRun();
    void cancel_data();
    void cancel();
    void pickList_data();
    void pickList();
    void filterThatCannotBeSetUp();
    void readErrorMidRun();
    void startChecks_data();
    void startChecks();
    void progressBelowFullWhenFiltered();
    void turningMark();
    void workingFolderRestored();
    void pdfReadsBack_data();
    void pdfReadsBack();
    void packedPagesKeepEveryItem_data();
    void packedPagesKeepEveryItem();
    void spilledPagesShowTheSame_data();
    void spilledPagesShowTheSame();
};

// The value travels as text and `kind` says what to turn it into, so one table can serve text,
// decimals and whole numbers.
void TstReport::pictures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");

    // Dates and times reach the pictures as plain numbers; these two are made by the same
    // conversion the program uses, so no day count has to be written out.
    const QString march1 = QString::number(DateTime::dayNumber(QDate(2024, 3, 1)));
    const QString twoPm = QString::number(DateTime::timeNumber(QTime(14, 5)));
    QTest::newRow("text cut") << "text"
                              << "Smith Hardware"
                              << "s5"
                              << "Smith";
    // A picture for text also takes a number: its digits are cut like letters, 123456 to "123".
    // The upper-case letter works like the lower-case one, as in the "D2" and "N4" rows.
    QTest::newRow("text of a number") << "long"
                                      << "123456"
                                      << "S3"
                                      << "123";
    // The number is set right in 13 places, with the sign, separators and currency mark counted
    // in: "$-1,234.50" has 10 characters, so three blanks go in front.
    QTest::newRow("money") << "decimal"
                           << "-1234.50"
                           << "n$-13.2"
                           << "   $-1,234.50";
    QTest::newRow("no separators") << "long"
                                   << "1234"
                                   << "n_10"
                                   << "      1234";
    // The text between the tildes follows the number and is part of the width: "7.2500" and "%"
    // take 7 of the 10 places. The picture may ask for more decimals than the value has.
    QTest::newRow("appended text") << "decimal"
                                   << "7.25"
                                   << "n-10.4~%~"
                                   << "   7.2500%";
    QTest::newRow("d1") << "long" << march1 << "d1"
                        << "3/01/24";
    QTest::newRow("d2") << "long" << march1 << "D2"
                        << "3/01/2024";
    QTest::newRow("d4") << "long" << march1 << "d4"
                        << "March 1, 2024";
    QTest::newRow("d13") << "long" << march1 << "d13"
                         << "3/24";
    // With the trailing "b" a zero gives an empty string, not a row of blanks; the blank time and
    // blank zero rows expect the same.
    QTest::newRow("blank date") << "long"
                                << "0"
                                << "d2b"
                                << "";
    // 14:05 on the 12-hour clock. This picture keeps a blank in front of a one-digit hour, while
    // "t7" drops it and puts a blank before PM instead.
    QTest::newRow("t3") << "long" << twoPm << "t3"
                        << " 2:05PM";
    QTest::newRow("t7") << "long" << twoPm << "t7"
                        << "2:05 PM";
    QTest::newRow("blank time") << "long"
                                << "0"
                                << "t7b"
                                << "";
    QTest::newRow("blank zero") << "decimal"
                                << "0.00"
                                << "n-13.2b"
                                << "";
    QTest::newRow("page number") << "long"
                                 << "7"
                                 << "N4"
                                 << "   7";
}

void TstReport::pictures() {
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QString shown;
    // Each branch calls the overload for its type, since the same picture letter can treat text
    // and numbers differently. Decimals are read with two places.
    if (kind == "text")
        shown = ReportPicture::format(value, picture);
    else if (kind == "decimal")
        shown = ReportPicture::format(Decimal::fromString(value, 2), picture);
    else
        shown = ReportPicture::format(value.toLongLong(), picture);
    QCOMPARE(shown, expected);
    // A field shows the same text without its surrounding blanks.
    PageModel model;
    Band band(model, 0);
    if (kind == "text")
        band.field(0, 0, 1000, value, picture);
    else if (kind == "decimal")
        band.field(0, 0, 1000, Decimal::fromString(value, 2), picture);
    else
        band.field(0, 0, 1000, value.toLongLong(), picture);
    QCOMPARE(band.items().first().text, expected.trimmed());
}

void TstReport::displayStrings() {
    Fixture f;
    // Loaded before anything is stored in the settings, so these are the built-in texts. The order
    // matters, because the values set further down are also what a later run picks up.
    const ReportTexts builtIn = ReportTexts::load(IniFile());
    QCOMPARE(builtIn.ProgWinTitlePrvw, "Generating Report");
    QCOMPARE(builtIn.CancelPrvwPartialText,
             "Report Cancellation Requested!||Preview Report generated so far?");
    QCOMPARE(builtIn.NothingToPrvwText, "Nothing to Preview.");
    QCOMPARE(builtIn.ProgWinUsrText, "");
    // The number is padded to three places, so the line keeps its length from 0 to 100: 7 gets two
    // blanks, 100 gets none.
    QCOMPARE(builtIn.percentLine(7), "  7% Completed");

    IniFile ini;
    // Three of the values are longer than their texts may be, to show where each is cut: 200
    // characters become 128, 80 become 64 and 300 become 255.
    QVERIFY(ini.setValues(ReportTexts::section(), {{"ProgWinPctText", " % fertig"},
                                                   {"CancelPrvwPartialText", QString(200, u'x')},
                                                   {"NothingToPrvwTitle", QString(80, u'y')},
                                                   {"NoDfltPrtrText", QString(300, u'z')}}));
    const ReportTexts texts = ReportTexts::load(ini);
    QCOMPARE(texts.percentLine(100), "100 % fertig");
    QCOMPARE(texts.CancelPrvwPartialText, QString(128, u'x'));
    QCOMPARE(texts.NothingToPrvwTitle, QString(64, u'y'));
    QCOMPARE(texts.NoDfltPrtrText, QString(255, u'z'));
    // A text without an entry in the section keeps its built-in wording, so a settings file may
    // translate just some of them.
    QCOMPARE(texts.CancelAreYouSureText, "Are you sure you want to CANCEL this Report?");

    // Every run loads them again.
    addCharges(f.data.context(), "Baker", {"1.00"});
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    // The run is not handed `ini` or `texts`; it has to find the stored value by itself when it
    // starts.
    ReportRun run(f.ctx, report.description);
    QVERIFY(run.start());
    QCOMPARE(run.texts().ProgWinPctText, " % fertig");
    run.finish();
    run.close(false);
}

// Bands of one model hand an emptied item list on: never one still in use.
void TstReport::bandsKeepTheirOwnItems() {
    PageModel model;
    // An optional lets the band be destroyed at a chosen point, while its copy is still alive.
    std::optional<Band> first(std::in_place, model, 100);
    first->text(0, 0, 1000, "kept");
    const Band copy = *first;
    // The copy still refers to the items at this moment, so the dying band may not clear them or
    // pass their list to the next band.
    first.reset();
    QCOMPARE(copy.items().size(), 1);
    QCOMPARE(copy.items().first().text, "kept");
    Band second(model, 100);
    second.text(0, 0, 1000, "second");
    {
        // Destroyed at the closing brace with nobody else holding its items, so its list can go to
        // `next`, which must find it empty.
        Band gone(model, 100);
        gone.text(0, 0, 1000, "gone");
    }
    const Band next(model, 100);
    QVERIFY(next.items().isEmpty());
    QCOMPARE(second.items().size(), 1);
    QCOMPARE(second.items().first().text, "second");
}

// Bands with a width fill rows left to right, three labels across a letter page; a band
// without one starts below the row, and a row that does not fit goes to the next page.
void TstReport::bandsAcross() {
    // Margins leave 8500 - 400 = 8100 across and 11000 - 1000 = 10000 down. Three labels take 8094
    // of the width, so a fourth starts a new row, and ten rows take 9900 of the height, so an
    // eleventh starts a new page.
    PageModel model;
    model.setPageSize({8500, 11000});
    ReportLayout layout(model);
    layout.setMargins({200, 500, 200, 500});
    const auto label = [&](const QString &text) {
        Band band = layout.band(990);
        // Having a width is what makes the band share a row with its neighbours.
        band.setWidth(2698);
        band.text(0, 0, 2698, text);
        layout.print(band);
    };
    // One more than the 30 labels a page holds, so the second page starts with a row that is not
    // full.
    for (int i = 1; i <= 31; ++i)
        label(QString::number(i));
    // Has no width, so it goes below the row of label 31 although there is room to the right of
    // it.
    Band closing = layout.band(100);
    closing.text(0, 0, 1000, "end");
    layout.print(closing);
    // Ends the page still being filled, as no further band is coming to push it out.
    layout.endPage();

    QCOMPARE(model.pageCount(), 2);
    const Page first = model.pages().at(0);
    // Ten rows of three fit between the margins of 11 inches.
    QCOMPARE(first.lines().first(), "1  2  3");
    QCOMPARE(first.lines().size(), 10);
    // Items stand in print order: number 1 is the second label of the first row and number 3 the
    // first label of the second row.
    QCOMPARE(first.items.at(1).rect.left(), 200 + 2698.0);
    QCOMPARE(first.items.at(3).rect.top(), 500 + 990.0);
    QCOMPARE(model.pages().at(1).lines(), (QStringList{"31", "end"}));
    QCOMPARE(model.pages().at(1).items.at(1).rect.top(), 500 + 990.0);
}

void TstReport::wrappedText() {
    PageModel model;
    Band band(model, 0);
    // Four sentences to break at blanks, a line break of its own, and a run of 60 digits that
    // cannot fit in the width as one word.
    const QString text = QString("The quick brown fox jumps over the lazy dog. ").repeated(4) +
                         "\nSerial: " + QString(60, u'9');
    // The wrapped text becomes a single item with line breaks in it, and the return value is the
    // height it takes, so a caller can place what follows.
    const qreal height = band.wrapped(100, 50, 1500, text);
    const QStringList lines = band.items().first().text.split(u'\n');
    QVERIFY(lines.size() > 4);
    QCOMPARE(height, lines.size() * band.lineHeight());
    QCOMPARE(band.items().first().rect, QRectF(100, 50, 1500, height));
    // Measured with the font the model itself uses; its advances are in page units and can be held
    // against the width of 1500 directly.
    const QFontMetricsF metrics(model.fonts().first().font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= 1500, qPrintable(line));
    // Words are kept whole; only a word longer than the width is broken.
    const QStringList words = QString("The quick brown fox jumps over the lazy dog.").split(u' ');
    for (const QString &line : lines) {
        // The serial number is broken inside the word, so its pieces are not in the word list.
        if (line.startsWith("Serial") || line.startsWith("9"))
            continue;
        // This also shows that no blank is left at either end of a line: splitting one would give
        // an empty word, which is not in the list.
        for (const QString &word : line.split(u' '))
            QVERIFY2(words.contains(word), qPrintable(line));
    }
    // The word too long for a line does not start behind the label but on a new line.
    QVERIFY(lines.contains("Serial:"));
    // Breaking may only swap blanks for line ends, so with both removed the text has to be the
    // same, character for character.
    QCOMPARE(lines.join("").remove(u' '), QString(text).remove(u' ').remove(u'\n'));
    // An empty text still takes one line, so a row keeps its height when a field has nothing in
    // it.
    QCOMPARE(band.wrapped(0, 0, 1500, QString()), band.lineHeight());

    // The same text again, at another width and in another font, is broken for each.
    ReportFont big;
    big.points = 14;
    // The last pair repeats the first after others have come between, so a result kept by the
    // model has to be found under its own width and font.
    for (const auto &[points, width] :
         {std::pair(9, 1500), std::pair(9, 3000), std::pair(14, 1500), std::pair(9, 1500)}) {
        // A new model has no earlier breaks to draw on, which makes its result the measure for the
        // one used again and again.
        PageModel fresh;
        Band alone(fresh, 0);
        Band again(model, 0);
        if (points == 14) {
            alone.font(big);
            again.font(big);
        }
        const qreal freshHeight = alone.wrapped(0, 0, width, text);
        QCOMPARE(again.wrapped(0, 0, width, text), freshHeight);
        QCOMPARE(again.items().first().text, alone.items().first().text);
    }
}

void TstReport::fewRecords() {
    Fixture f;
    // Baker is stored first and gets charges 1 and 2, yet Adams is expected first on the page, so
    // the run has to sort by customer and not follow the file.
    addCharges(f.data.context(), "Baker", {"10.00", "2.50"});
    addCharges(f.data.context(), "Adams", {"1234.56", "-4.00", "0.00"});
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    // The run takes the request over and clears it, so the next procedure does not see it again.
    f.ctx.GlobalRequest = 2;
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    QCOMPARE(run.state(), State::Completed);
    QCOMPARE(f.ctx.GlobalRequest, 0);
    QVERIFY(answers.messages().isEmpty());

    const PageModel &pages = run.pages();
    QCOMPARE(pages.pageCount(), 1);
    QVERIFY(!pages.isIncomplete());
    const QStringList lines = pages.pages().at(0).lines();
    const QStringList expected = {
        "Customer: Adams",
        "3  1/09/2020  Charge 3  $1,234.56",
        "4  1/10/2020  Charge 4  $-4.00",
        "5  1/11/2020  Charge 5  $0.00",
        "Customer total:  $1,230.56",
        "Customer: Baker",
        "1  1/09/2020  Charge 1  $10.00",
        "2  1/10/2020  Charge 2  $2.50",
        "Customer total:  $12.50",
        "Grand total:  $1,243.06",
    };
    // Just the beginning is compared, which leaves out whatever follows the date on that line.
    QCOMPARE(lines.first().left(runLine().size()), runLine());
    QCOMPARE(lines.at(1), "Acme Supply");
    QCOMPARE(lines.at(2), "Id  Date  Reason  Amount");
    QCOMPARE(body(pages, 0), expected);
    QCOMPARE(lines.last(), "Page: 1");

    run.close(false);
    // Closing with `false` answers 2 and closing with `true` answers 1; the caller reads it from
    // the context.
    QCOMPARE(f.ctx.GlobalResponse, 2);
    // The run has to give back each use of the file it took, or the count would grow from report
    // to report.
    QCOMPARE(f.ctx.used(Charges::def()), 0);
}

void TstReport::columnTableReport() {
    Fixture f;
    addCharges(f.data.context(), "Baker", {"10.00", "2.50"});
    addCharges(f.data.context(), "Adams", {"1234.56", "-4.00", "0.00"});
    ScriptedAnswerer answers;
    ColumnCharges report(f.ctx.file<Charges>());
    ReportRun run(f.ctx, report.d);
    QCOMPARE(run.runToEnd(), Output::Preview);
    QVERIFY(answers.messages().isEmpty());

    // The same charges as in `fewRecords()`, but charge 5 ends after its reason, because this
    // table leaves zero amounts blank. The description has no page footer, so the grand total is
    // the last line.
    const QStringList expected = {
        "Date  Reason  Amount",
        "Customer: Adams",
        "1/09/2020  Charge 3  $1,234.56",
        "1/10/2020  Charge 4  $-4.00",
        "1/11/2020  Charge 5",
        "Customer total:  $1,230.56",
        "Customer: Baker",
        "1/09/2020  Charge 1  $10.00",
        "1/10/2020  Charge 2  $2.50",
        "Customer total:  $12.50",
        "Grand total:  $1,243.06",
    };
    QCOMPARE(run.pages().pages().at(0).lines(), expected);

    // The inner edges keep the pad, the outer ones not; numbers stand right in their cells.
    QStringList cells;
    // Picks one heading, one text cell and one number. The left margin is taken off because items
    // hold page positions, while the columns are declared from the edge of the band.
    for (const PageItem &item : run.pages().pages().at(0).items)
        if (item.text == "Amount" || item.text == "Charge 1" || item.text == "$10.00")
            cells.append(QStringLiteral("%1 %2-%3 %4")
                             .arg(item.text)
                             .arg(item.rect.left() - report.d.margins.left())
                             .arg(item.rect.right() - report.d.margins.left())
                             .arg(item.align & Qt::AlignRight ? "right" : "left"));
    QCOMPARE(cells, (QStringList{"Amount 5050-7500 right", "Charge 1 1550-4950 left",
                                 "$10.00 5050-7500 right"}));
    run.close(false);
}

void TstReport::pagesBreakAboveFooter() {
    Fixture f;
    addCharges(f.data.context(), "Adams", repeated("1.00", 120));
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    const PageModel &pages = run.pages();
    QVERIFY(pages.pageCount() > 1);
    int details = 0;
    for (int p = 0; p < pages.pageCount(); ++p) {
        const QStringList lines = pages.pages().at(p).lines();
        QVERIFY(lines.first().startsWith("Charges by Customer"));
        QCOMPARE(lines.last(), QString("Page: %1").arg(p + 1));
        // Nothing of the body reaches into the footer.
        qreal footerTop = 0;
        // The lowest edge of the text on the page apart from the footer. Header text is counted
        // too, which does no harm as it stands higher; lines and boxes are left out.
        qreal bodyBottom = 0;
        for (const PageItem &item : pages.pages().at(p).items) {
            if (item.text.startsWith("Page:"))
                footerTop = item.rect.top();
            else if (item.kind == PageItem::Kind::Text)
                bodyBottom = qMax(bodyBottom, item.rect.bottom());
        }
        QVERIFY2(bodyBottom <= footerTop, qPrintable(QString::number(p)));
        // The blank after "Charge" keeps the title "Charges by Customer" from being counted. All
        // 120 records have to turn up, with none lost or doubled at a page break.
        for (const QString &line : lines)
            details += line.contains("Charge ") ? 1 : 0;
    }
    QCOMPARE(details, 120);
    QVERIFY(body(pages, int(pages.pageCount()) - 1).contains("Grand total:  $120.00"));
}

void TstReport::emptyRun_data() {
    QTest::addColumn<bool>("closingBand");
    QTest::addColumn<bool>("anyRecords");
    QTest::newRow("closing band, empty file") << true << false;
    QTest::newRow("closing band, nothing passes") << true << true;
    QTest::newRow("no closing band, empty file") << false << false;
    QTest::newRow("no closing band, nothing passes") << false << true;
}

void TstReport::emptyRun() {
    QFETCH(bool, closingBand);
    QFETCH(bool, anyRecords);
    Fixture f;
    // Both charges have a zero amount, so `unpaidOnly` lets neither through; the file has records
    // but the report has none.
    if (anyRecords)
        addCharges(f.data.context(), "Adams", {"0.00", "0.00"});
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    report.unpaidOnly = true;
    report.description.closingBlankBand = closingBand;
    ReportRun run(f.ctx, report.description);
    const Output output = run.runToEnd();
    // Stays at zero even for an empty file, where there is no record count to divide by.
    QCOMPARE(run.percent(), 0);
    // The closing band is what makes the difference: it opens a page with header and footer, so
    // there is something to preview. Without it no page exists and the user gets a message
    // instead.
    if (closingBand) {
        QCOMPARE(output, Output::Preview);
        QCOMPARE(run.state(), State::Completed);
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(run.pages().pageCount(), 1);
        // Only the page header and footer.
        QCOMPARE(body(run.pages(), 0), QStringList());
        QCOMPARE(run.pages().pages().at(0).lines().last(), "Page: 1");
    } else {
        QCOMPARE(output, Output::None);
        QCOMPARE(run.state(), State::Empty);
        QCOMPARE(answers.captions(), QStringList{"NOTE..."});
        QCOMPARE(answers.texts(), QStringList{"Nothing to Preview."});
        QVERIFY(run.pages().isEmpty());
    }
    run.close(false);
    QCOMPARE(f.ctx.GlobalResponse, 2);
}

// `perTickAfter` is the pace right after the cancel request, and `questions` is how many message
// boxes the user sees in all.
void TstReport::cancel_data() {
    QTest::addColumn<int>("afterTicks");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("perTickAfter");
    QTest::addColumn<int>("questions");

    const int yes = code(Button::Yes), no = code(Button::No), ignore = code(Button::Ignore);
    QTest::newRow("No goes on") << 5 << QList<int>{no} << State::Completed << 10 << 1;
    // One tick reads 10 records, too few to complete a page, so there is nothing to offer and the
    // second question is not asked.
    QTest::newRow("Yes before the first page ends")
        << 1 << QList<int>{yes} << State::Cancelled << 1 << 1;
    // Saying Yes slows the run to one record a tick, but Ignore at the second question still takes
    // it to the end with all 200 records.
    QTest::newRow("Yes, then Ignore goes on")
        << 5 << QList<int>{yes, ignore} << State::Completed << 1 << 2;
    QTest::newRow("Yes, then No: no preview")
        << 5 << QList<int>{yes, no} << State::Cancelled << 1 << 2;
    // Five ticks of 10 read 50 records, enough to complete the first page, so the user can be
    // offered what is there.
    QTest::newRow("Yes, then Yes: what was made")
        << 5 << QList<int>{yes, yes} << State::Partial << 1 << 2;
}

void TstReport::cancel() {
    QFETCH(int, afterTicks);
    QFETCH(QList<int>, answers);
    QFETCH(State, state);
    QFETCH(int, perTickAfter);
    QFETCH(int, questions);

    Fixture f;
    addCharges(f.data.context(), "Adams", repeated("1.00", 200));
    ScriptedAnswerer script;
    // Answers are queued in the order the questions will come.
    for (int a : answers)
        script.answer(Button(a));
    ChargesReport report(f.ctx);
    report.description.recordsPerTick = 10;
    ReportRun run(f.ctx, report.description);
    // The run is driven by hand here, because the cancel request has to come between two ticks.
    // 200 records at 10 a tick last for 20 ticks, so none of the first five can be the last.
    QVERIFY(run.start());
    QVERIFY(run.open());
    for (int i = 0; i < afterTicks; ++i)
        QVERIFY(run.tick());
    run.cancel();
    QCOMPARE(run.recordsPerTick(), perTickAfter);
    // The loop needs no body: a tick does its work and returns false once the run has ended,
    // whether complete or cancelled.
    while (run.tick()) {
    }
    run.finish();
    QCOMPARE(run.state(), state);
    QCOMPARE(script.messages().size(), questions);
    QCOMPARE(script.captions().first(), "Question");
    QCOMPARE(script.texts().first(), "Are you sure you want to CANCEL this Report?");
    if (questions > 1)
        QCOMPARE(script.texts().at(1),
                 "Report Cancellation Requested!||Preview Report generated so far?");

    const PageModel &pages = run.pages();
    switch (state) {
    case State::Completed:
        QCOMPARE(run.output(), Output::Preview);
        QVERIFY(!pages.isIncomplete());
        QVERIFY(pages.text().contains("Grand total:  $200.00"));
        break;
    // A partial report must not pass for a full one, so each of its pages carries the notice, the
    // complete first page too.
    case State::Partial:
        QCOMPARE(run.output(), Output::Preview);
        QVERIFY(pages.isIncomplete());
        QCOMPARE(pages.pageCount(), 2); // the complete page and the one being filled
        for (const Page &page : pages.pages())
            QVERIFY(page.lines().contains(PageModel::incompleteText()));
        // The request came after 50 records, so the run has to stop before it gets as far as
        // charge 60.
        QVERIFY(!pages.text().contains("Charge 60"));
        break;
    default:
        QCOMPARE(run.output(), Output::None);
        break;
    }
    run.close(false);
}

void TstReport::pickList_data() {
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("unmarked");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("customers");

    // The rows are there but `Used` is 0, which means that no choice was made; their marks are
    // then ignored and Cole is shown as well.
    QTest::newRow("no pick: every record")
        << QStringList() << QStringList{"Adams", "Baker"} << 0 << "Adams,Baker,Cole";
    // "cole" picks the customer Cole, so names are matched without regard to case.
    QTest::newRow("marks honoured")
        << QStringList{"Baker", "cole"} << QStringList{"Adams"} << 2 << "Baker,Cole";
    QTest::newRow("a customer without a row is not picked")
        << QStringList{"Adams"} << QStringList{"Baker"} << 1 << "Adams";
}

void TstReport::pickList() {
    QFETCH(QStringList, marked);
    QFETCH(QStringList, unmarked);
    QFETCH(int, used);
    QFETCH(QString, customers);

    Fixture f;
    addCharges(f.data.context(), "Adams", {"1.00"});
    addCharges(f.data.context(), "Baker", {"2.00"});
    addCharges(f.data.context(), "Cole", {"4.00"});
    // Each row is a name and its mark, 1 for picked and 0 for not. The list is global and is not
    // handed to the run, so it has to be filled before the run starts.
    for (const QString &name : marked)
        globals().CustQueue.rows.append({Text<35>(name), 1});
    for (const QString &name : unmarked)
        globals().CustQueue.rows.append({Text<35>(name), 0});
    globals().CustQueue.Used = used;

    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    QStringList shown;
    // "Customer: " is ten characters long, so `mid(10)` leaves the name. Total lines begin with
    // "Customer total:" and do not match.
    for (const QString &line : run.pages().pages().at(0).lines())
        if (line.startsWith("Customer: "))
            shown.append(line.mid(10));
    QCOMPARE(shown.join(u','), customers);
    // Records the pick test skips still count as read.
    QCOMPARE(run.recordsProcessed(), 3);
    QCOMPARE(run.percent(), 100);
    run.close(false);
}

void TstReport::filterThatCannotBeSetUp() {
    Fixture f;
    addCharges(f.data.context(), "Adams", {"1.00", "2.00"});
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    // Returning false says that the filter could not be set. Printing all records instead would
    // put the wrong ones on paper, so the run has to give up.
    report.description.view = [](ViewOf<Charges> &) { return false; };
    ReportRun run(f.ctx, report.description);
    // Starting still succeeds, since the filter is applied when the view is opened. `finish()` is
    // called after the failed open too, and settles the state and the output.
    QVERIFY(run.start());
    QVERIFY(!run.open());
    run.finish();
    // Never unfiltered: no page at all after the warning.
    QCOMPARE(answers.captions(), QStringList{"View Open Error"});
    QCOMPARE(run.state(), State::Cancelled);
    QCOMPARE(run.output(), Output::None);
    QVERIFY(run.pages().isEmpty());
    run.close(false);
    QCOMPARE(f.ctx.GlobalResponse, 2);
}

void TstReport::readErrorMidRun() {
    Fixture f;
    addCharges(f.data.context(), "Adams", repeated("1.00", 200));
    ScriptedAnswerer answers;
    // Tied to the caption "Question", so the error message that comes first does not use it up.
    answers.answer(Button::Yes, "Question");
    ChargesReport report(f.ctx);
    // Shared by both halves of the test, and set back to zero before the second run.
    int seen = 0;
    // The file goes away under the run after 80 records: the next read fails.
    report.onRecord = [&] {
        // Compared with `==` so that the file is closed once. By the 80th record the first page is
        // complete, so there is something to offer.
        if (++seen == 80)
            f.ctx.file<Charges>().close();
    };
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    // The order counts: the user is told of the error first and then asked about the pages made so
    // far.
    QCOMPARE(answers.captions(), (QStringList{"Record Retrieval Error", "Question"}));
    QVERIFY(answers.texts().first().contains("charges.tps"));
    // Ignore is not offered: the run cannot go on.
    QCOMPARE(answers.messages().at(1).buttons, Button::Yes | Button::No);
    QCOMPARE(run.state(), State::Partial);
    QVERIFY(run.pages().isIncomplete());
    QVERIFY(run.pages().text().contains(PageModel::incompleteText()));
    run.close(false);
    QCOMPARE(f.ctx.GlobalResponse, 2);

    // Before a page was complete there is nothing to offer.
    Fixture g;
    addCharges(g.data.context(), "Adams", repeated("1.00", 50));
    ScriptedAnswerer early;
    ChargesReport second(g.ctx);
    seen = 0;
    second.onRecord = [&] {
        // Five records do not fill a page, so the run ends as cancelled after the error message
        // alone.
        if (++seen == 5)
            g.ctx.file<Charges>().close();
    };
    ReportRun failed(g.ctx, second.description);
    QCOMPARE(failed.runToEnd(), Output::None);
    QCOMPARE(early.captions(), QStringList{"Record Retrieval Error"});
    QCOMPARE(failed.state(), State::Cancelled);
    failed.close(false);
}

void TstReport::startChecks_data() {
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Output>("output");

    // An answer of 0 means that none is scripted: this message just states the error and ends the
    // run.
    QTest::newRow("no company defaults") << "defaults" << 0 << "Error" << Output::None;
    QTest::newRow("no printer, No") << "printer" << code(Button::No) << "WARNING!" << Output::None;
    QTest::newRow("no printer, Yes")
        << "printer" << code(Button::Yes) << "WARNING!" << Output::Preview;
    QTest::newRow("preview question, Cancel")
        << "ask" << code(Button::Cancel) << "Preview" << Output::None;
    QTest::newRow("preview question, No")
        << "ask" << code(Button::No) << "Preview" << Output::Print;
    QTest::newRow("preview question, Yes")
        << "ask" << code(Button::Yes) << "Preview" << Output::Preview;
}

void TstReport::startChecks() {
    QFETCH(QString, check);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(Output, output);

    Fixture f;
    addCharges(f.data.context(), "Adams", {"1.00"});
    // Removes the company defaults the fixture comes with. The record has to be read before it can
    // be removed, and the file is closed again so the run finds it as it would in use.
    if (check == "defaults") {
        auto &def = f.data.context().file<Defaults>();
        QCOMPARE(def.open(), Condition::Ok);
        QCOMPARE(def.setPhysical(), Condition::Ok);
        QCOMPARE(def.next(), Condition::Ok);
        QCOMPARE(def.remove(), Condition::Ok);
        def.close();
    }
    ScriptedAnswerer answers;
    if (answer != 0)
        answers.answer(Button(answer));
    ChargesReport report(f.ctx);
    report.description.printerCheck = check == "printer";
    report.description.askPreview = check == "ask";
    bool opened = false;
    // Called when the checks have let the run through, so `opened` tells whether it got past them.
    report.description.start = [&](ReportRun &) {
        opened = true;
        return true;
    };
    ReportRun run(f.ctx, report.description);
    // Stands in for the lookup of the system's default printer, so the result does not depend on
    // the machine the test runs on.
    run.setDefaultPrinterSource([] { return QString(); });
    QCOMPARE(run.runToEnd(), output);
    // `value(0)` gives an empty string when no message came, so a missing message fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(answers.captions().value(0), caption);
    if (check == "defaults")
        QCOMPARE(answers.texts().value(0), "Please set company defaults first");
    QCOMPARE(opened, output != Output::None);
    // Answering No to the preview question sends the pages straight to the printer; in the other
    // rows the run stays set to preview.
    QCOMPARE(run.previews(), !(check == "ask" && answer == code(Button::No)));
    if (check == "ask" && answer == code(Button::Cancel))
        QCOMPARE(f.ctx.used(Charges::def()), 0); // nothing opened
    run.close(false);
    QCOMPARE(f.ctx.used(Charges::def()), 0);
}

void TstReport::progressBelowFullWhenFiltered() {
    Fixture f;
    addCharges(f.data.context(), "Adams", {"1.00", "2.00", "0.00", "0.00"});
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    report.unpaidOnly = true;
    int changes = 0;
    ReportRun run(f.ctx, report.description);
    run.setProgressListener([&] { ++changes; });
    QCOMPARE(run.runToEnd(), Output::Preview);
    // The total is the count of the whole file, but records the filter leaves out are not counted
    // as read. Two of four make 50, and the bar stops there although the run is complete.
    QCOMPARE(run.recordsToProcess(), 4);
    QCOMPARE(run.recordsProcessed(), 2);
    QCOMPARE(run.percent(), 50);
    QCOMPARE(changes, 2); // 25 and 50
    run.close(false);
}

void TstReport::turningMark() {
    Fixture f;
    addCharges(f.data.context(), "Adams", repeated("1.00", 5));
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    report.description.progress = ReportDescription::Progress::Spinner;
    ReportRun run(f.ctx, report.description);
    QStringList marks;
    run.setProgressListener([&] { marks.append(run.spinnerText()); });
    QCOMPARE(run.runToEnd(), Output::Preview);
    // One step for each of the five records: four marks make a full turn and the fifth starts the
    // next.
    QCOMPARE(marks, (QStringList{"/", "---", "\\", "|", "/"}));
    run.close(false);
}

void TstReport::workingFolderRestored() {
    Fixture f;
    addCharges(f.data.context(), "Adams", {"1.00"});
    ScriptedAnswerer answers;
    // Taken before the run exists, as this is the folder that has to be current again after it is
    // closed.
    const QString before = QDir::currentPath();
    ChargesReport report(f.ctx);
    // Changes the folder in the middle of the run, as code called from a report could do.
    report.onRecord = [&] { QDir::setCurrent(f.data.folder()); };
    ReportRun run(f.ctx, report.description);
    run.runToEnd();
    // The folder is put back by `close()` and not at the end of the run. The path is made
    // canonical because the current path comes back with links resolved, and a temporary folder
    // may be reached through one.
    QCOMPARE(QDir::currentPath(), QDir(f.data.folder()).canonicalPath());
    run.close(true);
    QCOMPARE(QDir::currentPath(), before);
    QCOMPARE(f.ctx.GlobalResponse, 1);
}

void TstReport::pdfReadsBack_data() {
    QTest::addColumn<QSizeF>("pageSize");
    QTest::addColumn<QString>("points");
    // Page sizes are in thousandths of an inch and PDF has 72 points to the inch: 8500 gives 8.5 *
    // 72 = 612 and 11000 gives 792.
    QTest::newRow("portrait") << QSizeF(8500, 11000) << "612 x 792 pts";
    QTest::newRow("landscape") << QSizeF(11000, 8500) << "792 x 612 pts";
}

void TstReport::pdfReadsBack() {
    QFETCH(QSizeF, pageSize);
    QFETCH(QString, points);
    Fixture f;
    // 70 charges of 3.00 make the 210.00 looked for below and need a second page in either
    // orientation.
    addCharges(f.data.context(), "Adams", repeated("3.00", 70));
    ScriptedAnswerer answers;
    ChargesReport report(f.ctx);
    report.description.pageSize = pageSize;
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    const QString pdf = f.data.folder() + "/report.pdf";
    QVERIFY(PageRenderer::savePdf(run.pages(), pdf, "ChargesReport"));

    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    QCOMPARE(text.exitCode(), 0);
    const QString read = QString::fromUtf8(text.readAllStandardOutput());
    // `pdftotext` ends each page with a form feed, so counting them counts the pages.
    QCOMPARE(read.count(u'\f'), int(run.pages().pageCount()));
    QVERIFY(read.contains("Charges by Customer"));
    QVERIFY(read.contains("Acme Supply"));
    QVERIFY(read.contains("Customer: Adams"));
    QVERIFY(read.contains("Charge 70"));
    QVERIFY(read.contains("$210.00"));
    QVERIFY(read.contains("Page: 2"));

    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(30000));
    QString size;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith("Page size:"))
            size = line.mid(10).trimmed();
    // Compared up to the length expected, because `pdfinfo` may add the name of the paper size
    // after the numbers.
    QCOMPARE(size.left(points.size()), points);
    run.close(false);

    // Saving does not create a missing folder; it returns false. The pages can still be read after
    // the run is closed.
    QVERIFY(!PageRenderer::savePdf(run.pages(), f.data.folder() + "/missing/report.pdf"));
}

void TstReport::packedPagesKeepEveryItem_data() {
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<bool>("spilled");
    // A bound of 2 to the 20th is far more than three small pages need, so none leaves memory.
    // With a bound of 0 a page goes to the file as soon as the next one is added.
    QTest::newRow("in memory") << qint64(1 << 20) << false;
    QTest::newRow("in the file") << qint64(0) << true;
}

// Whatever a page holds comes back exactly: numbers that are whole, exact as floats or
// neither, out of the 32-bit range, texts beyond Latin-1 and empty ones.
void TstReport::packedPagesKeepEveryItem() {
    QFETCH(qint64, bound);
    QFETCH(bool, spilled);
    PageModel model;
    model.setMemoryBound(bound);
    ReportFont bold;
    bold.bold = true;
    const auto item = [](PageItem::Kind kind, quint8 font, Qt::Alignment align, QRectF rect,
                         QString text, qreal pen) {
        PageItem made;
        made.kind = kind;
        made.font = font;
        made.align = quint16(align);
        made.rect = rect;
        made.text = std::move(text);
        made.pen = pen;
        return made;
    };
    // Mixes numbers of each sort: 1234.5625 is exact as a float, 0.1 and 1.0 / 3 are not, and 3e9
    // and 5e10 do not fit in 32 bits. Negative sizes are kept as given, not normalized.
    const QList<PageItem> items = {
        item(PageItem::Kind::Text, model.fontIndex(bold), Qt::AlignRight | Qt::AlignTop,
             QRectF(500, 1234.5625, 1500, 140.625), "Müller & Søn", 10),
        item(PageItem::Kind::Text, 0, Qt::AlignLeft, QRectF(0.1, 1.0 / 3, -20, 3e9),
             "Total € 5\nnext line", 0),
        item(PageItem::Kind::Text, 0, Qt::AlignHCenter, QRectF(-1, -2.5, 0, 0), "", 10),
        item(PageItem::Kind::Line, 0, Qt::AlignLeft, QRectF(500, 700, 7500, 0), "", 12.5),
        item(PageItem::Kind::Box, 0, Qt::AlignLeft, QRectF(1e-7, 5e10, 1, 1), "", 0.1),
        // At the edges of two-byte numbers, and texts whose lengths take two bytes.
        item(PageItem::Kind::Text, 0, Qt::AlignLeft, QRectF(32767, -32768, 32768, -32769),
             QString(200, u'x'), 65535),
        item(PageItem::Kind::Text, 0, Qt::AlignLeft, QRectF(0, 0, 1, 1),
             QString(70, u'y') + QString(70, u'\u20ac'), 10),
    };
    for (int p = 0; p < 3; ++p) {
        // The page is filled through this reference before the next one is added, since adding a
        // page may pack the one before it.
        Page &page = model.addPage();
        page.items = items;
        // Gives each page a text of its own, so a page returned in place of another is noticed.
        page.items.first().text += QString::number(p);
    }
    QCOMPARE(model.pageCount(), 3);
    // The last page stays in memory as the one still being filled, so two of the three are in the
    // file.
    QCOMPARE(model.spilledPages(), spilled ? 2 : 0);
    // Each page twice: once unpacked, once from the pages kept at hand.
    for (int pass = 0; pass < 2; ++pass) {
        for (int p = 0; p < 3; ++p) {
            const Page page = model.page(p);
            QCOMPARE(page.items.size(), items.size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                const PageItem &want = items.at(i);
                const PageItem &got = page.items.at(i);
                QCOMPARE(got.kind, want.kind);
                QCOMPARE(got.font, want.font);
                QCOMPARE(got.align, want.align);
                // `QCOMPARE` lets doubles differ by about one part in 10^12. A value such as 0.1
                // kept as a float would be off by about one in 10^8 and fail.
                QCOMPARE(got.rect.x(), want.rect.x());
                QCOMPARE(got.rect.y(), want.rect.y());
                QCOMPARE(got.rect.width(), want.rect.width());
                QCOMPARE(got.rect.height(), want.rect.height());
                QCOMPARE(got.pen, want.pen);
                QCOMPARE(got.text, i == 0 ? want.text + QString::number(p) : want.text);
            }
        }
    }
    model.clear();
    QVERIFY(model.isEmpty());
    // Clearing also forgets the pages in the file, so the model can be filled again from the
    // start.
    QCOMPARE(model.spilledPages(), 0);
}

void TstReport::spilledPagesShowTheSame_data() {
    QTest::addColumn<bool>("incomplete");
    QTest::newRow("complete") << false;
    QTest::newRow("incomplete") << true;
}

// A run whose pages went to the temporary file reads, shows and prints as one whose pages
// stayed in memory.
void TstReport::spilledPagesShowTheSame() {
    QFETCH(bool, incomplete);
    Fixture f;
    // 60 charges of 12.34 make 740.40 for each customer and 2,221.20 for the three, which is the
    // grand total looked for below.
    for (const char *name : {"Adams", "Baker", "Clark"})
        addCharges(f.data.context(), name, repeated("12.34", 60));
    ScriptedAnswerer answers;
    ChargesReport keptReport(f.ctx);
    ChargesReport spilledReport(f.ctx); // a report sums its totals over its runs
    ReportRun kept(f.ctx, keptReport.description);
    ReportRun spilled(f.ctx, spilledReport.description);
    // Set before the run, so that pages move to the file while the report is being made.
    spilled.pages().setMemoryBound(0);
    QCOMPARE(kept.runToEnd(), Output::Preview);
    QCOMPARE(spilled.runToEnd(), Output::Preview);
    // Marked after both runs, when most pages of one are already in the file; the notice has to
    // show on those too.
    if (incomplete) {
        kept.pages().markIncomplete();
        spilled.pages().markIncomplete();
    }
    const PageModel &memory = kept.pages();
    const PageModel &file = spilled.pages();
    QVERIFY(memory.pageCount() >= 4);
    QCOMPARE(file.pageCount(), memory.pageCount());
    QCOMPARE(memory.spilledPages(), 0);
    QCOMPARE(file.spilledPages(), file.pageCount() - 1); // all but the last page
    QCOMPARE(file.text(), memory.text());
    QVERIFY(memory.text().contains("Grand total:  $2,221.20"));
    // The notice is expected once on each page of an incomplete report and nowhere in a complete
    // one.
    QCOMPARE(memory.text().count(PageModel::incompleteText()), incomplete ? memory.pageCount() : 0);
    // The preview's last page and one from the file, read back out of order.
    const qsizetype last = memory.pageCount() - 1;
    // The last page is still in memory while the other two have to be fetched, and 1 before 0 is
    // not the order they were written in.
    QCOMPARE(rendered(file, last), rendered(memory, last));
    QCOMPARE(rendered(file, 1), rendered(memory, 1));
    QCOMPARE(rendered(file, 0), rendered(memory, 0));
    const QString fromFile = pdfText(file, f.data.folder() + "/spilled.pdf");
    // Checked before the comparison, so that two empty results cannot pass as equal.
    QVERIFY(fromFile.contains("Customer: Clark"));
    QCOMPARE(fromFile, pdfText(memory, f.data.folder() + "/kept.pdf"));
    kept.close(false);
    spilled.close(false);
}

// Creates the application object before any slot runs; fonts, metrics and text painting need one.
QTEST_MAIN(TstReport)

#include "tst_report.moc"
