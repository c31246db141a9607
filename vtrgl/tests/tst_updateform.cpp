// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/updateform.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using Button = Message::Button;

namespace {

// Builds the one-entry form that the terms forms below share, returned by value so that a caller
// can still set more members before storing it. Each caller passes its own procedure name, since
// the window's place is kept in the ini file under that name.
FormDescriptionOf<Terms> termsDescription(const QString &procedure, bool checksKey) {
    auto d = FormDescription::of<Terms>(procedure);
    d.insertCaption = "Adding a Terms Record";
    d.changeCaption = "Changing a Terms Record";
    d.minimumSize = {150, 50};
    // Without checked keys the form has nothing to test before it writes, so a duplicate comes to
    // light when the file refuses the record.
    if (checksKey)
        d.setCheckedKeys({{Terms::byTerms, "TER:byTerms"}});
    d.setFields([](FormFields<Terms> &f) { f.text(TER::Terms, "&Terms:").hint("Payment Terms"); });
    return d;
}

const FormDescription &termsForm() {
    // Built on the first call and kept until the program ends, because an open form goes on using
    // its description by reference.
    static const FormDescription form = termsDescription("TstTermsForm", true);
    return form;
}

// The same form without a checked key: its duplicates are named all the same.
const FormDescription &termsFormUnchecked() {
    static const FormDescription form = termsDescription("TstTermsUnchecked", false);
    return form;
}

// The terms form as it is meant to run, on the integrity procedures.
const FormDescription &termsFormWithIntegrity() {
    // The lambda runs once, on the first call, so the hooks can be set on a local description
    // before the static one becomes const.
    static const FormDescription form = [] {
        auto d = termsDescription("TstTermsIntegrity", true);
        // Changes and deletes go through these hooks instead of a plain write or remove;
        // changeLostToAnotherStation runs the same steps with and without them.
        d.riSnap = RISnapTerms;
        d.riUpdate = RIUpdateTerms;
        d.riDelete = RIDeleteTerms;
        return d;
    }();
    return form;
}

// Numbered at open, with a second unique key of its own text.
const FormDescription &venProdsForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<VenProds>("TstVenProdsForm");
        d.insertCaption = "Adding a VenProds Record";
        d.changeCaption = "Changing a VenProds Record";
        // The number key makes an insert add its row when the form opens, under the highest number
        // plus one: after 7 the new row is 8. Cancelling has to take that row out again.
        d.setNumberKey(VenProds::byVPRId);
        d.setCheckedKeys({{VenProds::byPartNumVen, "by Part Number and Vendor"}});
        d.setFields([](FormFields<VenProds> &f) {
            f.display(VPR::VPRId, "Number:", "n_7");
            // Upper-casing decides what the unique key compares: typed "a-1" meets the stored
            // "A-1", and "b-2" is saved as "B-2".
            f.text(VPR::PartNum, "&Part Number:").upper();
            f.text(VPR::Vendor, "&Vendor:");
            f.text(VPR::VenPartNum, "V&endor's Part Number:");
        });
        return d;
    }();
    return form;
}

// A form of each entry kind that no other test saves, so its history record stays blank.
const FormDescription &commentsForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Comments>("TstCommentsForm");
        d.changeCaption = "Changing a Comments Record";
        d.setFields([](FormFields<Comments> &f) {
            f.text(CMT::SUBJECT, "&Subject:");
            f.date(CMT::CMTDATE, "&Date:");
            f.number(CMT::CMTTIME, "&Time code:", "n_9");
            f.memo(CMT::Notes, "&Notes:");
        });
        return d;
    }();
    return form;
}

