// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/framework/listcontroller.h"
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Describes a list with two sort orders and three columns. The third column names no field: its
// text is worked out from the record, so the model has to run a function for it rather than read a
// field. Tests that need another order call setSortOrders again, which replaces the two given
// here.
ListDescriptionOf<Salesmen> salespeople() {
    ListDescriptionOf<Salesmen> d;
    d.useFile<Salesmen>();
    d.setSortOrders({{.tab = "by &Initials", .key = Salesmen::byInitials},
                     {.tab = "by &Name", .key = Salesmen::byName}});
    d.setColumns({{.title = "Initials", .field = SP::Initials, .width = 5},
                  {.title = "Name", .field = SP::Name, .width = 35},
                  {.title = "Length", .width = 3, .compute = [](const SalesmenRecord &sp) {
                       return QString::number(sp.Name.str().size());
                   }}});
    return d;
}

// Initials are numbered from the position in names, padded to three digits, so the eighth name
// gets S007 and initials order equals the order of adding. LASTNAME gets a value although the list
// has no column for it. The file must be open before this is called.
void addSalespeople(File<Salesmen> &sp, const QStringList &names) {
    for (int i = 0; i < names.size(); ++i) {
        sp.clear();
        sp.rec().Initials = QStringLiteral("S%1").arg(i, 3, 10, QChar(u'0'));
        sp.rec().Name = names.at(i);
        sp.rec().LASTNAME = QStringLiteral("Last");
        QCOMPARE(sp.add(), Condition::Ok);
    }
}

QStringList firstColumn(const ListPageModel &model) {
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.index(i, 0).data().toString());
    return out;
}

// Both ends are included: initials(3, 12) gives the ten texts S003 to S012, the same form
// addSalespeople stores.
QStringList initials(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QStringLiteral("S%1").arg(i, 3, 10, QChar(u'0')));
    return out;
}

} // namespace

// The first two tests drive ListPageModel directly; the other three go through ListController,
// which adds the highlight, the thumb and filters. Each test makes its own TempData, so no records
// carry over from one to the next.
class TstListPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillsOnePage();
    void rowsCarryTheirFields();
    void thumbFollowsKeyValues();
    void thumbAtTheEnds_data();
    void thumbAtTheEnds();
    void changedFilterReadsFromTop();
};

void TstListPage::fillsOnePage() {
    TempData data;
    File<Salesmen> &sp = data.context().file<Salesmen>();
    QCOMPARE(sp.open(), Condition::Ok);
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names.append(QStringLiteral("Name %1").arg(i));
    addSalespeople(sp, names);
    const ListDescription d = salespeople();
    ListPageModel model(sp, d);
    // Watches the model through all the fills, removals and clears below and reports a broken row
    // or index signal as a test failure, so the comparisons needn't check the signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setPageSize(10);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), "Name");

    // Sets the order and puts the file before its first key, so an empty page filled forward
    // starts at S000.
    sp.set(Salesmen::byInitials);
    ListPageModel::Fill r = model.fill(true, 10);
    QCOMPARE(r.unread, 0);
    QCOMPARE(firstColumn(model), initials(0, 9));
    // Reading on from the edge row never shows it twice; a full page drops the far end.
    r = model.fill(true, 3);
    QCOMPARE(firstColumn(model), initials(3, 12));
    // The page stands at S003 to S012. Reading five rows back finds just S002, S001 and S000, so
    // two stay unread, and the three rows at the far end drop out to keep ten.
    r = model.fill(false, 5);
    QCOMPARE(r.unread, 2);
    QCOMPARE(firstColumn(model), initials(0, 9));
    // From S009 there are 20 records left of the 40 asked for, so 20 are unread and the page ends
    // up holding the last ten.
    r = model.fill(true, 40);
    QCOMPARE(r.unread, 20);
    QCOMPARE(firstColumn(model), initials(20, 29));
    QCOMPARE(model.indexOf(model.row(4).position.rid), 4);

    // Shrinking the page keeps the rows at the top and drops those below; nothing is read again.
    model.setPageSize(4);
    QCOMPARE(firstColumn(model), initials(20, 23));
    // Removing a row leaves a gap in the count, not a refill: three rows remain on a page of four
    // until somebody calls fill.
    model.removeRowAt(1);
    QCOMPARE(firstColumn(model), (QStringList{"S020", "S022", "S023"}));
    QVERIFY(!model.isFull());
    model.clear();
    QVERIFY(model.isEmpty());
    // An empty page reads from where the file stands.
    sp.set(Salesmen::byInitials);
    // Right after set, reading backward starts from the end of the key, so the two rows are the
    // last ones, shown in ascending order.
    QCOMPARE(model.fill(false, 2).unread, 0);
    QCOMPARE(firstColumn(model), initials(28, 29));
}

void TstListPage::rowsCarryTheirFields() {
    TempData data;
    File<Salesmen> &sp = data.context().file<Salesmen>();
    QCOMPARE(sp.open(), Condition::Ok);
    addSalespeople(sp, {"Baker, Ann"});
    const ListDescription d = salespeople();
    ListPageModel model(sp, d);
    sp.set(Salesmen::byName);
    QCOMPARE(model.fill(true, 5).unread, 4);
    // The computed column: "Baker, Ann" has ten characters, counting the comma and the blank.
    QCOMPARE(model.index(0, 2).data().toString(), "10");
    // Taking a row into the buffer copies what the row carries and nothing else.
    sp.clear();
    // LASTNAME has no column, so the row doesn't carry it. A copy of the whole record would bring
    // back "Last" here.
    sp.rec().LASTNAME = "Kept";
    model.copyToBuffer(0);
    QCOMPARE(sp.rec().Initials.str(), "S000");
    QCOMPARE(sp.rec().Name.str(), "Baker, Ann");
    QCOMPARE(sp.rec().LASTNAME.str(), "Kept");
}

