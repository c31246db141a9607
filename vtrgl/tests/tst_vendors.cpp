// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrgl/ui/kit/links.h"
#include "vtrgl/ui/master/vendors.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// Drives the vendor list and its update form with clicks and typed text, then checks what they
// show and what is stored. Most tests add their records first, since run.start opens VendorBrowse
// on data that is already there, and then press a list button to get the form. Results are read
// back from the list, from the form's entries, or by a fresh lookup by name. Rows are checked with
// retrying comparisons, because the list fills and refreshes while the test runs.
VendorsRecord vendor(const QString &name, Byte active, const QString &first = {},
                     const QString &last = {}) {
    VendorsRecord ven;
    ven.Active = active;
    // One name is enough to make a person: "Dray" with only a last name gets COMPANY 0, "Bolt
    // Supply" with neither gets 1. Name is not composed here, so callers pass "Cole, Ann" in full.
    ven.COMPANY = first.isEmpty() && last.isEmpty() ? 1 : 0;
    ven.Name = name;
    ven.FirstName = first;
    ven.LastName = last;
    return ven;
}

// The cast gives null for a field bound to another kind of control, and callers use the result
// unchecked, so the field must be one edited in a line edit.
QLineEdit *entry(UpdateForm *form, const FieldRef &field) {
    return qobject_cast<QLineEdit *>(form->binding(field)->control());
}

// For fields edited as a check box; the same rule about null holds.
QCheckBox *box(UpdateForm *form, const FieldRef &field) {
    return qobject_cast<QCheckBox *>(form->binding(field)->control());
}

// The stored vendor of that name; a blank record when there is none.
VendorsRecord stored(ThreadContext &ctx, const QString &name) {
    FileUse use(ctx);
    auto &ven = use.use<Vendors>();
    // The lookup takes its key value from the record buffer, so the buffer is cleared before Name
    // is set, not after.
    ven.clear();
    ven.rec().Name = name;
    return ven.get(Vendors::byName) == Condition::Ok ? ven.rec() : VendorsRecord{};
}

// The names a visible tab lists, top to bottom.
QStringList listed(RunningList &run) {
    // Takes one reading of column 0 without waiting, so callers repeat it through QTRY_COMPARE
    // until the rows have arrived.
    QStringList names;
    const auto *model = run.window()->list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

} // namespace

// The slots share no members. Each builds its own RunningList, so no test depends on records left
// by another.
class TstVendors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listOpensOnActiveVendors();
    void nameTabsLeaveOutOrFirst();
    void vendorAsPersonAndCompany();
    void phonesTakeTheCompanyAreaCode_data();
    void phonesTakeTheCompanyAreaCode();
    void duplicateNameRenameAndDelete();
    void linksOnDoubleClick();
    void selectMode();
};

void TstVendors::listOpensOnActiveVendors() {
    RunningList run;
    auto acme = vendor("Acme Tools", 1);
    // Ten characters are stored, but the list is expected to show just "12345".
    acme.ZIPCODE = "12345-6789";
    QCOMPARE(addRecord<Vendors>(run.data.context(), acme), Condition::Ok);
    QCOMPARE(addRecord<Vendors>(run.data.context(), vendor("Bolt Supply", 0)), Condition::Ok);
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    ListWindow *w = run.window();
    QCOMPARE(w->windowTitle(), "Vendor List");
    // The check box limits the list to active vendors and starts checked. It also picks the tab
    // set: 3 to 5 while checked, 0 to 2 while not.
    QVERIFY(w->checkBox(0)->isChecked());
    QCOMPARE(w->tabs()->currentIndex(), 3);
    for (int tab = 0; tab < 6; ++tab)
        QCOMPARE(w->tabs()->isTabVisible(tab), tab >= 3);
    QTRY_COMPARE(listed(run), QStringList{"Acme Tools"});
    QCOMPARE(run.shown(5), "12345");

    // Clearing the box moves from tab 3 to tab 0, and the inactive Bolt Supply joins the list.
    w->checkBox(0)->click();
    QCOMPARE(w->tabs()->currentIndex(), 0);
    QTRY_COMPARE(listed(run), (QStringList{"Acme Tools", "Bolt Supply"}));

    // An insert on an active-only tab starts from that tab's Active value; the form primes
    // Active in any case.
    w->checkBox(0)->click();
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QVERIFY(box(form, VEN::Active)->isChecked());
    // A new vendor starts as a person, not a company.
    QVERIFY(!box(form, VEN::COMPANY)->isChecked());
}