// A required entry and names composed on accept, as the salesperson form has them.
const FormDescription &salesmenForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Salesmen>("TstSalesmenForm");
        d.insertCaption = "Adding a Salesmen Record";
        d.setCheckedKeys({{Salesmen::byInitials, "by Salesperson Initials"}});
        // Runs after either name is accepted, when the other may still be blank. With "Ann" alone
        // the name is "Ann"; with "Lee" as well it is "Lee, Ann". The comma is added when both are
        // filled, and the redisplay is needed because the name is set in the record, not through
        // its control.
        const auto compose = [](UpdateForm &window) {
            auto &sp = window.record<Salesmen>();
            const QString last = sp.LASTNAME, first = sp.FirstName;
            sp.Name = !last.isEmpty() && !first.isEmpty() ? last + ", " + first : last + first;
            window.redisplay(SP::Name);
            return true;
        };
        // The callback holds a copy of compose, which is a local of the enclosing lambda and would
        // be gone if the fields were set up after that lambda returned.
        d.setFields([compose](FormFields<Salesmen> &f) {
            f.text(SP::Initials, "&Initials:").upper().required();
            f.display(SP::Name, "Name:");
            f.text(SP::FirstName, "&First Name:").onAccept(compose);
            f.text(SP::LASTNAME, "&Last Name:").onAccept(compose);
        });
        return d;
    }();
    return form;
}

// Check boxes before the entries that take typing, on two pages.
const FormDescription &pagedForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Customer>("TstPagedForm");
        d.insertCaption = "Adding a Customer";
        d.setFields([](FormFields<Customer> &f) {
            f.check(CUS::Active, "Active");
            f.text(CUS::FNAME, "First Name:");
            // Entries declared after this call go on the second page. The ampersand makes Alt+S
            // its mnemonic, which keyboardOnTheFirstEntry presses.
            f.tab("&Second");
            f.check(CUS::COMPANY, "Company");
            f.text(CUS::CITY, "City:");
        });
        return d;
    }();
    return form;
}

// Gives null when the form has no binding for the field or shows it in another kind of control, as
// a memo in a QPlainTextEdit. Callers use the result unchecked, so they must name a field that the
// form shows in a line edit.
QLineEdit *lineEdit(UpdateForm *form, const FieldRef &field) {
    FieldBinding *b = form->binding(field);
    return b ? qobject_cast<QLineEdit *>(b->control()) : nullptr;
}

// Taking the focus first makes the form accept the entry just left, and selecting everything makes
// the keys replace the old text instead of adding to it. Real key events are sent, so the entry
// reacts as it does to a user.
void type(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The tests pass the apostrophe or the back quote here; with Ctrl, both bring back the field's
// value from the form's history record.
void ditto(QWidget *control, Qt::Key key) {
    QTest::keyClick(control, key, Qt::ControlModifier);
}

} // namespace

// Each test gets a fresh database, thread context and open list file from init(), runs a form
// through start() as a calling list would, and then checks the messages, the response and the
// file. The form runs as a coroutine in m_task and reports its end through m_done, so a test waits
// on that flag before it looks at the outcome.
class TstUpdateForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test finds these slots by name: one ending in _data runs first and supplies the rows for
    // the slot without the suffix.
    void insertChangeDelete();
    void unchangedChangeWritesNothing();
    void duplicateOnInsert_data();
    void duplicateOnInsert();
    void changeLostToAnotherStation_data();
    void changeLostToAnotherStation();
    void failedChange_data();
    void failedChange();
    void numberedInsert_data();
    void numberedInsert();
    void dittoBeforeAnySave();
    void acceptAllStopsOnRequiredBlank();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void deleteRetries_data();
    void deleteRetries();
    void keyboardOnTheFirstEntry();
    void buttonTextsStayWhole();

private:
    // Starts the form on the thread with `request`, as a list does; returns its window.
    UpdateForm *start(const FormDescription &form, Long request);
    void addTerms(const QStringList &terms);
    // Puts the terms record into the thread's buffer, as the list reads it.
    void readTerms(const QString &terms);
    QStringList termsInFile();
    // Changes a terms record from another station.
    void changeElsewhere(const QString &from, const QString &to);

    // Lives as long as the test object, so window places saved by one test are still there for the
    // next, unlike the database.
    QTemporaryDir m_iniDir;
    // The order of these members matters: the context works on the database and the list's file
    // use on the context, so they must be destroyed in reverse.
    std::unique_ptr<TempData> m_data;
    std::unique_ptr<ThreadContext> m_ctx;
    std::unique_ptr<FileUse> m_list;
    std::unique_ptr<ScriptedAnswerer> m_answers;
    QCoro::Task<> m_task;
    // Passed to callForm, which sets it when the form's procedure has ended. It is true whenever
    // no form is running.
    bool m_done = false;
};

