// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/master/defaultsform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Sets done only once the awaited DefaultsForm has returned, so done means that the whole
// procedure has ended, not merely that its window has gone. Both arguments are references and must
// outlive the task.
QCoro::Task<> call(ThreadContext &ctx, bool &done) {
    co_await DefaultsForm(ctx);
    done = true;
}

// The form on a fresh data folder, called as the first run calls it.
struct Running {
    // Declared ahead of ctx because the initialiser of ctx calls data.db(). Members are destroyed
    // in reverse order, so the task and the context go before the database they work on.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;
    std::optional<QCoro::Task<>> task;
    bool done = false;

    // Points the settings at a file inside the temporary folder, so that a test neither reads nor
    // changes the settings at the default path. The override is a static one, which is why the
    // destructor takes it back.
    Running() { IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini"); }
    // A failed QVERIFY returns from the test at once and may leave the form open. Cancelling it
    // here lets the coroutine run to its end while ctx and done, to which it holds references,
    // still exist. A test that does not start the form through open() has to set done itself.
    ~Running() {
        if (UpdateForm *form = openForm())
            form->cancel();
        // Stopping the whole program is preferred to going on, since the members would otherwise
        // be destroyed under a coroutine that is still suspended.
        if (!QTest::qWaitFor([this] { return done; }))
            qFatal("the defaults form did not close");
        IniFile::setDefaultPathOverride({});
    }
    // Adds through the context of data, not through ctx, which is the one the form runs on. Fields
    // not set here stay zero or blank. A failed QCOMPARE leaves only this helper: the failure is
    // recorded and the calling test goes on.
    void add(Long number, const QString &name, const QString &areaCode = "303") {
        DefaultsRecord def{};
        def.CompanyNum = number;
        def.COMPANYNAME = name;
        def.DEFAREACODE = areaCode;
        QCOMPARE(addRecord<Defaults>(data.context(), def), Condition::Ok);
    }
    // Starts the form and gives its window once that is active. Null means that the procedure
    // ended without a window, that none appeared in time, or that the window did not become
    // active.
    UpdateForm *open() {
        task.emplace(call(ctx, done));
        UpdateForm *form = nullptr;
        // Waiting for done as well lets a form that refuses to open end the wait at once instead
        // of running into the timeout.
        if (!QTest::qWaitFor([&] { return done || (form = openForm()) != nullptr; }))
            return nullptr;
        // Entries are accepted on leaving them only in the active window.
        return form && QTest::qWaitForWindowActive(form) ? form : nullptr;
    }
    bool closed() {
        return QTest::qWaitFor([this] { return done; });
    }
    // The records of Defaults in file order.
    QList<DefaultsRecord> records() {
        // Reads the file anew on each call and copies the records out, so a list taken earlier is
        // not altered by a later save.
        File<Defaults> &file = openedFile<Defaults>(data.context());
        QList<DefaultsRecord> all;
        file.setPhysical();
        while (file.next() == Condition::Ok)
            all.append(file.rec());
        return all;
    }
};

// Gives the text as the entry displays it, formatting included, which can differ from the stored
// value. It is meant for fields bound to a line edit.
QString shown(UpdateForm *form, const FieldRef &field) {
    return qobject_cast<QLineEdit *>(form->binding(field)->control())->text();
}

} // namespace

// Each test makes its own Running, so it starts with an empty data folder and its own scripted
// answers. The usual course is to add records, open the form, type, press OK or cancel, wait for
// closed() and then compare the response and the records in the file.
class TstDefaultsForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyFileAddsPrimedRecord();
    void emptyFileCancelledLeavesItEmpty();
    void changesTheFirstRecordInFileOrder();
    void okWithoutChangeWritesNothing();
    void unreadableRecordIsNoInsert();
    void phoneNumbers_data();
    void phoneNumbers();
    void areaCodeMustBeUsable_data();
    void areaCodeMustBeUsable();
    void singleInstanceFromTheMenu();
    void tabMnemonicLeadsToItsFirstEntry();
};