// Rows without a first (last) name: left out where the key has the name alone, listed first
// where Active comes before it.
void TstVendors::nameTabsLeaveOutOrFirst() {
    RunningList run;
    // One vendor with both names, one with a last name only and one with a first name only, so
    // each name key meets a blank.
    for (const auto &ven : {vendor("Cole, Ann", 1, "Ann", "Cole"), vendor("Dray", 1, {}, "Dray"),
                            vendor("Eve", 1, "Eve", {})})
        QCOMPARE(addRecord<Vendors>(run.data.context(), ven), Condition::Ok);
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    QTabBar *tabs = run.window()->tabs();
    // Tab 4 goes by first name within the active vendors: blank for Dray, then Ann, then Eve. Tab
    // 5 does the same by last name, so Eve's blank leads.
    tabs->setCurrentIndex(4);
    QTRY_COMPARE(listed(run), (QStringList{"Dray", "Cole, Ann", "Eve"}));
    tabs->setCurrentIndex(5);
    QTRY_COMPARE(listed(run), (QStringList{"Eve", "Cole, Ann", "Dray"}));
    // Tabs 1 and 2 are hidden while the box is checked, so it is cleared before they are selected.
    // Tab 1 then drops Dray, and tab 2 drops Eve.
    run.window()->checkBox(0)->click();
    tabs->setCurrentIndex(1);
    QTRY_COMPARE(listed(run), (QStringList{"Cole, Ann", "Eve"}));
    tabs->setCurrentIndex(2);
    QTRY_COMPARE(listed(run), (QStringList{"Cole, Ann", "Dray"}));
}

void TstVendors::vendorAsPersonAndCompany() {
    RunningList run;
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(form->windowTitle(), "Adding a Vendors Record");
    // A person's Name is composed from the two name entries, so its own entry stays hidden until
    // COMPANY is checked.
    QVERIFY(entry(form, VEN::Name)->isHidden());

    // A person without a last name is not taken.
    typeInto(form, VEN::FirstName, "Maximilianusss");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(form->isVisible());
    // A refused form stays open with the cursor in the entry that has to be filled.
    QCOMPARE(form->focusWidget(), entry(form, VEN::LastName));

    // 20 + 2 + 15 characters: the composed name loses its last two.
    typeInto(form, VEN::FirstName, "Maximilianussss");
    typeInto(form, VEN::LastName, "Wolfeschlegelsteinha");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    const QString person = "Wolfeschlegelsteinha, Maximilianuss";
    QCOMPARE(person.size(), 35);
    // Only the composed name is cut; the first name keeps all its 15 characters. The lookup also
    // shows that the shortened name is the one stored.
    QCOMPARE(stored(run.ctx, person).FirstName.str(), "Maximilianussss");

    form = run.press(B::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::mouseClick(box(form, VEN::COMPANY), Qt::LeftButton);
    QVERIFY(!entry(form, VEN::Name)->isHidden());
    // A company needs its name and no last name.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // Name is still blank here, so OK brings the cursor to it.
    QCOMPARE(form->focusWidget(), entry(form, VEN::Name));
    typeInto(form, VEN::Name, "Acme Tools");
    typeInto(form, VEN::FirstName, "Bob");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    // The lookup by "Acme Tools" succeeds although a first name was typed, so a company's Name is
    // kept as entered and not composed.
    const VendorsRecord company = stored(run.ctx, "Acme Tools");
    QCOMPARE(company.COMPANY, 1);
    QCOMPARE(company.Active, 1);
    QCOMPARE(company.FirstName.str(), "Bob");
    QTRY_COMPARE(run.rows(), 2);
}

void TstVendors::phonesTakeTheCompanyAreaCode_data() {
    // The column holds just the field's index, which the test puts back into a FieldRef.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("phone 1, 7 digits") << int(VEN::PHONE1.index) << "555-1234"
                                       << "(303)555-1234";
    // The leading 1 is dropped and letters count as digits, in capitals. That leaves ten
    // characters with their own area code, so 303 is not used.
    QTest::newRow("phone 2, 10 digits") << int(VEN::PHONE2.index) << "1-800-flowers"
                                        << "(800)FLO-WERS";
    QTest::newRow("fax, 7 digits") << int(VEN::FAX.index) << "555 4321"
                                   << "(303)555-4321";
    QTest::newRow("mobile, 7 digits") << int(VEN::MOBILE.index) << "5551111"
                                      << "(303)555-1111";
    // With neither 7 nor 10 digits the number cannot be formatted, and nothing is kept.
    QTest::newRow("pager, 9 digits") << int(VEN::PAGER.index) << "555-12345"
                                     << "";
}

// The form loads no company itself; its thread's first phone number loads one, so a 7-digit
// number gets the company's area code, not a blank one.
void TstVendors::phonesTakeTheCompanyAreaCode() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    RunningList run;
    DefaultsRecord company;
    company.CompanyNum = 1;
    company.DEFAREACODE = "303";
    // The company must be stored before the form meets its first phone number, or there would be
    // no 303 to find.
    QCOMPARE(addRecord<Defaults>(run.data.context(), company), Condition::Ok);
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    // PHONE1 serves as a pattern; replacing its index makes the reference point to the row's
    // field.
    FieldRef phone = VEN::PHONE1;
    phone.index = field;
    typeInto(form, phone, typed);
    typeInto(form, VEN::TERMS, "Net 30"); // leaving the phone accepts it
    QCOMPARE(entry(form, phone)->text(), kept);
    // A number that cannot be formatted is left blank and the cursor goes back to it.
    QCOMPARE(form->focusWidget() == entry(form, phone), kept.isEmpty());
}