// Points the ini file at the temporary directory before any form opens, so that saved window
// places do not land in the user's own settings.
void TstUpdateForm::initTestCase() {
    QVERIFY(m_iniDir.isValid());
    IniFile::setDefaultPathOverride(m_iniDir.filePath("nimbral.ini"));
}

void TstUpdateForm::init() {
    m_data = std::make_unique<TempData>();
    QVERIFY(m_data->ok());
    m_answers = std::make_unique<ScriptedAnswerer>();
    m_ctx = std::make_unique<ThreadContext>(m_data->db(), "list");
    // The calling list keeps its file open, as lists do.
    m_list = std::make_unique<FileUse>(*m_ctx);
    m_list->use<Terms>();
    // Nothing is running yet. Without this a test that starts no form would leave cleanup()
    // waiting until it timed out.
    m_done = true;
}

// Also runs after a failed test, which may have left its form open, so it cancels that form before
// taking anything down.
void TstUpdateForm::cleanup() {
    if (UpdateForm *form = openForm())
        form->cancel();
    // The form's procedure ends after its window, and must not outlive the thread's context.
    QTRY_VERIFY(m_done);
    // Reverse of the order in init(): each object goes before the one it works on.
    m_list.reset();
    m_ctx.reset();
    m_answers.reset();
    m_data.reset();
}

// The requests are 1 to insert, 2 to change and 3 to delete; the last two work on the record
// already in the thread's buffer. Gives null when no window is open after the call, as for a
// delete, or when the window does not become active in time.
UpdateForm *TstUpdateForm::start(const FormDescription &form, Long request) {
    // Has to be cleared before the call: a delete runs to its end inside callForm, and clearing
    // the flag afterwards would wipe out its result.
    m_done = false;
    m_ctx->GlobalRequest = request;
    m_task = callForm(*m_ctx, form, m_done);
    UpdateForm *window = openForm();
    // Focus moves, and entries are accepted on leaving them, only in the active window.
    if (window && !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

void TstUpdateForm::addTerms(const QStringList &terms) {
    auto &ter = m_ctx->file<Terms>();
    for (const QString &t : terms) {
        // Clearing first keeps fields of the record added before from carrying over into the next
        // one.
        ter.clear();
        ter.rec().Terms = t;
        QCOMPARE(ter.add(), Condition::Ok);
    }
}

// Looks the record up by its key and leaves it in the buffer, where a change or delete expects it.
// A failed QCOMPARE here ends this helper, not the calling test, though the test is still marked
// as failed.
void TstUpdateForm::readTerms(const QString &terms) {
    auto &ter = m_ctx->file<Terms>();
    ter.clear();
    ter.rec().Terms = terms;
    QCOMPARE(ter.get(Terms::byTerms), Condition::Ok);
}

// Reads through a file context of its own, so the record and position that the form and list work
// with stay as they are. The result is in key order, whatever order the records were added in, and
// expected lists must follow that.
QStringList TstUpdateForm::termsInFile() {
    FileContext reader(m_data->db());
    auto &ter = reader.file<Terms>();
    ter.open();
    QStringList out;
    ter.set(Terms::byTerms);
    while (ter.next() == Condition::Ok)
        out.append(ter.rec().Terms);
    return out;
}

void TstUpdateForm::changeElsewhere(const QString &from, const QString &to) {
    // A separate connection is the point: the thread's buffer still holds the old values
    // afterwards, as it would when another user had changed the record.
    std::unique_ptr<Database> station = m_data->openStation();
    QVERIFY(station);
    FileContext other(*station);
    auto &ter = other.file<Terms>();
    QCOMPARE(ter.open(), Condition::Ok);
    ter.rec().Terms = from;
    QCOMPARE(ter.get(Terms::byTerms), Condition::Ok);
    ter.rec().Terms = to;
    QCOMPARE(ter.put(), Condition::Ok);
}

// Takes one record through its whole life: inserted as "Net 30", changed to "Net 45", then
// deleted.
void TstUpdateForm::insertChangeDelete() {
    m_ctx->file<Terms>().clear();
    UpdateForm *form = start(termsForm(), 1);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Adding a Terms Record");
    // The form takes the request and resets it on opening. The response stays 0 until the form
    // closes, then becomes 1 for completed or 2 for cancelled.
    QCOMPARE(m_ctx->GlobalRequest, 0);
    QCOMPARE(m_ctx->GlobalResponse, 0);
    QLineEdit *edit = lineEdit(form, TER::Terms);
    QCOMPARE(form->focusWidget(), edit);
    QCOMPARE(edit->maxLength(), 15);
    type(edit, "Net 30");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 1);
    QCOMPARE(termsInFile(), QStringList{"Net 30"});
    // The window's place is kept under the procedure's name.
    QVERIFY(IniFile().contains("TstTermsForm", "Width"));

    readTerms("Net 30");
    form = start(termsForm(), 2);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Changing a Terms Record");
    edit = lineEdit(form, TER::Terms);
    QCOMPARE(edit->text(), "Net 30");
    QCOMPARE(edit->selectedText(), "Net 30");
    type(edit, "Net 45");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 1);
    QCOMPARE(termsInFile(), QStringList{"Net 45"});

    // A delete shows no window, only its confirmation.
    readTerms("Net 45");
    // The answer must be waiting before the start, because the question comes up while start() is
    // still running.
    m_answers->answer(Button::Ok, "Confirm Delete");
    QVERIFY(!start(termsForm(), 3));
    QVERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 1);
    QVERIFY(termsInFile().isEmpty());
    QVERIFY(m_answers->errors().isEmpty());
}