void TstDefaultsForm::emptyFileAddsPrimedRecord() {
    Running run;
    UpdateForm *form = run.open();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Company Defaults");
    QCOMPARE(form->controller().request(), Request::Insert);
    // Numbered and added as the form opens.
    QCOMPARE(run.records().size(), 1);
    // The record is in the file before anything is typed. OK therefore completes an existing
    // record instead of adding one, and the count below is still 1.
    QCOMPARE(run.records().first().CompanyNum, 1);

    typeInto(form, DEF::COMPANYNAME, "Acme Tools");
    typeInto(form, DEF::DEFAREACODE, "719");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.closed());
    QCOMPARE(run.ctx.response(), Response::Completed);

    const QList<DefaultsRecord> saved = run.records();
    QCOMPARE(saved.size(), 1);
    const DefaultsRecord &def = saved.first();
    QCOMPARE(def.CompanyNum, 1);
    QCOMPARE(def.COMPANYNAME.str(), "Acme Tools");
    // The test types only the name and the area code, so this value and those below come from the
    // priming of the new record.
    QCOMPARE(def.CREDITLIMIT.str(), "I");
    QCOMPARE(def.LOWINVENTORY.str(), "I");
    QCOMPARE(def.ROUNDPC.str(), "C");
    QCOMPARE(def.DEFAULTTOAR, 1);
    // Compared as one list: a new record has only the printing of name and address switched on.
    QCOMPARE((QList<int>{def.PRINTNAME, def.PRINTADDRESS, def.PRINTPHONE, def.PRINTEMAIL,
                         def.PRINTWWW, def.UPDATECOSTSATINV, def.INVOICEAD}),
             (QList<int>{1, 1, 0, 0, 0, 0, 0}));
    QCOMPARE(def.PC1METHOD.str(), "");
    QCOMPARE(def.PC6METHOD.str(), "");
    QVERIFY(run.answers.messages().isEmpty());
}

// The record was added when the form opened, so cancelling has to take it out again: one record
// while the form is open, none afterwards.
void TstDefaultsForm::emptyFileCancelledLeavesItEmpty() {
    Running run;
    UpdateForm *form = run.open();
    QVERIFY(form);
    typeInto(form, DEF::COMPANYNAME, "Acme Tools");
    form->cancel();
    QVERIFY(run.closed());
    QCOMPARE(run.ctx.response(), Response::Cancelled);
    QVERIFY(run.records().isEmpty());
}

void TstDefaultsForm::changesTheFirstRecordInFileOrder() {
    Running run;
    // The numbers run against the order of adding. A form that went by CompanyNum would show
    // number 2, Second, whereas file order gives number 7, First.
    run.add(7, "First");
    run.add(2, "Second");
    // The caller's request plays no part.
    run.ctx.setRequest(Request::Delete);
    UpdateForm *form = run.open();
    QVERIFY(form);
    // The request is chosen by what the file holds: Insert when it is empty, as in the tests
    // above, and Change when there is a record.
    QCOMPARE(form->controller().request(), Request::Change);
    QCOMPARE(shown(form, DEF::COMPANYNAME), "First");
    typeInto(form, DEF::COMPANYNAME, "First Renamed");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.closed());
    QCOMPARE(run.ctx.response(), Response::Completed);
    const QList<DefaultsRecord> saved = run.records();
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(0).COMPANYNAME.str(), "First Renamed");
    QCOMPARE(saved.at(0).CompanyNum, 7);
    QCOMPARE(saved.at(1).COMPANYNAME.str(), "Second");
}

void TstDefaultsForm::okWithoutChangeWritesNothing() {
    Running run;
    run.add(1, "Acme");
    // The dump is taken before the form opens, so a write on opening would show up in the
    // comparison as well as one made by OK.
    const QString before = dumpTables(run.data.db());
    UpdateForm *form = run.open();
    QVERIFY(form);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.closed());
    // OK counts as completed even though there was nothing to save.
    QCOMPARE(run.ctx.response(), Response::Completed);
    QCOMPARE(dumpTables(run.data.db()), before);
}

// A first record that cannot be read must not be mistaken for an empty file, or the form would add
// a second one. The form reports the error, opens no window and leaves the tables as they were.
void TstDefaultsForm::unreadableRecordIsNoInsert() {
    Running run;
    run.add(1, "Acme");
    // A record whose sealed name no longer opens.
    QVERIFY(RawConnection(run.data.folder() + "/vantorra.db")
                .exec("UPDATE \"Defaults\" SET \"COMPANYNAME\" = x'00'"));
    const QString before = dumpTables(run.data.db());
    // Null is the wanted result here, and closed() on the next line tells a procedure that has
    // ended from a window that was merely slow.
    QVERIFY(!run.open());
    QVERIFY(run.closed());
    QCOMPARE(run.ctx.response(), Response::Cancelled);
    QCOMPARE(run.answers.captions(), QStringList{"Record Retrieval Error"});
    QVERIFY2(run.answers.last().text.contains("Defaults"), qPrintable(run.answers.last().text));
    QCOMPARE(dumpTables(run.data.db()), before);
}

