// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/formcontroller.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using Button = Message::Button;
using Outcome = FormController::SaveOutcome;

namespace {

// A description with automatic numbering on VPRId and a check for duplicates on part number and
// vendor. The key's text is what the duplicate message shows to the user.
FormDescription venProdsDescription(const QString &procedure) {
    auto d = FormDescription::of<VenProds>(procedure);
    d.setNumberKey(VenProds::byVPRId);
    d.setCheckedKeys({{VenProds::byPartNumVen, "by Part Number and Vendor"}});
    return d;
}

// The product group form as its concrete form plugs in the integrity procedures.
const FormDescription &groupForm() {
    // One shared description, built on first use, so a reference to it can be handed out and used
    // by several controllers in turn.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Groups>("TstGroupForm");
        d.setCheckedKeys({{Groups::byGroup, "by &Group"}});
        d.setPriming([](GroupsRecord &grp) { grp.ACTIVE = 1; });
        // The update procedure carries a renamed group over to its products, and the delete
        // procedure refuses while products remain.
        d.riSnap = RISnapGroups;
        d.riUpdate = RIUpdateGroups;
        d.riDelete = RIDeleteGroups;
        return d;
    }();
    return form;
}

// The file passed in must be the one for VenProds, as the cast is not checked. The buffer still
// holds the added record afterwards, which is why the tests clear it before an insert.
void addVenProd(RecordFile &file, Long id, const QString &partNum, const QString &vendor) {
    auto &vpr = static_cast<File<VenProds> &>(file);
    vpr.clear();
    vpr.rec().VPRId = id;
    vpr.rec().PartNum = partNum;
    vpr.rec().Vendor = vendor;
    QCOMPARE(vpr.add(), Condition::Ok);
}

} // namespace

// Drives the controller without any window. A test sets GlobalRequest (1 insert, 2 change, 3
// delete), makes the controller, calls open(), then saves, cancels or deletes, and calls finish(),
// after which GlobalResponse is 1 for completed and 2 for cancelled. finish() is called even when
// open() has failed, because the caller still needs its response.
class TstFormController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberingGivesUp_data();
    void numberingGivesUp();
    void numberingIgnoresTheListsFilter();
    void historyIsSharedByTheFormsWindows();
    void integrityProceduresPlugIn();
    void requestNotOffered_data();
    void requestNotOffered();
};

void TstFormController::numberingGivesUp_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("records");
    // A row with the blank part number and vendor every new row starts with: each add fails.
    QTest::newRow("new row a duplicate") << false << "Creates a duplicate key (40)" << 1;
    QTest::newRow("another station writing") << true << "File locked by another station (32)" << 0;
}

void TstFormController::numberingGivesUp() {
    QFETCH(bool, locked);
    QFETCH(QString, error);
    QFETCH(int, records);
    TempData data;
    ScriptedAnswerer answers;
    // Retry on the first message starts another round of attempts, and Cancel on the second ends
    // them. Hence the two equal captions expected below.
    answers.answer(Button::Retry, "Auto Increment Error").answer(Button::Cancel);
    ThreadContext ctx(data.db());
    FileUse list(ctx);
    auto &vpr = list.use<VenProds>();
    std::unique_ptr<Database> other;
    if (locked) {
        other = data.openStation();
        // The open transaction of the second station holds the write lock, so the adds of this
        // station fail for as long as the test runs.
        QVERIFY(other->begin().ok());
        // A short wait for the lock keeps the repeated attempts from slowing the test.
        QVERIFY(data.db().setLockWait(100).ok());
    } else {
        addVenProd(vpr, 3, "", "");
    }
    const FormDescription form = venProdsDescription("TstVenProdsGivesUp");
    vpr.clear();
    ctx.GlobalRequest = 1;
    FormController controller(ctx, form);
    QVERIFY(!controller.open());
    QCOMPARE(answers.captions(), (QStringList{"Auto Increment Error", "Auto Increment Error"}));
    QCOMPARE(answers.last().text,
             "Attempts to automatically number this record have failed.  Error: " + error + ".");
    controller.finish();
    QCOMPARE(ctx.GlobalResponse, 2);
    // The request is used up by finish() and cannot leak into the next procedure called on this
    // thread.
    QCOMPARE(ctx.GlobalRequest, 0);
    // The failed attempts leave nothing behind: only the blank record, or none at all when locked.
    QCOMPARE(vpr.records(), records);
}

void TstFormController::numberingIgnoresTheListsFilter() {
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse list(ctx);
    auto &vpr = list.use<VenProds>();
    addVenProd(vpr, 4, "A-1", "Acme");
    // The highest number belongs to a vendor outside the filter. Numbering within the filter would
    // see only 4 and give 5, whereas the whole file gives 10.
    addVenProd(vpr, 9, "B-1", "Best");
    Filter acme;
    acme.where(VenProds::def().fieldIndex(u"Vendor"), Filter::Compare::Equal, "Acme");
    vpr.setFilter(acme);
    const FormDescription form = venProdsDescription("TstVenProdsFiltered");
    vpr.clear();
    ctx.GlobalRequest = 1;
    FormController controller(ctx, form);
    QVERIFY(controller.open());
    QCOMPARE(controller.number(), 10);
    QCOMPARE(vpr.rec().VPRId, 10);
    // The list's own filter is still in place after the numbering has looked past it.
    QCOMPARE(vpr.filter().terms.size(), 1);
    // Nothing typed yet: the snapshot was taken with the number.
    QVERIFY(!controller.isChanged());
    controller.cancel();
    controller.finish();
    // Cancelling also takes out the row that was added to reserve number 10.
    QCOMPARE(vpr.records(), 2);
    QVERIFY(answers.messages().isEmpty());
}