void TstUpdateForm::unchangedChangeWritesNothing() {
    addTerms({"Net 30"});
    readTerms("Net 30");
    UpdateForm *form = start(termsForm(), 2);
    QVERIFY(form);
    // Had the form written, it would have met this change and said so.
    changeElsewhere("Net 30", "Net 60");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 1);
    QVERIFY(m_answers->messages().isEmpty());
    // A write of the unchanged form would have put "Net 30" back.
    QCOMPARE(termsInFile(), QStringList{"Net 60"});
}

void TstUpdateForm::duplicateOnInsert_data() {
    QTest::addColumn<bool>("checksKey");
    QTest::addColumn<QString>("typed");
    QTest::newRow("checked key") << true << "Net 30";
    // The key ignores letter case, so "NET 30" counts as a duplicate of "Net 30".
    QTest::newRow("checked key, other letter case") << true << "NET 30";
    QTest::newRow("key the form does not check") << false << "Net 30";
}

// The form must name the key, stay open with the typed text selected, and leave the file alone,
// whether it finds the duplicate itself or the write does.
void TstUpdateForm::duplicateOnInsert() {
    QFETCH(bool, checksKey);
    QFETCH(QString, typed);
    addTerms({"Net 30"});
    m_ctx->file<Terms>().clear();
    UpdateForm *form = start(checksKey ? termsForm() : termsFormUnchecked(), 1);
    QVERIFY(form);
    QLineEdit *edit = lineEdit(form, TER::Terms);
    type(edit, typed);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(m_answers->messages().size(), 1);
    QCOMPARE(m_answers->last().caption, "Duplicate Key Error");
    // The unchecked form was given no label for this key, yet must show the same text, so there
    // the name has to come from somewhere other than its checked keys.
    QCOMPARE(m_answers->last().text,
             "Adding this record creates a duplicate entry for the key:TER:byTerms");
    QVERIFY(form->isVisible());
    QCOMPARE(form->focusWidget(), edit);
    QCOMPARE(edit->selectedText(), typed);
    QCOMPARE(termsInFile(), QStringList{"Net 30"});

    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 2);
    QCOMPARE(m_ctx->GlobalRequest, 0);
}