// One vendor passes through a refused duplicate, a rename and a delete, so each step relies on the
// state the one before it left.
void TstVendors::duplicateNameRenameAndDelete() {
    RunningList run;
    QCOMPARE(addRecord<Vendors>(run.data.context(), vendor("Acme Tools", 1)), Condition::Ok);
    VenProdsRecord part;
    part.VPRId = 1;
    // The part number is tied to its vendor by the name itself, which is why a rename has to reach
    // it.
    part.Vendor = "Acme Tools";
    part.PartNum = "W-1";
    QCOMPARE(addRecord<VenProds>(run.data.context(), part), Condition::Ok);
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    QTRY_COMPARE(run.rows(), 1);

    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QTest::mouseClick(box(form, VEN::COMPANY), Qt::LeftButton);
    // It differs from the stored name in case alone and is still a duplicate, so the key ignores
    // case.
    typeInto(form, VEN::Name, "ACME TOOLS");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_COMPARE(run.answers.messages().size(), 1);
    QCOMPARE(run.answers.last().caption, "Duplicate Key Error");
    QCOMPARE(run.answers.last().text,
             "Adding this record creates a duplicate entry for the key:by Vendor &Name");
    QVERIFY(form->isVisible());
    // The refusal left the form open, so it has to be cancelled before the list can open another.
    form->cancel();
    QVERIFY(run.formClosed());

    // A new name is carried to the vendor's part numbers.
    form = run.press(B::Change);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Changing a Vendors Record");
    typeInto(form, VEN::Name, "Acme Tooling");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QTRY_COMPARE(run.shown(), "Acme Tooling");
    auto &vpr = run.data.context().file<VenProds>();
    // Opened through the data's own context and kept open until the end, so the same file object
    // can count the records after the delete.
    QCOMPARE(vpr.open(), Condition::Ok);
    vpr.set(VenProds::byVendor);
    QCOMPARE(vpr.next(), Condition::Ok);
    QCOMPARE(vpr.rec().Vendor.str(), "Acme Tooling");

    // The vendor goes with its part numbers.
    run.answers.answer(Message::Button::Ok, "Confirm Delete");
    QTest::mouseClick(run.window()->button(B::Delete), Qt::LeftButton);
    QTRY_COMPARE(run.rows(), 0);
    QCOMPARE(vpr.records(), 0);
    vpr.close();
}

void TstVendors::linksOnDoubleClick() {
    QList<QUrl> opened;
    setLinkOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // The opener writes to a local list, so it must be removed before that list goes. The guard
    // does this on early returns from failed checks too.
    const auto restore = qScopeGuard([] { setLinkOpener({}); });
    RunningList run;
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    // Blank entries have nothing to open, so both double clicks must do nothing.
    QTest::mouseDClick(entry(form, VEN::EMAIL), Qt::LeftButton);
    QTest::mouseDClick(entry(form, VEN::WEBADR), Qt::LeftButton);
    QVERIFY(opened.isEmpty());
    // What is typed counts before the entry is left.
    typeInto(form, VEN::EMAIL, "sales@acme.example");
    QTest::mouseDClick(entry(form, VEN::EMAIL), Qt::LeftButton);
    typeInto(form, VEN::WEBADR, "www.acme.example");
    QTest::mouseDClick(entry(form, VEN::WEBADR), Qt::LeftButton);
    QCOMPARE(opened,
             (QList<QUrl>{QUrl("mailto:sales@acme.example"), QUrl("http://www.acme.example")}));
    QCOMPARE(form->record<Vendors>().EMAIL.str(), "sales@acme.example");
    QVERIFY(run.answers.messages().isEmpty());
}

void TstVendors::selectMode() {
    RunningList run;
    for (const char *name : {"Acme Tools", "Bolt Supply", "Cord Works"})
        QCOMPARE(addRecord<Vendors>(run.data.context(), vendor(name, 1)), Condition::Ok);
    auto &ven = run.ctx.file<Vendors>();
    // A partial name is enough: the list starts on the first match, "Bolt Supply", and not on its
    // first row.
    ven.rec().Name = "Bolt";
    // Set before the start, so that the list opens for choosing and shows its Select button.
    run.ctx.setRequest(Request::Select);
    QVERIFY(run.start(VendorBrowse, "VendorList"));
    QVERIFY(run.window()->button(B::Select)->isVisible());
    QTRY_COMPARE(run.shown(), "Bolt Supply");
    QTest::mouseClick(run.window()->button(B::Select), Qt::LeftButton);
    QTRY_VERIFY(run.task->isReady());
    QCOMPARE(run.ctx.response(), Response::Completed);
    // The chosen vendor comes back in the same buffer that carried the search text.
    QCOMPARE(ven.rec().Name.str(), "Bolt Supply");
}

// The tests show windows, so they need the full application object that this macro creates.
QTEST_MAIN(TstVendors)
#include "tst_vendors.moc"
