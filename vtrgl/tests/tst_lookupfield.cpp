// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/framework/lookupfield.h"
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/updateform.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Acme Tools and Bolt Works are active, Baker Supply is not.
void addCustomers(ThreadContext &ctx) {
    // The inactive name sorts between the two active ones, so a filtered step in either direction
    // has to pass over a record.
    const std::pair<const char *, Byte> customers[] = {
        {"Acme Tools", 1}, {"Baker Supply", 0}, {"Bolt Works", 1}};
    for (const auto &[name, active] : customers) {
        CustomerRecord cus;
        cus.Name = name;
        cus.Active = active;
        // QCOMPARE expands to a bare return on failure, so this helper must return void, and a
        // failure leaves only the helper, not the test that called it.
        QCOMPARE(addRecord<Customer>(ctx, cus), Condition::Ok);
    }
}

// Restricts CustRef, the file the lookup reads, and not Customer, which the tests use to add and
// edit records.
Filter activeOnly() {
    return Filter().where(CSR::Active, Filter::Compare::Equal, 1);
}

// A bill-to list that picks Bolt Works when it is asked for a selection.
QCoro::Task<> pickBolt(ThreadContext &ctx) {
    FileUse files(ctx);
    auto &csr = files.use<CustRef>();
    // The key field has to be set before the read by name. A successful read leaves Bolt Works in
    // the CustRef buffer, where the caller of the list can take it from.
    csr.rec().Name = "Bolt Works";
    if (ctx.request() == Request::Select && csr.get(CustRef::byName) == Condition::Ok)
        ctx.setResponse(Response::Completed);
    // Nothing is awaited here, so this statement is what makes the function a coroutine.
    co_return;
}

// The description is built on the first call and lives until the program ends, so the returned
// reference stays valid for as long as a form uses it.
const FormDescription &billToForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Customer>("TstLookupForm");
        d.setFields([](FormFields<Customer> &f) {
            f.text(CUS::Name, "Name:");
            f.lookup(CUS::BillTo, "Bill To:")
                .over(LookupSource::of(CSR::Name, CustRef::byName, pickBolt).filtered(activeOnly));
        });
        return d;
    }();
    return form;
}

} // namespace

// The first three tests call LookupField directly with a source and typed text; the last one
// reaches the same completion and stepping through a LookupEntry on an open form. Each test has
// its own TempData, so no records carry over.
class TstLookupField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void complete_data();
    void complete();
    void stepsThroughQualifyingRecords();
    void rangeFromTheFilter();
    void entryCompletesRefusesAndChooses();
};

void TstLookupField::complete_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("stored"); // "-" when refused
    QTest::newRow("prefix in another case") << "acme" << false << "Acme Tools";
    QTest::newRow("whole, trailing blanks") << "ACME TOOLS  " << false << "Acme Tools";
    // Blank text is accepted and gives an empty string, which is a different result from a
    // refusal.
    QTest::newRow("blank stays blank") << "" << true << "";
    QTest::newRow("nothing begins so") << "zed" << false << "-";
    // The typed text must be a beginning of the stored name; a stored name that is a beginning of
    // the typed text does not count.
    QTest::newRow("longer than any") << "Acme Toolsmith" << false << "-";
    QTest::newRow("inactive without filter") << "baker" << false << "Baker Supply";
    QTest::newRow("inactive refused by filter") << "baker" << true << "-";
    // Baker Supply is the first name under "b" but fails the filter, so the search goes on to Bolt
    // Works, which still begins with "b".
    QTest::newRow("filter skips to the next") << "b" << true << "Bolt Works";
}

void TstLookupField::complete() {
    QFETCH(QString, typed);
    QFETCH(bool, active);
    QFETCH(QString, stored);
    // The context works on this object's database, so the data is declared first and therefore
    // destroyed last.
    TempData data;
    QVERIFY(data.ok());
    ThreadContext ctx(data.db());
    addCustomers(ctx);
    auto source = LookupSource::of(CSR::Name, CustRef::byName);
    if (active)
        source.filtered(activeOnly);
    LookupField lookup(ctx, source);
    const auto found = lookup.complete(typed);
    // A refusal is an empty optional; "-" stands in for it so that it cannot be confused with the
    // accepted blank.
    QCOMPARE(found.value_or("-"), stored);
    if (!stored.isEmpty() && stored != "-") // the record is left in the buffer
        QCOMPARE(ctx.file<CustRef>().rec().Name.str(), stored);
}