void TstUpdateForm::changeLostToAnotherStation_data() {
    QTest::addColumn<bool>("integrity");
    QTest::newRow("plain write") << false;
    QTest::newRow("integrity procedures") << true;
}

// The other station's change lands between the form's reading of the record and its save. The save
// must be refused, the form must show the new "Net 60", and the refused "Net 45" must remain
// reachable through the Ditto keys.
void TstUpdateForm::changeLostToAnotherStation() {
    QFETCH(bool, integrity);
    addTerms({"Net 30"});
    readTerms("Net 30");
    UpdateForm *form = start(integrity ? termsFormWithIntegrity() : termsForm(), 2);
    QVERIFY(form);
    QLineEdit *edit = lineEdit(form, TER::Terms);
    type(edit, "Net 45");
    changeElsewhere("Net 30", "Net 60");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(m_answers->captions(), QStringList{"Record Was Not Updated"});
    QVERIFY(m_answers->last().text.contains("Ctrl+'"));
    QVERIFY(form->isVisible());
    QCOMPARE(edit->text(), "Net 60");
    QCOMPARE(form->focusWidget(), edit);

    // Both Ditto keys bring back what the failed save held.
    ditto(edit, Qt::Key_Apostrophe);
    QCOMPARE(edit->text(), "Net 45");
    // Overwrites the restored text first; otherwise the entry would already read "Net 45" and the
    // second key would prove nothing.
    type(edit, "Net 90");
    ditto(edit, Qt::Key_QuoteLeft);
    QCOMPARE(edit->text(), "Net 45");

    // This save goes through because the form now compares with "Net 60", which it took over after
    // the refusal.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 1);
    QCOMPARE(termsInFile(), QStringList{"Net 45"});
}

void TstUpdateForm::failedChange_data() {
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("No closes as cancelled") << QList<Button>{Button::No} << false;
    QTest::newRow("Yes tries again") << QList<Button>{Button::Yes, Button::No} << false;
    QTest::newRow("Cancel goes back to the form") << QList<Button>{Button::Cancel} << true;
}

// Each answer ends one attempt to write, and each attempt shows two messages: the error itself,
// then the question whether to try again. Yes followed by No therefore gives four captions.
void TstUpdateForm::failedChange() {
    QFETCH(QList<Button>, answers);
    QFETCH(bool, staysOpen);
    addTerms({"Net 30", "Net 60"});
    readTerms("Net 30");
    UpdateForm *form = start(termsForm(), 2);
    QVERIFY(form);
    QLineEdit *edit = lineEdit(form, TER::Terms);
    type(edit, "Net 60"); // the write fails on the unique key
    for (Button b : answers)
        m_answers->answer(b, "Record Update Error");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QStringList expected;
    for (qsizetype i = 0; i < answers.size(); ++i)
        expected << "Update Operation Error"
                 << "Record Update Error";
    QCOMPARE(m_answers->captions(), expected);
    QVERIFY2(m_answers->messages().first().text.endsWith("Probable Cause: Terms."),
             qPrintable(m_answers->messages().first().text));
    if (staysOpen) {
        QVERIFY(form->isVisible());
        QCOMPARE(edit->text(), "Net 60");
        QCOMPARE(form->focusWidget(), edit);
        // Cancelling here brings this row to the same end as the others, so the checks below hold
        // for all three.
        form->cancel();
    }
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 2);
    // The parentheses keep the comma in the braced list from splitting the macro's arguments.
    QCOMPARE(termsInFile(), (QStringList{"Net 30", "Net 60"}));
}

void TstUpdateForm::numberedInsert_data() {
    QTest::addColumn<QString>("partNum");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("cancelled") << "" << false << QStringList{};
    QTest::newRow("saved in place") << "b-2" << true << QStringList{};
    QTest::newRow("duplicate, then cancelled")
        << "a-1" << false
        << QStringList{"Adding this record creates a duplicate entry for the key:by Part Number "
                       "and Vendor"};
}

