// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/charges.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace Qt::StringLiterals;

namespace {

// Charges "customer:paid:date" with ids 1, 2, ... in order.
void addCharges(File<Charges> &charges, const QStringList &rows) {
    for (const QString &row : rows) {
        charges.clear();
        // The id is the number of records already stored plus one, so it counts from 1 only in a
        // file that starts empty and loses nothing in between; the expected ids of the tests rely
        // on that.
        charges.rec().Id = Long(charges.records()) + 1;
        charges.rec().Customer = row.section(u':', 0, 0);
        charges.rec().Paid = Byte(row.section(u':', 1, 1).toInt());
        charges.rec().Date = row.section(u':', 2, 2).toInt();
        charges.rec().AMOUNT = Decimal::fromScaled(100, 2);
        // A failed QCOMPARE returns from this helper alone, so the calling test would carry on
        // with fewer records.
        QCOMPARE(charges.add(), Condition::Ok);
    }
}

// The visitor keeps returning true, so the walk runs to the end of the group, and the ids come
// back in key order, not in the order of adding.
QList<Long> idsOf(File<Charges> &charges, const QVariantList &leading, Status *read = nullptr) {
    QList<Long> ids;
    const Status s = walkTogether(charges, Charges::byCustPaidDate, leading, [&](auto &charge) {
        ids.append(charge.rec().Id);
        return true;
    });
    if (read)
        *read = s;
    return ids;
}

} // namespace

class TstKeyWalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheGroupOfTheLeadingValues_data();
    void readsTheGroupOfTheLeadingValues();
    void seesPastAListsFilterAndLeavesItThere();
    void visitStopsTheWalkAndMayDelete();
};

void TstKeyWalk::readsTheGroupOfTheLeadingValues_data() {
    QTest::addColumn<QVariantList>("leading");
    QTest::addColumn<QList<Long>>("ids");
    // The neighbours on either side of the group belong to another customer or flag.
    QTest::newRow("first component") << QVariantList{u"bravo"_s} << QList<Long>{5, 3, 2, 6};
    // Paid 0 leaves ids 5 (date 3) and 3 (date 9): the date, though not given, still orders the
    // group. Id 7, bravoX, stays out because a text has to match whole, not as a prefix.
    QTest::newRow("two components") << QVariantList{u"bravo"_qs, 0} << QList<Long>{5, 3};
    QTest::newRow("as the key compares texts") << QVariantList{u"BRAVO"_qs, 1} << QList<Long>{2, 6};
    QTest::newRow("nobody between") << QVariantList{u"bob"_s} << QList<Long>{};
    // No key follows zulu, so there is nothing left to read; that has to count as an empty group
    // with an ok status.
    QTest::newRow("past the last") << QVariantList{u"zulu"_s} << QList<Long>{};
}

void TstKeyWalk::readsTheGroupOfTheLeadingValues() {
    QFETCH(QVariantList, leading);
    QFETCH(QList<Long>, ids);
    TempData data;
    QVERIFY(data.ok());
    File<Charges> &charges = openedFile<Charges>(data.context());
    addCharges(charges, {"alpha:0:1", "Bravo:1:7", "bravo:0:9", "charlie:0:1", "bravo:0:3",
                         "BRAVO:1:8", "bravoX:0:1"});
    Status read;
    QCOMPARE(idsOf(charges, leading, &read), ids);
    QVERIFY(read.ok());
}

void TstKeyWalk::seesPastAListsFilterAndLeavesItThere() {
    TempData data;
    QVERIFY(data.ok());
    File<Charges> &charges = openedFile<Charges>(data.context());
    addCharges(charges, {"acme:0:1", "acme:0:2", "acme:0:3"});
    Filter narrowed;
    // The filter lets only id 2 through, so getting all three ids shows that the walk is not
    // narrowed by it.
    narrowed.where(CHG::Date, Filter::Compare::Equal, 2);
    charges.setFilter(narrowed);
    QCOMPARE(idsOf(charges, {u"acme"_s}), (QList<Long>{1, 2, 3}));
    QCOMPARE(charges.filter(), narrowed);
}

void TstKeyWalk::visitStopsTheWalkAndMayDelete() {
    TempData data;
    QVERIFY(data.ok());
    File<Charges> &charges = openedFile<Charges>(data.context());
    addCharges(charges, {"acme:0:1", "acme:0:2", "acme:0:3", "acme:0:4", "other:0:1"});
    int visited = 0;
    Status read = walkTogether(charges, Charges::byCustPaidDate, {u"acme"_s}, [&](auto &c) {
        ++visited;
        // Removal comes first, so the record that ends the walk is deleted too, and its date must
        // still be readable afterwards. Id 1 (date 1) gives true and the walk goes on; id 2 (date
        // 2) gives false and stops it, leaving 3 and 4.
        return c.remove() == Condition::Ok && c.rec().Date < 2;
    });
    QVERIFY(read.ok());
    QCOMPARE(visited, 2);
    QCOMPARE(idsOf(charges, {u"acme"_s}), (QList<Long>{3, 4}));
    QCOMPARE(idsOf(charges, {u"other"_s}), (QList<Long>{5}));
}

QTEST_GUILESS_MAIN(TstKeyWalk)
#include "tst_keywalk.moc"