void TstListPage::thumbFollowsKeyValues() {
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    File<Salesmen> &sp = files.use<Salesmen>();
    addSalespeople(sp, {"ACME", "MIDDLE", "ZETA"});
    ListDescriptionOf<Salesmen> d = salespeople();
    d.setSortOrders({{.tab = "by &Name", .key = Salesmen::byName}});
    ListController list(ctx, sp, d, false);
    // Two rows for three records, so the highlight can move down once within the page and once by
    // scrolling.
    list.setPageSize(2);
    list.display(0);
    const QVariantList stops = list.thumbStops(0);
    QCOMPARE(stops.size(), 100);
    QCOMPARE(stops.first().toString(), "ACME");
    QCOMPARE(stops.last().toString(), "ZETA");
    for (int i = 1; i < 100; ++i)
        QVERIFY(stops.at(i - 1).toString() <= stops.at(i).toString());
    QVERIFY(list.thumbShown());
    QCOMPARE(list.thumbPosition(), 0);
    list.down();
    const int middle = list.thumbPosition();
    // The position comes from where the key value lies between the first and the last, not from
    // counting records. M is 12 letters after A and Z is 25, which gives about 48; the range
    // leaves room for the letters that follow.
    QVERIFY2(middle > 40 && middle < 60, qPrintable(QString::number(middle)));
    list.down();
    QCOMPARE(list.thumbPosition(), 100);
    // Dragging locates on the first record not below the stop: the stop before the one the
    // thumb showed lies just below MIDDLE.
    list.thumbDrag(middle);
    QCOMPARE(sp.rec().Name.str(), "ZETA");
    list.thumbDrag(middle - 1);
    QCOMPARE(sp.rec().Name.str(), "MIDDLE");
    QVERIFY(answers.messages().isEmpty());
}

// The names in each row are in key order, first to last. The emoji row matters because its UTF-16
// form starts with a surrogate, D83D, which is below E000: comparing code units would put the two
// the wrong way round.
void TstListPage::thumbAtTheEnds_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("letters") << QStringList{"ACME", "ZETA"};
    QTest::newRow("lower case after upper") << QStringList{"ACME", "acne"};
    // U+E000 is keyed before any character beyond U+FFFF.
    QTest::newRow("private use, then an emoji") << QStringList{QStringLiteral("\uE000"), "😀"};
}

// The thumb stands at the top on the first record of the key and at the bottom on the last.
void TstListPage::thumbAtTheEnds() {
    QFETCH(QStringList, names);
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    File<Salesmen> &sp = files.use<Salesmen>();
    addSalespeople(sp, names);
    ListDescriptionOf<Salesmen> d = salespeople();
    d.setSortOrders({{.tab = "by &Name", .key = Salesmen::byName}});
    ListController list(ctx, sp, d, false);
    // The page is exactly full, with no record outside it, and the thumb still has to show and
    // reach both ends.
    list.setPageSize(names.size());
    list.display(0);
    QVERIFY(list.thumbShown());
    QCOMPARE(sp.rec().Name.str(), names.first());
    QCOMPARE(list.thumbPosition(), 0);
    list.bottom();
    QCOMPARE(sp.rec().Name.str(), names.last());
    QCOMPARE(list.thumbPosition(), 100);
}

void TstListPage::changedFilterReadsFromTop() {
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    File<Salesmen> &sp = files.use<Salesmen>();
    addSalespeople(sp, {"Ames", "Bell", "Cruz", "Dorn", "Eads"});
    QString from = "B";
    auto d = salespeople();
    // The filter is a function that reads from when it is called, so changing the variable later
    // changes the filter without setting the description again.
    d.setSortOrders({ListSortOrderOf<Salesmen>{.tab = "by &Name", .key = Salesmen::byName}.filtered(
        [&] { return Filter().where(SP::Name, Filter::Compare::GreaterEqual, from); })});
    ListController list(ctx, sp, d, false);
    list.setPageSize(2);
    list.display(0);
    list.down();
    list.down();
    QCOMPARE(sp.rec().Name.str(), "Dorn");
    list.display(0); // same filter value: nothing is read again
    QCOMPARE(list.model().row(list.highlight()).texts.at(1), "Dorn");
    // The next display finds another filter value, gives up the place at Dorn and reads from the
    // first record that passes, Cruz.
    from = "C";
    list.display(0);
    QCOMPARE(list.highlight(), 0);
    QCOMPARE(sp.rec().Name.str(), "Cruz");
    // Reading the highlighted record for a form reads it unfiltered, the list stays filtered.
    QVERIFY(list.reReadHighlighted());
    // If the unfiltered read had left the filter off, the top would now be Ames.
    list.top();
    QCOMPARE(sp.rec().Name.str(), "Cruz");
}

QTEST_MAIN(TstListPage)
#include "tst_listpage.moc"