// Covers the row that the form adds on opening: a save fills it in place, and a cancel removes it,
// even after a duplicate was refused.
void TstUpdateForm::numberedInsert() {
    QFETCH(QString, partNum);
    QFETCH(bool, save);
    QFETCH(QStringList, warnings);
    auto &vpr = m_list->use<VenProds>();
    vpr.clear();
    // The seed row fixes the next number at 8 and holds the pair "A-1" and "Acme", which the
    // duplicate row of the test data runs into.
    vpr.rec().VPRId = 7;
    vpr.rec().PartNum = "A-1";
    vpr.rec().Vendor = "Acme";
    QCOMPARE(vpr.add(), Condition::Ok);

    vpr.clear();
    UpdateForm *form = start(venProdsForm(), 1);
    QVERIFY(form);
    // The row is in the file while the form is open.
    QCOMPARE(vpr.records(), 2);
    QCOMPARE(lineEdit(form, VPR::VPRId)->text(), "8");
    if (!partNum.isEmpty()) {
        type(lineEdit(form, VPR::PartNum), partNum);
        // The vendor is the same in both typed cases, so the part number alone decides whether the
        // pair is a duplicate.
        type(lineEdit(form, VPR::Vendor), "Acme");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    }
    QCOMPARE(m_answers->texts(), warnings);
    if (!save)
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, save ? 1 : 2);
    // The count tells the two outcomes apart: two rows mean the form's row was kept, one means it
    // was taken out and the seed row is left.
    QCOMPARE(vpr.records(), save ? 2 : 1);
    vpr.clear();
    vpr.rec().VPRId = 8;
    QCOMPARE(vpr.get(VenProds::byVPRId), save ? Condition::Ok : Condition::NotFound);
    if (save) {
        QCOMPARE(vpr.rec().PartNum.str(), "B-2");
        QCOMPARE(vpr.rec().Vendor.str(), "Acme");
    } else {
        // The number is free again for the next insert.
        vpr.clear();
        // This second form is left open on purpose of the check below; cleanup() cancels it.
        QVERIFY(start(venProdsForm(), 1));
        QCOMPARE(lineEdit(openForm(), VPR::VPRId)->text(), "8");
    }
}

// With nothing saved yet the history record is blank, so Ditto empties the entry, in the control
// and in the record alike. A blank date shows as empty text, while a blank number shows as "0".
void TstUpdateForm::dittoBeforeAnySave() {
    // The form works on this same buffer, so the checks on cmt.rec() below see what it puts there.
    auto &cmt = m_list->use<Comments>();
    cmt.clear();
    cmt.rec().CmtID = 1;
    cmt.rec().SUBJECT = "Call back";
    cmt.rec().CMTDATE = 80000;
    cmt.rec().CMTTIME = 4200;
    cmt.rec().Notes = "Wants a quote";
    QCOMPARE(cmt.add(), Condition::Ok);
    // No read is needed first, because the record just added is still in the buffer.
    UpdateForm *form = start(commentsForm(), 2);
    QVERIFY(form);
    QLineEdit *subject = lineEdit(form, CMT::SUBJECT);
    QLineEdit *date = lineEdit(form, CMT::CMTDATE);
    QLineEdit *time = lineEdit(form, CMT::CMTTIME);
    auto *notes = qobject_cast<QPlainTextEdit *>(form->binding(CMT::Notes)->control());
    QCOMPARE(time->text(), "4200");
    QVERIFY(!date->text().isEmpty());

    ditto(subject, Qt::Key_Apostrophe);
    QCOMPARE(subject->text(), "");
    QCOMPARE(cmt.rec().SUBJECT.str(), "");
    QCOMPARE(cmt.rec().CMTDATE, 80000); // the other fields keep their values
    ditto(date, Qt::Key_QuoteLeft);
    QCOMPARE(date->text(), "");
    QCOMPARE(cmt.rec().CMTDATE, 0);
    ditto(time, Qt::Key_Apostrophe);
    QCOMPARE(time->text(), "0");
    QCOMPARE(cmt.rec().CMTTIME, 0);
    ditto(notes, Qt::Key_Apostrophe);
    QCOMPARE(notes->toPlainText(), "");
    QCOMPARE(cmt.rec().Notes.str(), "");
}

