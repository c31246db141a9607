// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/updateform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// What the buttons of the form's list and lookup did.
QList<Request> panelRequests;
// These two are globals because the handlers that write to them capture nothing. Nothing resets
// them, so the checks for one lookup and a single Insert hold for one run of the test in a
// process.
int lookups = 0;

// The description is built on the first call and kept in a static, so a reference to it stays
// valid until the program ends.
const ListDescription &notesList() {
    static const ListDescription list = [] {
        auto d = ListDescription::of<Comments>("CustomerNotes");
        d.setSortOrders({{.tab = "by Date", .key = Comments::ByCustomer}});
        // The order of the columns matters to the test, which reads the subject as column 2 of the
        // list's model.
        d.setColumns({{.title = "Date", .field = CMT::CMTDATE, .width = 10, .picture = "d2"},
                      {.title = "Time", .field = CMT::CMTTIME, .width = 8, .picture = "t7"},
                      {.title = "Subject", .field = CMT::SUBJECT, .width = 30}});
        return d;
    }();
    return list;
}

// A customer form in the shape the large forms take, with every element of the grammar.
const FormDescription &customerForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Customer>("TstGrammarForm");
        d.changeCaption = "Changing a Customer Record";
        d.minimumSize = {360, 160};
        d.setFields([](FormFields<Customer> &f) {
            // Both rules capture nothing and read the record through the form handed to them, so
            // the one static description holds no state of an open form. A flag counts as set when
            // it is not 0.
            const auto company = [](UpdateForm &w) { return w.record<Customer>().COMPANY != 0; };
            const auto exempt = [](UpdateForm &w) { return w.record<Customer>().TAX1EXEMPT != 0; };
            f.tab("Customer &Information");
            f.row([&] {
                f.check(CUS::Active, "Active");
                f.check(CUS::COMPANY, "Company");
            });
            f.text(CUS::Name, "Company:").shownWhen(company);
            f.row([&] {
                f.text(CUS::FNAME, "First Name:");
                f.text(CUS::LNAME, "Last Name:");
            });
            f.group("Address", [&] {
                f.text(CUS::ADDRESS1, "Address:");
                f.text(CUS::ADDRESS2, "");
                f.row([&] {
                    f.text(CUS::CITY, "City:");
                    f.text(CUS::STATE, "St/Country:");
                    f.text(CUS::ZipCode, "Zip/Postal Code:");
                });
            });
            f.row([&] {
                f.column([&] {
                    f.text(CUS::PHONE1, "Phone:");
                    f.text(CUS::FAX, "Fax:");
                });
                f.column([&] {
                    f.number(CUS::CREDITLIMIT, "Credit Limit:", "n$-15.2b");
                    f.display(CUS::BALANCEDUE, "Balance Due:", "n$-15.2");
                    f.choice(CUS::PRICECLASS,
                             "Price Class:", QStringList{"1", "2", "3", "4", "5", "6", "C", "R"});
                });
            });
            f.lookup(CUS::BillTo, "Bill To:").onButton([](UpdateForm &) { ++lookups; });
            f.row([&] {
                f.check(CUS::TAX1EXEMPT, "Tax 1 Exempt");
                f.text(CUS::TAXLIC1, "Tax#:").shownWhen(exempt);
            });
            f.tab("&Comments");
            f.memo(CUS::Comments, "Comments:");
            f.tab("&History");
            f.list(notesList()).onButton([](UpdateForm &, Request r) { panelRequests.append(r); });
        });
        return d;
    }();
    return form;
}

// Gives null for a field the form has no binding for. placed() and the checks use the result
// directly, so pass them only fields that customerForm() declares.
QWidget *control(UpdateForm *form, const FieldRef &field) {
    FieldBinding *b = form->binding(field);
    return b ? b->control() : nullptr;
}

// Where a control stands in the window.
QRect placed(UpdateForm *form, const FieldRef &field) {
    // Controls in a group or a column can have different parents, so their own positions cannot be
    // compared. Mapping the top left corner to the form puts them all in one coordinate system.
    QWidget *c = control(form, field);
    return QRect(c->mapTo(form, QPoint(0, 0)), c->size());
}

} // namespace

class TstFormGrammar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyElement();
};