void TstLookupField::stepsThroughQualifyingRecords() {
    TempData data;
    ThreadContext ctx(data.db());
    addCustomers(ctx);
    LookupField all(ctx, LookupSource::of(CSR::Name, CustRef::byName));
    // True steps forward and false backward in name order. The starting text is matched without
    // regard to case.
    QCOMPARE(all.step("acme tools", true).value_or("-"), "Baker Supply");
    QCOMPARE(all.step("Bolt Works", false).value_or("-"), "Baker Supply");
    // There is no wrapping: a step past the last record gives no value, as does the step before
    // the first one below.
    QCOMPARE(all.step("Bolt Works", true).value_or("-"), "-");
    LookupField active(ctx, LookupSource::of(CSR::Name, CustRef::byName).filtered(activeOnly));
    QCOMPARE(active.step("Acme Tools", true).value_or("-"), "Bolt Works");
    QCOMPARE(active.step("Bolt Works", false).value_or("-"), "Acme Tools");
    QCOMPARE(active.step("Acme Tools", false).value_or("-"), "-");
}

// A key with a leading component is read within the filter's value of it: one vendor's parts.
void TstLookupField::rangeFromTheFilter() {
    TempData data;
    ThreadContext ctx(data.db());
    // Alpha's W-100 also begins with "w-1" and comes before Beta's parts in the key, so leaving
    // the vendor's range would show up in both directions.
    const std::pair<const char *, const char *> parts[] = {
        {"Alpha", "W-100"}, {"Beta", "W-100X"}, {"Beta", "W-200"}};
    Long id = 0;
    for (const auto &[vendor, part] : parts) {
        VenProdsRecord vpr;
        vpr.VPRId = ++id;
        vpr.Vendor = vendor;
        vpr.PartNum = part;
        QCOMPARE(addRecord<VenProds>(ctx, vpr), Condition::Ok);
    }
    // The filter says "beta" while the records hold "Beta", so the leading component is matched
    // without regard to case too.
    LookupField beta(ctx, LookupSource::of(VPR::PartNum, VenProds::byVendorPartNum).filtered([] {
        return Filter().where(VPR::Vendor, Filter::Compare::Equal, "beta");
    }));
    QCOMPARE(beta.complete("w-1").value_or("-"), "W-100X");
    QCOMPARE(beta.step("W-100X", true).value_or("-"), "W-200");
    QCOMPARE(beta.step("W-100X", false).value_or("-"), "-");
}

void TstLookupField::entryCompletesRefusesAndChooses() {
    TempData data;
    // Keeps settings in the temporary folder while the form is open; the empty override at the end
    // undoes it.
    IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    addCustomers(ctx);
    FileUse files(ctx);
    auto &cus = files.use<Customer>();
    // The form is called to change a record, so that record has to be in the Customer buffer
    // first.
    cus.rec().Name = "Acme Tools";
    QCOMPARE(cus.get(Customer::byName), Condition::Ok);

    bool done = false;
    ctx.setRequest(Request::Change);
    // The call returns while the form is still open. The task and the flag must outlive the form,
    // since completion is reported through the flag.
    QCoro::Task<> task = callForm(ctx, billToForm(), done);
    UpdateForm *form = openForm();
    QVERIFY(form);
    // The cast holds only because the form description declares BillTo with lookup().
    auto *entry = static_cast<LookupEntry *>(form->binding(CUS::BillTo));
    QLineEdit *edit = entry->lineEdit();

    // An inactive customer is refused: the form stays open on the entry.
    edit->setText("baker");
    form->ok();
    QVERIFY(!done);
    QCOMPARE(cus.rec().BillTo.str(), "");

    // The arrows step through the active customers only.
    edit->setText("Acme Tools");
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), "Bolt Works");
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), "Acme Tools");

    // The button takes the list's choice into the record and the entry.
    QVERIFY(entry->button()->isEnabled());
    // The click runs pickBolt with a Select request. Its result may arrive through the event loop,
    // hence the waiting comparison on the text.
    QTest::mouseClick(entry->button(), Qt::LeftButton);
    QTRY_COMPARE(edit->text(), "Bolt Works");
    QCOMPARE(cus.rec().BillTo.str(), "Bolt Works");

    // A typed prefix is completed to the stored name and saved so.
    edit->setText("acme");
    form->ok();
    QTRY_VERIFY(done);
    // Reads the record back by its key, so the last check sees what was saved and not what the
    // form left in the buffer.
    cus.rec().Name = "Acme Tools";
    QCOMPARE(cus.get(Customer::byName), Condition::Ok);
    QCOMPARE(cus.rec().BillTo.str(), "Acme Tools");
    IniFile::setDefaultPathOverride({});
}

QTEST_MAIN(TstLookupField)
#include "tst_lookupfield.moc"
