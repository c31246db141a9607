// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/activebox.h"
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrgl/ui/form/contactfields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// A list and its form declared from nothing but their descriptions: the whole of what a new
// window of the kind needs.
QCoro::Task<> VendorContactForm(ThreadContext &ctx) {
    // Built once, on the first call, and kept for the life of the program, so the description
    // stays valid while any number of calls are suspended in runForm.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Vendors>("TstVendorContactForm");
        d.insertCaption = "Adding a Vendor Contact";
        d.changeCaption = "Changing a Vendor Contact";
        // A save that would repeat an existing name under this key is refused.
        d.setCheckedKeys({{.key = Vendors::byName, .text = "by &Name"}});
        d.setFields([](FormFields<Vendors> &f) {
            f.text(VEN::Name, "Name:").required();
            f.text(VEN::FirstName, "First Name:");
            f.text(VEN::LastName, "Last Name:");
            f.text(VEN::ADD1, "Address:");
            f.row([&] {
                f.text(VEN::CITY, "City:");
                f.text(VEN::STATE, "ST:");
                f.text(VEN::ZIPCODE, "Zip:");
            });
            // Runs when the entry is left: 8005551234 becomes (800)555-1234, and a number that
            // cannot be formatted is refused.
            f.text(VEN::PHONE1, "Phone:").onAccept(formatsPhone(VEN::PHONE1));
            f.text(VEN::EMAIL, "eMail:").onDoubleClick(sendsEmail(VEN::EMAIL));
            f.check(VEN::Active, "Active");
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

QCoro::Task<> VendorContacts(ThreadContext &ctx) {
    // Holds the state of the check box for one call of the list. It lives in the coroutine frame
    // together with box and d, and so lasts until runList returns.
    Byte active = 0;
    const ActiveBox<Vendors> box(ctx, VEN::Active, active);
    auto d = ListDescription::of<Vendors>("TstVendorContacts");
    d.title = "Vendor Contacts";
    d.singleInstance = "VendorContacts";
    d.checkBoxes = {box.checkBox("&Active")};
    // The two orders share one tab text, as only one of them is visible at a time. The first
    // covers all vendors and is tab 0, the second covers the active ones and is tab 1; the tests
    // rely on these positions.
    d.setSortOrders({box.all({.tab = "by &Name", .key = Vendors::byName}),
                     box.active({.tab = "by &Name", .key = Vendors::byActiveName})});
    // The order here gives the column numbers that the tests pass to shown(): 1 is the city and 2
    // the phone.
    d.setColumns({{.title = "Name", .field = VEN::Name, .width = 35},
                  {.title = "City", .field = VEN::CITY, .width = 20},
                  {.title = "Phone", .field = VEN::PHONE1, .width = 13}});
    // The list calls the same form for inserting and for changing, and the form picks its caption
    // by the request.
    d.form = VendorContactForm;
    co_await runList(ctx, d);
}

// Sets just the two fields that the list sorts and filters by.
VendorsRecord vendor(const QString &name, Byte active) {
    VendorsRecord ven;
    ven.Name = name;
    ven.Active = active;
    return ven;
}

} // namespace

// Runs the list and form described above through their windows, to show that a description alone
// gives working buttons, tabs, captions and saving.
class TstDescribedList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertsAndChanges();
    void activeBoxSwitchesTabs();
};

void TstDescribedList::insertsAndChanges() {
    RunningList run;
    QVERIFY(run.start(VendorContacts, "VendorContacts"));
    QCOMPARE(run.window()->windowTitle(), "Vendor Contacts");
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Adding a Vendor Contact");
    typeInto(form, VEN::Name, "Acme Tools");
    typeInto(form, VEN::FirstName, "Ann");
    typeInto(form, VEN::LastName, "Lee");
    typeInto(form, VEN::ADD1, "1 Main St");
    typeInto(form, VEN::CITY, "Denver");
    typeInto(form, VEN::STATE, "CO");
    typeInto(form, VEN::ZIPCODE, "80202");
    typeInto(form, VEN::EMAIL, "ann@acme.test");
    // A refused number is blanked and keeps the cursor; the refusal is not left behind as the
    // thread's answer.
    typeInto(form, VEN::PHONE1, "555-12");
    // Going to the eMail entry is what makes the form check the phone: 555-12 has too few digits,
    // so the cursor goes back. The address is the one typed before, so the record expected below
    // stays the same.
    typeInto(form, VEN::EMAIL, "ann@acme.test");
    QCOMPARE(form->focusWidget(), form->binding(VEN::PHONE1)->control());
    QCOMPARE(run.ctx.response(), Response::None);
    typeInto(form, VEN::PHONE1, "8005551234");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    // Polled, because the list may show the new row only after the form has closed.
    QTRY_COMPARE(run.rows(), 1);
    QCOMPARE(run.shown(2), "(800)555-1234");

    // This is the record buffer of the list's own thread. It is read without a new get, so the
    // checks also show that the list stands on the inserted vendor.
    auto &ven = run.ctx.file<Vendors>();
    QCOMPARE(ven.rec().FirstName.str(), "Ann");
    QCOMPARE(ven.rec().ZIPCODE.str(), "80202");
    QCOMPARE(ven.rec().EMAIL.str(), "ann@acme.test");

    form = run.press(B::Change);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Changing a Vendor Contact");
    // Only the city is typed, so the caption and the new value in column 1 show that the form
    // opened on the existing vendor.
    typeInto(form, VEN::CITY, "Boulder");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QTRY_COMPARE(run.shown(1), "Boulder");
}

// Ticking the box swaps every tab for its twin over the active records; an insert there starts
// active.
void TstDescribedList::activeBoxSwitchesTabs() {
    RunningList run;
    // One vendor of each kind, so that the two tabs differ: two rows with the box clear, Acme
    // alone with it ticked.
    QCOMPARE(addRecord<Vendors>(run.data.context(), vendor("Acme", 1)), Condition::Ok);
    QCOMPARE(addRecord<Vendors>(run.data.context(), vendor("Bolt", 0)), Condition::Ok);
    QVERIFY(run.start(VendorContacts, "VendorContacts"));
    QTabBar *tabs = run.window()->tabs();
    QVERIFY(tabs->isTabVisible(0));
    QVERIFY(!tabs->isTabVisible(1));
    QTRY_COMPARE(run.rows(), 2);

    run.window()->checkBox(0)->click();
    QTRY_COMPARE(tabs->currentIndex(), 1);
    QVERIFY(!tabs->isTabVisible(0));
    QTRY_COMPARE(run.rows(), 1);
    QCOMPARE(run.shown(), "Acme");

    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    // Checked before anything is typed, so the value comes from the list's ticked box and not from
    // the entry on the form.
    QCOMPARE(form->record<Vendors>().Active, 1);
    typeInto(form, VEN::Name, "Cole");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    // Acme and Cole. Had Cole been saved as inactive, the count would have stayed at one.
    QTRY_COMPARE(run.rows(), 2);

    run.window()->checkBox(0)->click();
    QTRY_COMPARE(tabs->currentIndex(), 0);
    // Clearing the box brings back the first tab with Acme, Bolt and Cole.
    QTRY_COMPARE(run.rows(), 3);
}

QTEST_MAIN(TstDescribedList)
#include "tst_describedlist.moc"
