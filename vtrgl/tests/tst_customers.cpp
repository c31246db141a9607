// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/links.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/customers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// The shown top-level window of type W with that object name or title.
template <class W> W *shownWindow(const QString &name) {
    // Hidden windows are skipped, so a form that has closed but is not yet deleted does not count
    // as shown. The first match wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<W *>(w);
            window && window->isVisible() &&
            (window->objectName() == name || window->windowTitle() == name))
            return window;
    return nullptr;
}

UpdateForm *formNamed(const QString &procedure) {
    return shownWindow<UpdateForm>(procedure);
}

// A lookup entry is a binding with its own line edit, so it is asked first; other bindings give
// their control. Null when the field is not on the form or its control is no line edit.
QLineEdit *edit(UpdateForm *form, const FieldRef &field) {
    FieldBinding *b = form->binding(field);
    if (auto *lookup = dynamic_cast<LookupEntry *>(b))
        return lookup->lineEdit();
    return b ? qobject_cast<QLineEdit *>(b->control()) : nullptr;
}

// Types into an entry and accepts it by leaving it.
void type(UpdateForm *form, const FieldRef &field, const QString &text) {
    // Selecting everything first makes the keys replace the old text. The focus does not move on
    // afterwards, so editingFinished is emitted by hand; without it the form would not take the
    // text as accepted.
    QLineEdit *e = edit(form, field);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    Q_EMIT e->editingFinished();
}

// Every customer needs a price class.
void pickPriceClass(UpdateForm *form) {
    // Takes the first class in the list; the tests do not depend on which one it is.
    qobject_cast<QComboBox *>(form->binding(CUS::PRICECLASS)->control())->setCurrentIndex(0);
}

// A data folder with company defaults, Acme Tools with a note and an open event, and the
// customer form running on a thread of the test.
struct Fixture {
    // The order of the members matters: ctx works on the database of data, and the running task
    // refers to ctx. They are destroyed in reverse, so the task goes before the context and the
    // context before the data.
    TempData data;
    ScriptedAnswerer answers;
    ThreadContext ctx{data.db()};
    // The form's coroutine, empty until open() starts it.
    std::optional<QCoro::Task<>> task;
    // Set when the form's procedure has returned, whether by saving, cancelling or not opening at
    // all.
    bool done = false;

    explicit Fixture(bool defaults = true) {
        // Settings go to the temporary folder, so a test neither reads nor changes those of the
        // user running it.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        if (defaults) {
            DefaultsRecord def;
            def.SALESTAX1 = Decimal::fromString(u"6.5", 4);
            def.SALESTAX2 = Decimal::fromString(u"1.25", 4);
            addRecord<Defaults>(ctx, def);
        }
        CustomerRecord acme;
        acme.Name = "Acme Tools";
        acme.COMPANY = 1;
        acme.Active = 1;
        acme.PRICECLASS = "R";
        addRecord<Customer>(ctx, acme);
        CommentsRecord note;
        // Number 1 is taken by this note, so the first one a test files is expected to be 2.
        note.CmtID = 1;
        note.Customer = "Acme Tools";
        note.SUBJECT = "Acme's own note";
        note.Notes = "Ordered twice";
        addRecord<Comments>(ctx, note);
        ScheduleRecord event;
        event.SchID = 1;
        event.Customer = "Acme Tools";
        event.ACTION = "Call Acme";
        addRecord<Schedule>(ctx, event);
    }
    ~Fixture() {
        // A failed check leaves the test at once, perhaps with forms still open. The note's form
        // is cancelled first because it runs on top of the customer form.
        for (const QString &name : {QStringLiteral("CustComments"), QStringLiteral("CustomerForm")})
            if (UpdateForm *form = formNamed(name))
                form->cancel();
        // The coroutine needs the event loop to finish, and it has to finish while ctx and done
        // still exist. The result is dropped, as a destructor has no check to fail.
        static_cast<void>(QTest::qWaitFor([this] { return !task || task->isReady(); }));
        IniFile::setDefaultPathOverride({});
    }
    // Both parameters are references kept across the wait, so they must outlive the task; the
    // members of the fixture do.
    static QCoro::Task<> call(ThreadContext &ctx, bool &done) {
        co_await CustomerForm(ctx);
        done = true;
    }
    // Opens the form with the request on the customer of that name (blank: a cleared buffer).
    UpdateForm *open(Request request, const QString &name = {}) {
        auto &cus = ctx.file<Customer>();
        if (!cus.isOpen())
            cus.open();
        cus.clear();
        if (!name.isEmpty()) {
            cus.rec().Name = name;
            // The record is read into the thread's own buffer, which is where the form finds it.
            // An unknown name gives null and starts nothing.
            if (cus.get(Customer::byName) != Condition::Ok)
                return nullptr;
        }
        ctx.setRequest(request);
        // Reset before the start: left true by an earlier form, it would end the wait below before
        // the new form is shown.
        done = false;
        // Replaces the task of the previous form, so that form must have ended before open() is
        // called again.
        task.emplace(call(ctx, done));
        UpdateForm *form = nullptr;
        // Two ways out: the form is shown, or the procedure returned without showing one, in which
        // case the result is null.
        static_cast<void>(
            QTest::qWaitFor([&] { return done || (form = formNamed("CustomerForm")) != nullptr; }));
        return form;
    }
    // True once the form has ended. A refused save keeps it open and costs the whole waiting time,
    // so tests that expect a refusal click OK themselves.
    bool save(UpdateForm *form) {
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return done; });
    }
    // Every row of a file, one text per row, by `line`.
    template <class F> QStringList rows(std::function<QString(const typename F::Record &)> line) {
        FileUse files(ctx);
        auto &file = files.use<F>();
        file.setFilter({}); // the form's lists narrow the thread's files
        // Physical order is the order of adding here, so expected lists name the fixture's record
        // first and new ones after it.
        file.setPhysical();
        QStringList out;
        while (file.next() == Condition::Ok)
            out.append(line(file.rec()));
        return out;
    }
    // A note reads as "1 Acme Tools Acme's own note": number, customer, subject.
    QStringList notes() {
        return rows<Comments>([](const CommentsRecord &c) {
            return QString::number(c.CmtID) + u' ' + c.Customer.str() + u' ' + c.SUBJECT.str();
        });
    }
    QStringList customers() {
        return rows<Customer>([](const CustomerRecord &c) { return c.Name.str(); });
    }
};

} // namespace