void TstUpdateForm::acceptAllStopsOnRequiredBlank() {
    auto &sp = m_list->use<Salesmen>();
    sp.clear();
    UpdateForm *form = start(salesmenForm(), 1);
    QVERIFY(form);
    type(lineEdit(form, SP::FirstName), "Ann");
    type(lineEdit(form, SP::LASTNAME), "Lee");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // Stopped on the blank initials, before the last name: nothing saved, nothing said. The
    // first name was accepted on leaving it.
    QVERIFY(form->isVisible());
    QCOMPARE(form->focusWidget(), lineEdit(form, SP::Initials));
    QCOMPARE(sp.records(), 0);
    QVERIFY(m_answers->messages().isEmpty());
    // The name holds just the first name, as the last name still had the focus and accepting
    // stopped at the initials before reaching it. The second click accepts every entry and
    // completes it to "Lee, Ann".
    QCOMPARE(lineEdit(form, SP::Name)->text(), "Ann");

    type(lineEdit(form, SP::Initials), "al");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, 1);
    // Looked up in capitals, since the entry upper-cases the typed "al".
    sp.rec().Initials = "AL";
    QCOMPARE(sp.get(Salesmen::byInitials), Condition::Ok);
    QCOMPARE(sp.rec().Name.str(), "Lee, Ann");
}

void TstUpdateForm::deleteConfirmation_data() {
    QTest::addColumn<Button>("answer");
    QTest::addColumn<int>("response");
    QTest::newRow("OK deletes") << Button::Ok << 1;
    QTest::newRow("Cancel keeps the record") << Button::Cancel << 2;
}

// A delete opens no window, so the answer is queued beforehand and the procedure has ended by the
// time start() returns.
void TstUpdateForm::deleteConfirmation() {
    QFETCH(Button, answer);
    QFETCH(int, response);
    addTerms({"COD", "Net 30"});
    readTerms("COD");
    m_answers->answer(answer, "Confirm Delete");
    QVERIFY(!start(termsForm(), 3));
    QVERIFY(m_done);
    QCOMPARE(m_ctx->GlobalResponse, response);
    QCOMPARE(m_answers->last().text, "You've selected to delete the highlighted record.  Press OK "
                                     "to confirm deletion of this record.");
    QCOMPARE(termsInFile(), response == 1 ? QStringList{"Net 30"} : (QStringList{"COD", "Net 30"}));
}

void TstUpdateForm::deleteRetries_data() {
    QTest::addColumn<int>("failures"); // of the hook; -1: the plain delete of a vanished record
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("response");
    // Ok confirms, the remove fails, Yes tries again, it fails again and No gives up. Each failed
    // plain delete shows its own error before the question, which makes five captions.
    QTest::newRow("record gone, retried, given up")
        << -1 << QList<Button>{Button::Ok, Button::Yes, Button::No}
        << QStringList{"Confirm Delete", "Delete Operation Error", "Record Update Error",
                       "Delete Operation Error", "Record Update Error"}
        << 2;
    // The hook's failure shows no error of its own, so the confirmation is followed by the
    // question alone.
    QTest::newRow("retry succeeds") << 1 << QList<Button>{Button::Ok, Button::Yes}
                                    << QStringList{"Confirm Delete", "Record Update Error"} << 1;
}