void TstDefaultsForm::phoneNumbers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("accepted");
    // The record added by the test has area code 555, so the seven digits 5551234 become
    // (555)555-1234.
    QTest::newRow("seven digits take the area code") << "555 1234"
                                                     << "(555)555-1234" << true;
    QTest::newRow("eight digits without a leading 1") << "55512345"
                                                      << "" << false;
}

void TstDefaultsForm::phoneNumbers() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, accepted);
    Running run;
    run.add(1, "Acme", "555");
    UpdateForm *form = run.open();
    QVERIFY(form);
    // Both entries go through the same steps, to show that each is formatted on its own.
    for (const FieldRef &phone : {FieldRef(DEF::PHONE1), FieldRef(DEF::FAX)}) {
        typeInto(form, phone, typed);
        // Leaving the entry accepts it.
        QTest::keyClick(form->binding(phone)->control(), Qt::Key_Tab);
        QCOMPARE(shown(form, phone), stored);
        // An accepted number lets Tab move on, while a refused one is blanked and keeps the focus.
        QCOMPARE(form->binding(phone)->control()->hasFocus(), !accepted);
    }
    // In the refused row both entries are blank by now, so OK has nothing left to refuse and
    // blanks are stored.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.closed());
    QCOMPARE(run.records().first().PHONE1.str(), stored);
    QCOMPARE(run.records().first().FAX.str(), stored);
}

void TstDefaultsForm::areaCodeMustBeUsable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("three digits") << "719" << true;
    QTest::newRow("two digits") << "30" << false;
    QTest::newRow("leading 1 and letters") << "1AB" << false;
    // Blank is refused too: the area code cannot be left out.
    QTest::newRow("blank") << "   " << false;
}

void TstDefaultsForm::areaCodeMustBeUsable() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Running run;
    run.add(1, "Acme", "555");
    UpdateForm *form = run.open();
    QVERIFY(form);
    QWidget *entry = form->binding(DEF::DEFAREACODE)->control();
    typeInto(form, DEF::DEFAREACODE, typed);
    QTest::keyClick(entry, Qt::Key_Tab);
    QCOMPARE(entry->hasFocus(), !accepted);
    const QString rule("The default area code must be three digits that do not begin with 1.");
    // The texts pile up over the test: one refusal on Tab gives one entry here, and the refusal by
    // OK makes it two below.
    QCOMPARE(run.answers.texts(), accepted ? QStringList() : QStringList{rule});

    // OK asks again, and saves only a code the formatting can carry.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    if (accepted) {
        QVERIFY(run.closed());
        QCOMPARE(run.records().first().DEFAREACODE.str(), typed);
    } else {
        QCOMPARE(run.answers.texts(), (QStringList{rule, rule}));
        QVERIFY(!run.done);
        QVERIFY(entry->hasFocus());
        // The file still has the code the record was added with. The form is still open at this
        // point and is cancelled by the destructor of Running.
        QCOMPARE(run.records().first().DEFAREACODE.str(), "555");
    }
}

void TstDefaultsForm::singleInstanceFromTheMenu() {
    Running run;
    run.add(1, "Acme");
    QVERIFY(startSingleInstance(run.data.db(), DefaultsForm));
    UpdateForm *first = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (first = openForm()) != nullptr; }));
    // Minimised so that the second start has a visible effect to check: the same window must come
    // back.
    first->showMinimized();
    // The second choice brings the running form back and opens none.
    QVERIFY(!startSingleInstance(run.data.db(), DefaultsForm));
    QVERIFY(!first->isMinimized());
    QCOMPARE(globals().ThreadQueue.size(), 1);
    QCOMPARE(globals().ThreadQueue.first().PROC.str(), "DefaultsForm");
    first->cancel();
    // Polled because the thread leaves the queue some time after cancel() has returned.
    QTRY_COMPARE(globals().ThreadQueue.size(), 0);
    run.done = true; // the form ran on a thread of its own, not on the test's
}

// A tab reached by its Alt+letter takes typing on its first entry, in place of what it shows.
void TstDefaultsForm::tabMnemonicLeadsToItsFirstEntry() {
    Running run;
    UpdateForm *form = run.open();
    QVERIFY(form);
    // The focus widget is looked up anew for each key, since the mnemonic and Tab both move the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    // Nothing is cleared first. The result can be 7.5 alone only if arriving on the tab selected
    // the old text.
    QTest::keyClicks(QApplication::focusWidget(), "7.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The four decimals and the percent sign are added when Tab leaves the entry.
    QCOMPARE(shown(form, DEF::SALESTAX1), "7.5000%");
}

// The tests work with real widgets and so need a QApplication.
QTEST_MAIN(TstDefaultsForm)
#include "tst_defaultsform.moc"