// Drives the customer form and list through their real controls. Each test builds its own Fixture,
// so it starts from Acme Tools with one note and one event. The form runs as a coroutine on the
// test's thread and advances only while events are processed; that is why results are awaited with
// qWaitFor or the QTRY checks, and then compared with the stored records.
class TstCustomers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void companyAndPerson();
    void caseDuplicateRefused();
    void billToThroughTheLookup();
    void noteFromTheBox();
    void failedSaveKeepsTheNote();
    void cancelledInsertTakesBackOnlyItsNotes();
    void noteChangedWhole();
    void noDefaultsNoWindow();
    void listSwapsTabsByActive();
};

void TstCustomers::companyAndPerson() {
    Fixture f;
    UpdateForm *form = f.open(Request::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Adding a Customer Record");
    // A new customer: active, the company's tax rates, nothing owed, and nothing changed yet.
    QVERIFY(form->controller().record() != nullptr);
    // A reference to the buffer the form edits, so accepted entries can be seen here before
    // anything is saved.
    const auto &cus = f.ctx.file<Customer>().rec();
    QCOMPARE(cus.Active, Byte(1));
    QCOMPARE(Decimal(cus.SALESTAX1), Decimal::fromString(u"6.5", 4));
    QCOMPARE(Decimal(cus.SALESTAX2), Decimal::fromString(u"1.25", 4));
    QVERIFY(!form->controller().isChanged());
    // While COMPANY is off the name is built from the last and first name, "Lee, Ann", and its own
    // entry stays hidden.
    QVERIFY(!edit(form, CUS::Name)->isVisible());
    QVERIFY(!form->tabs()->isTabVisible(2)); // History waits for a name

    type(form, CUS::FNAME, "Ann");
    type(form, CUS::LNAME, "Lee");
    QCOMPARE(cus.Name.str(), "Lee, Ann");
    QVERIFY(form->tabs()->isTabVisible(2));
    // Ten digits are put into the telephone format; the five of the next entry are not enough for
    // it.
    type(form, CUS::PHONE1, "5551234567");
    QCOMPARE(edit(form, CUS::PHONE1)->text(), "(555)123-4567");
    type(form, CUS::PHONE2, "12345"); // cannot be a number: left blank and selected again
    QCOMPARE(cus.PHONE2.str(), "");
    // A double click on the address writes to it.
    QList<QUrl> opened;
    // Catches the address instead of starting a mail program. The earlier opener is put back
    // before the comparison, because a failed comparison leaves the test and the lambda refers to
    // a local list.
    const LinkOpener before = setLinkOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    edit(form, CUS::EMAIL)->setText("ann@example.com");
    QTest::mouseDClick(edit(form, CUS::EMAIL), Qt::LeftButton);
    setLinkOpener(before);
    QCOMPARE(opened, QList<QUrl>{QUrl("mailto:ann@example.com")});
    pickPriceClass(form);
    QVERIFY(f.save(form));

    form = f.open(Request::Insert);
    // Ticking COMPANY brings up the Name entry, which is then typed instead of built.
    QTest::mouseClick(qobject_cast<QCheckBox *>(form->binding(CUS::COMPANY)->control()),
                      Qt::LeftButton);
    QVERIFY(edit(form, CUS::Name)->isVisible());
    type(form, CUS::Name, "Bolt Works");
    pickPriceClass(form);
    QVERIFY(f.save(form));
    // In order of adding, not by name: "Lee, Ann" was saved before "Bolt Works".
    QCOMPARE(f.customers(), QStringList({"Acme Tools", "Lee, Ann", "Bolt Works"}));
}

void TstCustomers::caseDuplicateRefused() {
    Fixture f;
    UpdateForm *form = f.open(Request::Insert);
    QTest::mouseClick(qobject_cast<QCheckBox *>(form->binding(CUS::COMPANY)->control()),
                      Qt::LeftButton);
    type(form, CUS::Name, "ACME TOOLS");
    pickPriceClass(form);
    // Clicked directly and not through save(), as the form is expected to stay open.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_COMPARE(f.answers.messages().size(), 1);
    QCOMPARE(f.answers.last().caption, "Duplicate Key Error");
    // The key is named by its description as it stands, including the "&".
    QCOMPARE(f.answers.last().text,
             "Adding this record creates a duplicate entry for the key:by Company / &Name");
    QVERIFY(!f.done);
    QCOMPARE(f.customers(), QStringList{"Acme Tools"});
}

void TstCustomers::billToThroughTheLookup() {
    Fixture f;
    CustomerRecord bolt;
    bolt.Name = "Bolt Works";
    bolt.COMPANY = 1;
    addRecord<Customer>(f.ctx, bolt); // inactive: the bill-to list shows it all the same
    UpdateForm *form = f.open(Request::Change, "Acme Tools");
    QVERIFY(form);
    auto *billTo = static_cast<LookupEntry *>(form->binding(CUS::BillTo));
    // Setting the text does not accept it; the button opens the list with "bol" as the starting
    // point, and the list then stands on "Bolt Works".
    billTo->lineEdit()->setText("bol");
    QTest::mouseClick(billTo->button(), Qt::LeftButton);
    ListWindow *list = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (list = shownWindow<ListWindow>("Select Customer to Bill To")); }));
    // Select acts on the current row, so the list must have one before the click.
    QVERIFY(QTest::qWaitFor([&] { return list->list()->currentIndex().isValid(); }));
    QCOMPARE(list->list()->currentIndex().data().toString(), "Bolt Works");
    QTest::mouseClick(list->button(B::Select), Qt::LeftButton);
    QTRY_COMPARE(billTo->lineEdit()->text(), "Bolt Works");
    // The list reads the same file as the form. Had it left its row in the form's buffer, saving
    // would work on Bolt Works.
    QCOMPARE(f.ctx.file<Customer>().rec().Name.str(), "Acme Tools"); // its own buffer untouched

    // Billing itself, in any letter case, is refused without a message, on the Bill To entry.
    type(form, CUS::BillTo, "acme tools");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!f.done);
    QVERIFY(f.answers.messages().isEmpty());
    // Without an active window, as on some test platforms, no widget has the focus; that is
    // accepted too.
    QVERIFY(billTo->lineEdit()->hasFocus() || QApplication::focusWidget() == nullptr);

    // The beginning of a name is enough: "bolt w" is stored as "Bolt Works".
    type(form, CUS::BillTo, "bolt w");
    QVERIFY(f.save(form));
    FileUse files(f.ctx);
    auto &cus = files.use<Customer>();
    // Read back by key, so the check is on the stored record and not on what the form left in the
    // buffer.
    cus.rec().Name = "Acme Tools";
    QCOMPARE(cus.get(Customer::byName), Condition::Ok);
    QCOMPARE(cus.rec().BillTo.str(), "Bolt Works");
}