void TstFormGrammar::everyElement() {
    QTemporaryDir ini;
    // Set before the form opens, so that settings are read from and written to the temporary
    // folder and not the user's own file.
    IniFile::setDefaultPathOverride(ini.filePath("nimbral.ini"));
    TempData data;
    QVERIFY(data.ok());
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    // This reference is kept because the list on the History tab later loads its highlighted row
    // into the same buffer, which the test then reads through cmt.
    auto &cmt = files.use<Comments>();
    cmt.rec().CmtID = 1;
    cmt.rec().Customer = "Acme";
    cmt.rec().CMTDATE = DateTime::dayNumber(QDate(2024, 3, 1));
    cmt.rec().SUBJECT = "Called about the order";
    QCOMPARE(cmt.add(), Condition::Ok);
    // Empties the buffer after the add. Without this the later check of cmt.rec().SUBJECT would
    // pass on the text left here, even if the list had loaded nothing.
    cmt.clear();
    auto &cus = files.use<Customer>();
    cus.rec().Name = "Acme";
    cus.rec().COMPANY = 1;
    cus.rec().CITY = "Springfield";
    // The scaled value counts cents: 123450 is the $1,234.50 that the display must show.
    cus.rec().BALANCEDUE.setScaled(123450);
    // The customer's buffer is not cleared, unlike the note's: callForm() gets no key, just the
    // context, and the form is to change the record held there.
    QCOMPARE(cus.add(), Condition::Ok);

    bool done = false;
    ctx.setRequest(Request::Change);
    // The call comes back while the form is still open, so the test can drive it. The flag done
    // turns true when the form has ended, which the last steps wait for.
    QCoro::Task<> task = callForm(ctx, customerForm(), done);
    UpdateForm *form = openForm();
    QVERIFY(form);
    // Positions and visibility mean something only once the window is on screen and laid out, so
    // this wait comes before the first measurement.
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // Tab pages, in their order.
    QCOMPARE(form->tabs()->count(), 3);
    // tabText() returns the mnemonic marker as part of the text, hence the & in the expected
    // title.
    QCOMPARE(form->tabs()->tabText(2), "&History");

    // A row stands on one line, left to right; a group holds its controls.
    const QRect city = placed(form, CUS::CITY);
    const QRect state = placed(form, CUS::STATE);
    const QRect zip = placed(form, CUS::ZipCode);
    // Centres are compared and not tops, so controls of unequal height still count as standing on
    // one line.
    QCOMPARE(state.center().y(), city.center().y());
    QCOMPARE(zip.center().y(), city.center().y());
    QVERIFY(city.right() < state.left() && state.right() < zip.left());
    // The cast gives null unless the group box is the direct parent, so this also demands that a
    // row inside a group puts no widget of its own in between.
    auto *address = qobject_cast<QGroupBox *>(control(form, CUS::CITY)->parentWidget());
    QVERIFY(address);
    QCOMPARE(address->title(), "Address");
    QVERIFY(address->isAncestorOf(control(form, CUS::ADDRESS1)));

    // Two columns side by side, each one under the other.
    const QRect phone = placed(form, CUS::PHONE1);
    const QRect limit = placed(form, CUS::CREDITLIMIT);
    QCOMPARE(limit.top(), phone.top());
    QVERIFY(phone.right() < limit.left());
    QVERIFY(placed(form, CUS::FAX).top() > phone.bottom());
    QVERIFY(placed(form, CUS::BALANCEDUE).top() > limit.bottom());

    // A read-only display by its picture.
    auto *balance = qobject_cast<QLineEdit *>(control(form, CUS::BALANCEDUE));
    QCOMPARE(balance->text(), "$1,234.50");
    QVERIFY(balance->isReadOnly());

    // Shown by a rule: the company name for a company, the licence while exempt.
    QVERIFY(control(form, CUS::Name)->isVisible());
    // isVisible() is also false for a control on a hidden tab page, so these checks need the first
    // tab to be the current one.
    QVERIFY(!control(form, CUS::TAXLIC1)->isVisible());
    QVERIFY(!form->binding(CUS::TAXLIC1)->label()->isVisible());
    // The click turns TAX1EXEMPT from 0 to 1, and the rule must take effect at once, with no save
    // or change of field in between.
    QTest::mouseClick(qobject_cast<QCheckBox *>(control(form, CUS::TAX1EXEMPT)), Qt::LeftButton);
    QVERIFY(control(form, CUS::TAXLIC1)->isVisible());
    QVERIFY(form->binding(CUS::TAXLIC1)->label()->isVisible());
    QTest::mouseClick(qobject_cast<QCheckBox *>(control(form, CUS::COMPANY)), Qt::LeftButton);
    QVERIFY(!control(form, CUS::Name)->isVisible());

    // The lookup slot's button runs what the form gave it.
    auto *lookup = static_cast<LookupEntry *>(form->binding(CUS::BillTo));
    QVERIFY(lookup->button()->isEnabled());
    QTest::mouseClick(lookup->button(), Qt::LeftButton);
    QCOMPARE(lookups, 1);

    // A list with its buttons on a tab.
    form->tabs()->setCurrentIndex(2);
    QCOMPARE(form->panels().size(), size_t(1));
    ListPanel &notes = *form->panels().front();
    notes.refresh();
    QCOMPARE(notes.view()->model()->rowCount(), 1);
    QCOMPARE(notes.view()->model()->index(0, 2).data().toString(), "Called about the order");
    QCOMPARE(cmt.rec().SUBJECT.str(), "Called about the order"); // the highlighted row's record
    QVERIFY(notes.button(Request::Change)->isEnabled());
    // The form's handler just records the request, so no second form opens here.
    QTest::mouseClick(notes.button(Request::Insert), Qt::LeftButton);
    QCOMPARE(panelRequests, QList<Request>{Request::Insert});

    // The picture of the form, for a look.
    form->tabs()->setCurrentIndex(0);
    // Saved in the build folder because the temporary one is deleted when the test ends.
    const QString png = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath("formgrammar.png");
    QVERIFY(form->grab().save(png));

    form->cancel();
    // The form ends through the event loop, so the test keeps that running until done is set.
    // Leaving earlier would destroy the context and data while the form still uses them.
    QTRY_VERIFY(done);
    IniFile::setDefaultPathOverride({});
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TstFormGrammar)
#include "tst_formgrammar.moc"