void TstFormController::historyIsSharedByTheFormsWindows() {
    TempData data;
    ScriptedAnswerer answers;
    // Two thread contexts on one database stand for two windows, each with its own request and
    // record buffer.
    ThreadContext one(data.db()), two(data.db());
    FileUse listOne(one), listTwo(two);
    auto &vpr1 = listOne.use<VenProds>();
    auto &vpr2 = listTwo.use<VenProds>();
    addVenProd(vpr1, 1, "A-1", "Acme");
    const FormDescription form = venProdsDescription("TstVenProdsHistory");

    vpr1.clear();
    one.GlobalRequest = 1;
    FormController first(one, form);
    QVERIFY(first.open());
    vpr2.rec().VPRId = 1;
    QCOMPARE(vpr2.get(VenProds::byVPRId), Condition::Ok);
    two.GlobalRequest = 2;
    FormController second(two, form);
    QVERIFY(second.open());
    // Kept as a reference and not copied, so that the checks after the failed save see what the
    // other controller has put there.
    const auto &history = *static_cast<const VenProdsRecord *>(second.history());
    QVERIFY(history.PartNum.isBlank());
    QCOMPARE(history.VPRId, 0);

    // A failed save in one window is what the other window recalls.
    vpr1.rec().PartNum = "A-1";
    vpr1.rec().Vendor = "Acme";
    QCOMPARE(first.save(), Outcome::Stays);
    QCOMPARE(answers.last().text,
             "Adding this record creates a duplicate entry for the key:by Part Number and Vendor");
    QCOMPARE(history.PartNum.str(), "A-1");
    // The number the first window took on opening, one above the existing record 1.
    QCOMPARE(history.VPRId, 2);
    first.cancel();
    second.cancel();
    first.finish();
    second.finish();
    // The cancelled insert has removed its row 2, and the window that was changing record 1 has
    // left it in place.
    QCOMPARE(vpr1.records(), 1);
}

void TstFormController::integrityProceduresPlugIn() {
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse list(ctx);
    auto &grp = list.use<Groups>();
    auto &prd = list.use<Products>();
    // Insert: primed active.
    grp.clear();
    ctx.GlobalRequest = 1;
    {
        // The braces end the life of one controller before the next request is made on the same
        // context.
        FormController insert(ctx, groupForm());
        QVERIFY(insert.open());
        QCOMPARE(grp.rec().ACTIVE, 1);
        grp.rec().Group = "Tools";
        QCOMPARE(insert.save(), Outcome::Closes);
        insert.finish();
    }
    QCOMPARE(ctx.GlobalResponse, 1);
    prd.clear();
    prd.rec().PartNum = "HAMMER";
    prd.rec().Group = "Tools";
    QCOMPARE(prd.add(), Condition::Ok);

    // Change: the rename reaches the group's products.
    grp.rec().Group = "Tools";
    QCOMPARE(grp.get(Groups::byGroup), Condition::Ok);
    ctx.GlobalRequest = 2;
    {
        FormController change(ctx, groupForm());
        QVERIFY(change.open());
        grp.rec().Group = "Hand Tools";
        QCOMPARE(change.save(), Outcome::Closes);
        change.finish();
    }
    QCOMPARE(ctx.GlobalResponse, 1);
    // Read from the file again, because the buffer would still show the old group.
    prd.rec().PartNum = "HAMMER";
    QCOMPARE(prd.get(Products::byPartNum), Condition::Ok);
    QCOMPARE(prd.rec().Group.str(), "Hand Tools");

    // Delete: refused while a product is in the group.
    grp.rec().Group = "Hand Tools";
    QCOMPARE(grp.get(Groups::byGroup), Condition::Ok);
    // Only the confirmation and the update error are given answers by caption; the integrity
    // message between them appears in the captions below.
    answers.answer(Button::Ok, "Confirm Delete").answer(Button::No, "Record Update Error");
    ctx.GlobalRequest = 3;
    {
        FormController remove(ctx, groupForm());
        QVERIFY(remove.open());
        remove.deleteRecord();
        remove.finish();
    }
    QCOMPARE(ctx.GlobalResponse, 2);
    QCOMPARE(answers.captions(),
             (QStringList{"Confirm Delete", "Referential Integrity Delete Error",
                          "Record Update Error"}));
    // The refused delete leaves the group in the file, and the response is that of a cancelled
    // form.
    QCOMPARE(grp.records(), 1);
}

void TstFormController::requestNotOffered_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("word");
    QTest::newRow("insert") << 1 << "insert";
    QTest::newRow("change") << 2 << "change";
    QTest::newRow("delete") << 3 << "delete";
}

void TstFormController::requestNotOffered() {
    QFETCH(int, request);
    QFETCH(QString, word);
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FormDescription form = FormDescription::of<Terms>("TstTermsLimited");
    // With all three requests switched off, each data row meets its own refusal.
    form.allowInsert = form.allowChange = form.allowDelete = false;
    ctx.GlobalRequest = request;
    FormController controller(ctx, form);
    QVERIFY(!controller.open());
    controller.finish();
    QCOMPARE(ctx.GlobalResponse, 2);
    QCOMPARE(answers.captions(), QStringList{"Invalid Request"});
    QVERIFY(answers.last().text.startsWith("This procedure was called to " + word + " a record"));
    // A refused request leaves no use of the Terms file behind in the context.
    QCOMPARE(ctx.used(Terms::def()), 0);
}

// No widgets are used here, so the tests run without a display.
QTEST_GUILESS_MAIN(TstFormController)
#include "tst_formcontroller.moc"