void TstCustomers::noteFromTheBox() {
    Fixture f;
    // 100 characters in three runs. A subject of 65 ends inside the second run, 30 a and 35 b,
    // while the note keeps all 100.
    const QString text = QString(30, u'a') + QString(40, u'b') + QString(30, u'c');
    UpdateForm *form = f.open(Request::Change, "Acme Tools");
    auto *box = qobject_cast<QPlainTextEdit *>(form->binding(CUS::Comments)->control());
    box->setPlainText(text);
    QVERIFY(f.save(form));
    FileUse files(f.ctx);
    auto &cmt = files.use<Comments>();
    cmt.rec().CmtID = 2;
    QCOMPARE(cmt.get(Comments::ByCmtID), Condition::Ok);
    QCOMPARE(cmt.rec().Customer.str(), "Acme Tools");
    QCOMPARE(cmt.rec().CMTDATE, DateTime::today());
    QCOMPARE(cmt.rec().SUBJECT.str(), text.left(65));
    QCOMPARE(QString(cmt.rec().Notes), text);
    // The text belongs to the note's record; left in the customer's, it could be filed again by
    // the next save.
    QCOMPARE(QString(f.ctx.file<Customer>().rec().Comments), QString()); // the box is empty

    // The next customer's note takes the next number.
    form = f.open(Request::Insert);
    // With no first name the customer is just "Lee", and so is the name on the note.
    type(form, CUS::LNAME, "Lee");
    pickPriceClass(form);
    qobject_cast<QPlainTextEdit *>(form->binding(CUS::Comments)->control())->setPlainText("Hi");
    QVERIFY(f.save(form));
    QCOMPARE(f.notes().last(), "3 Lee Hi");
}