void TstUpdateForm::deleteRetries() {
    QFETCH(int, failures);
    QFETCH(QList<Button>, answers);
    QFETCH(QStringList, captions);
    QFETCH(int, response);
    addTerms({"COD"});
    readTerms("COD");
    // Static so that the hook, a lambda without captures, can reach it. The flaky description is
    // built once, but the count is set anew for each row.
    static int failuresLeft = 0;
    failuresLeft = failures;
    static const FormDescription flaky = [] {
        auto d = termsDescription("TstTermsFlakyDelete", true);
        d.riDelete = [](ThreadContext &ctx) {
            // With a count of 1 the first call sees 1 and fails, leaving 0; the second sees 0 and
            // goes on to remove the record.
            if (failuresLeft-- > 0)
                return RIResult::Failed;
            return ctx.file<Terms>().remove() == Condition::Ok ? RIResult::Done : RIResult::Failed;
        };
        return d;
    }();
    if (failures < 0) {
        // Removes the record from another station while this thread's buffer still holds it, so
        // the form's delete finds nothing to remove.
        std::unique_ptr<Database> station = m_data->openStation();
        QVERIFY(station);
        FileContext other(*station);
        auto &ter = other.file<Terms>();
        QCOMPARE(ter.open(), Condition::Ok);
        ter.rec().Terms = "COD";
        QCOMPARE(ter.get(Terms::byTerms), Condition::Ok);
        QCOMPARE(ter.remove(), Condition::Ok);
    }
    for (Button b : answers)
        m_answers->answer(b);
    QVERIFY(!start(failures < 0 ? termsForm() : flaky, 3));
    QVERIFY(m_done);
    QCOMPARE(m_answers->captions(), captions);
    QCOMPARE(m_ctx->GlobalResponse, response);
    // Holds for both rows: the record was removed either by the other station or by the successful
    // retry.
    QVERIFY(termsInFile().isEmpty());
}

// A form opens on its first entry that takes typing, past a check box; a page reached by its
// mnemonic takes typing on its own first entry, replacing what the entry holds.
void TstUpdateForm::keyboardOnTheFirstEntry() {
    UpdateForm *form = start(pagedForm(), 1);
    QVERIFY(form);
    QCOMPARE(QApplication::focusWidget(), lineEdit(form, CUS::FNAME));
    QLineEdit *city = lineEdit(form, CUS::CITY);
    // The second round finds "Shelbyville" in the entry, so reading back exactly "Springfield"
    // shows that typing replaced it.
    for (const QString &typed : QStringList{"Shelbyville", "Springfield"}) {
        // Goes back to the first page, so that the mnemonic has a page to change to in the second
        // round as well.
        QTest::mouseClick(form->tabs()->tabBar(), Qt::LeftButton, {},
                          form->tabs()->tabBar()->tabRect(0).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(form->tabs()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), city);
        QTest::keyClicks(city, typed);
        QCOMPARE(city->text(), typed);
    }
}

// A button that gets an icon after the form is up (as the quotation's serial-number button
// does) widens the form rather than cutting its own text or its neighbours'.
void TstUpdateForm::buttonTextsStayWhole() {
    // The form keeps its description for as long as it is open.
    static const FormDescription d = [] {
        // Works on a copy, so the buttons do not show up in the shared paged form.
        FormDescription buttoned = pagedForm();
        buttoned.buttons = {{.text = "F7 - Serial Numbers"},
                            {.text = "F8 - Save / Print Dtl Ticket"}};
        return buttoned;
    }();
    UpdateForm *form = start(d, 1);
    QVERIFY(form);
    QPixmap mark(120, 16);
    mark.fill(Qt::red);
    form->formButton(0)->setIcon(QIcon(mark));
    // Without this the button would use the style's icon size, and the 120 pixel mark would be
    // scaled down and add little to its width.
    form->formButton(0)->setIconSize(mark.size());
    // Retried rather than checked once, because the layout reacts to the new size hint through
    // events that have yet to be handled.
    QTRY_VERIFY(form->width() >= form->layout()->totalMinimumSize().width());
    for (QPushButton *b : form->findChildren<QPushButton *>())
        QTRY_VERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
}

// Creates a full QApplication, which the widgets, focus and window activation in these tests need.
QTEST_MAIN(TstUpdateForm)
#include "tst_updateform.moc"