// The note and a rename go with the customer or not at all; the text stays in the box.
void TstCustomers::failedSaveKeepsTheNote() {
    Fixture f;
    UpdateForm *form = f.open(Request::Change, "Acme Tools");
    type(form, CUS::Name, "Acme Tooling");
    auto *box = qobject_cast<QPlainTextEdit *>(form->binding(CUS::Comments)->control());
    box->setPlainText("Renamed");
    {
        // A second connection to the same data changes the record after the form has read it,
        // which makes the form's save fail. The block closes that station again before OK is
        // clicked.
        std::unique_ptr<Database> other = f.data.openStation();
        QVERIFY(other);
        ThreadContext station(*other);
        FileUse files(station);
        auto &cus = files.use<Customer>();
        cus.rec().Name = "Acme Tools";
        QCOMPARE(cus.get(Customer::byName), Condition::Ok);
        cus.rec().CITY = "Elsewhere";
        QCOMPARE(cus.put(), Condition::Ok);
    }
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_COMPARE(f.answers.messages().size(), 1);
    QCOMPARE(f.answers.last().caption, "Record Was Not Updated");
    QVERIFY(!f.done);
    // Neither half of the work remains: the old note still bears the old name, and "Renamed" was
    // not filed.
    QCOMPARE(f.notes(), QStringList{"1 Acme Tools Acme's own note"});
    QCOMPARE(box->toPlainText(), "Renamed");
    // An open transaction would keep its lock on the data and take in whatever is written next.
    QVERIFY(!f.data.db().inTransaction());
}

void TstCustomers::cancelledInsertTakesBackOnlyItsNotes() {
    Fixture f;
    UpdateForm *form = f.open(Request::Insert);
    QTest::mouseClick(qobject_cast<QCheckBox *>(form->binding(CUS::COMPANY)->control()),
                      Qt::LeftButton);
    form->tabs()->setCurrentIndex(2);
    // The first panel is the list of notes on the History tab.
    ListPanel &history = *form->panels().front();

    // Under a name another customer holds, nothing is listed and no note can be filed.
    type(form, CUS::Name, "acme tools");
    // Acme Tools does have a note, so an empty list shows that the typed name was recognised as
    // taken, in spite of its letter case.
    history.refresh();
    QCOMPARE(history.view()->model()->rowCount(), 0);
    QTest::mouseClick(history.button(Request::Insert), Qt::LeftButton);
    QVERIFY(!formNamed("CustComments"));

    type(form, CUS::Name, "Nova");
    QTest::mouseClick(history.button(Request::Insert), Qt::LeftButton);
    UpdateForm *note = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (note = formNamed("CustComments")); }));
    // The note receives the name from the form's buffer; no customer "Nova" is stored yet.
    QCOMPARE(edit(note, CMT::Customer)->text(), "Nova");
    type(note, CMT::SUBJECT, "First call");
    qobject_cast<QPlainTextEdit *>(note->binding(CMT::Notes)->control())->setPlainText("Said hi");
    QTest::mouseClick(note->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!formNamed("CustComments"));
    // The note is stored at once, before its customer. That is why cancelling the customer has to
    // remove it again.
    QCOMPARE(f.notes(), QStringList({"1 Acme Tools Acme's own note", "2 Nova First call"}));
    QTRY_COMPARE(history.view()->model()->rowCount(), 1);
    QCOMPARE(history.detailBox()->toPlainText(), "Said hi");
    QVERIFY(edit(form, CUS::Name)->isReadOnly()); // the notes' name stays

    form->cancel();
    QTRY_VERIFY(f.done);
    // Only note 2 goes. The note and event of Acme Tools stay, although its name was typed in this
    // form for a while.
    QCOMPARE(f.notes(), QStringList{"1 Acme Tools Acme's own note"});
    QCOMPARE(f.rows<Schedule>([](const ScheduleRecord &s) { return s.ACTION.str(); }),
             QStringList{"Call Acme"});
    QCOMPARE(f.customers(), QStringList{"Acme Tools"});
}

void TstCustomers::noteChangedWhole() {
    Fixture f;
    UpdateForm *form = f.open(Request::Change, "Acme Tools");
    form->tabs()->setCurrentIndex(2);
    ListPanel &history = *form->panels().front();
    // Change works on the listed note, so the list has to be filled first.
    QTRY_COMPARE(history.view()->model()->rowCount(), 1);
    QCOMPARE(history.detailBox()->toPlainText(), "Ordered twice");
    QTest::mouseClick(history.button(Request::Change), Qt::LeftButton);
    UpdateForm *note = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (note = formNamed("CustComments")); }));
    type(note, CMT::SUBJECT, "Reordered");
    QTest::mouseClick(note->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!formNamed("CustComments"));
    QCOMPARE(f.notes(), QStringList{"1 Acme Tools Reordered"});
    FileUse files(f.ctx);
    auto &cmt = files.use<Comments>();
    cmt.rec().CmtID = 1;
    QCOMPARE(cmt.get(Comments::ByCmtID), Condition::Ok);
    // Only the subject was typed; the long text must come through the change as it was.
    QCOMPARE(QString(cmt.rec().Notes), "Ordered twice");
}

void TstCustomers::noDefaultsNoWindow() {
    // No defaults record is stored, so the procedure ends with its message and open() returns null
    // through done.
    Fixture f(false);
    QVERIFY(!f.open(Request::Change, "Acme Tools"));
    QVERIFY(f.done);
    QCOMPARE(f.ctx.response(), Response::Cancelled);
    QCOMPARE(f.answers.last().text, "Please set company defaults first");
    QCOMPARE(f.answers.last().caption, "");
}

void TstCustomers::listSwapsTabsByActive() {
    Fixture f;
    // Active is not set, so this customer counts as inactive and must drop out of the narrowed
    // list.
    CustomerRecord idle;
    idle.Name = "Idle Inc";
    addRecord<Customer>(f.ctx, idle);
    // Started outside the fixture's task, so the fixture does not wait for it: the test closes the
    // list and waits itself, while f.ctx still exists.
    QCoro::Task<> task = CustomerBrowse(f.ctx);
    ListWindow *list = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (list = ListWindow::running("CustomerList")); }));
    QCOMPARE(list->windowTitle(), "Customer List");
    QTRY_COMPARE(list->list()->model()->rowCount(), 2);
    QVERIFY(list->tabs()->isTabVisible(0) && !list->tabs()->isTabVisible(3));
    // The box narrows the list to active customers and exchanges tab 0 for tab 3; the rows go from
    // two to one.
    QTest::mouseClick(list->checkBox(0), Qt::LeftButton);
    QVERIFY(!list->tabs()->isTabVisible(0) && list->tabs()->isTabVisible(3));
    QTRY_COMPARE(list->list()->model()->rowCount(), 1);
    QCOMPARE(list->list()->model()->index(0, 0).data().toString(), "Acme Tools");
    list->close();
    QTRY_VERIFY(task.isReady());
}

// The forms are widgets, so this test needs a full QApplication.
QTEST_MAIN(TstCustomers)
#include "tst_customers.moc"
