// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/warnings.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

using Button = Message::Button;
using Buttons = Message::Buttons;
using Icon = Message::Icon;

// Checks the message each standard warning shows, the text made from a failed status, and how a
// saved error is used by one warning and then dropped. Errors enter through ErrorState, as the
// current status or as a snapshot made by saveFileError. StandardWarning turns them into a
// message, which ScriptedAnswerer records and answers in place of a user. The result carries the
// button and, for a fatal warning, the closing text that the caller passes to endProgram. The
// types are declared to Qt's meta-type system so that they can be columns of test data.
Q_DECLARE_METATYPE(vtrgl::Message::Button)
Q_DECLARE_METATYPE(vtrgl::Message::Buttons)
Q_DECLARE_METATYPE(vtrgl::Message::Icon)
Q_DECLARE_METATYPE(vtrgl::Condition)

namespace {

// The driver's code and message matter for DriverError alone; for other conditions the error text
// comes from the condition, so most callers leave them out.
Status failed(Condition condition, int driverCode = 0, const QString &driverMessage = {}) {
    return {condition, driverCode, driverMessage};
}

} // namespace

// No state is kept between slots: each makes its own ErrorState and answerer, and the test that
// sets the end-program hook puts the old one back.
class TestWarnings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardWarning_data();
    void standardWarning();
    void errorText_data();
    void errorText();
    void snapshotIsConsumedByTheNextWarning();
    void fatalWarningEndsTheProgram();
};

// A row holds one call and its outcome: number, text1, text2 and the current error go in, the
// other columns are what must come out. Many rows carry Condition::Ok because their text does not
// mention the error.
void TestWarnings::standardWarning_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<Condition>("error");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QString>("closing"); // empty when the program goes on

    // Kept as Buttons, since Qt Test requires a value of the column's exact type; a bare
    // Button::Ok would be a Button.
    const Buttons ok = Button::Ok;
    const Buttons yesNo = Button::Yes | Button::No;
    const Buttons yesNoCancel = Button::Yes | Button::No | Button::Cancel;
    const Condition missing = Condition::NotFound; // "Record not found (35)"
    const Icon warn = Icon::Exclamation;
    const Icon ask = Icon::Question;

    // Trailing blanks of the texts are dropped before they are joined.
    QTest::newRow("1") << 1 << "customer.tps  "
                       << "" << Condition::BadLayout << "Invalid File"
                       << "Error: (Invalid file layout (47)) accessing customer.tps.  Press OK "
                          "to end this application."
                       << ok << Button::Ok << warn << "Invalid File!";
    // The default, Yes, lets the program go on, so there is no closing text. Answering No is
    // fatal, which fatalWarningEndsTheProgram covers.
    QTest::newRow("2") << 2 << "customer.tps"
                       << "" << Condition::KeysDamaged << "Invalid Key"
                       << "customer.tps key file is invalid.  Do you want to rebuild the key?"
                       << yesNo << Button::Yes << ask << "";
    // The closing text is a wording of its own, not the caption with an exclamation mark.
    QTest::newRow("3") << 3 << "customer.tps"
                       << "" << Condition::AccessDenied << "Key Rebuild Error"
                       << "Error: (Access denied (5)) repairing key for customer.tps.  Press OK "
                          "to end this application."
                       << ok << Button::Ok << warn << "Error Rebuilding Key!";
    QTest::newRow("4") << 4 << "customer.tps"
                       << "" << Condition::AccessDenied << "File Creation Error"
                       << "Error: (Access denied (5)) creating customer.tps.  Press OK to end "
                          "this application."
                       << ok << Button::Ok << warn << "File Creation Error!";
    // Shares caption and closing text with warning 4; the message tells a file that could not be
    // created from one that could not be opened afterwards.
    QTest::newRow("5") << 5 << "customer.tps"
                       << "" << Condition::NoFile << "File Creation Error"
                       << "Error: (File not found (2)) opening created file:customer.tps.  "
                          "Press OK to end this application."
                       << ok << Button::Ok << warn << "File Creation Error!";
    // text1 is the file that holds the references, not the one whose record is being deleted.
    QTest::newRow("13") << 13 << "Orders"
                        << "" << Condition::Ok << "Referential Integrity Delete Error"
                        << "This record is referenced from the file Orders.  This record cannot "
                           "be deleted while these references exist."
                        << ok << Button::Ok << warn << "";
    // Takes no file name, and the error stands at the end without the outer brackets used by
    // warnings 1, 3, 4 and 5.
    QTest::newRow("14") << 14 << ""
                        << "" << Condition::AccessDenied << "Record Insert Error"
                        << "An error was experienced during the update of record.  Error: "
                           "Access denied (5)."
                        << ok << Button::Ok << warn << "";
    // Warning 15 has two texts. ChangedByOther gives the short one, which names neither the file
    // nor the error.
    QTest::newRow("15 changed") << 15 << "Customer"
                                << "" << Condition::ChangedByOther << "Update Operation Error"
                                << "This record was changed by another station." << ok << Button::Ok
                                << warn << "";
    // No error at all is read as a change by another station too, so the short text appears here
    // as well.
    QTest::newRow("15 no error") << 15 << "Customer"
                                 << "" << Condition::Ok << "Update Operation Error"
                                 << "This record was changed by another station." << ok
                                 << Button::Ok << warn << "";
    // Any other condition, such as this one, gives the long text, with text1 at its end as the
    // probable cause.
    QTest::newRow("15 other") << 15 << "Customer"
                              << "" << Condition::RecordHeld << "Update Operation Error"
                              << "An error (Record held by another station (43)) was "
                                 "experienced when attempting to update a record from the "
                                 "file.  Probable Cause: Customer."
                              << ok << Button::Ok << warn << "";
    // A question, yet shown with the exclamation icon; the icon does not follow from the buttons.
    // The default is Cancel.
    QTest::newRow("16") << 16 << ""
                        << "" << Condition::Ok << "Record Update Error"
                        << "An error was experienced changing this record.  Do you want to try "
                           "to save again?"
                        << yesNoCancel << Button::Cancel << warn << "";
    QTest::newRow("17") << 17 << "Customer"
                        << "" << Condition::RecordHeld << "Delete Operation Error"
                        << "An error (Record held by another station (43)) was experienced "
                           "when attempting to delete a record from the file Customer."
                        << ok << Button::Ok << warn << "";
    // Same caption, buttons and default as warning 16; only the word for the failed operation
    // differs.
    QTest::newRow("18") << 18 << ""
                        << "" << Condition::Ok << "Record Update Error"
                        << "An error was experienced deleting this record.  Do you want to try "
                           "to save again?"
                        << yesNoCancel << Button::Cancel << warn << "";
    // Warnings 19, 20 and 21 refuse insert, change and delete in turn. They offer just OK and are
    // not fatal, as control returns to the calling procedure.
    QTest::newRow("19") << 19 << ""
                        << "" << Condition::Ok << "Invalid Request"
                        << "This procedure was called to insert a record, however inserts are "
                           "not allowed for this procedure.  Press OK to return to the calling "
                           "procedure"
                        << ok << Button::Ok << warn << "";
    QTest::newRow("20") << 20 << ""
                        << "" << Condition::Ok << "Invalid Request"
                        << "This procedure was called to change a record, however changes are "
                           "not allowed for this procedure.  Press OK to return to the calling "
                           "procedure"
                        << ok << Button::Ok << warn << "";
    QTest::newRow("21") << 21 << ""
                        << "" << Condition::Ok << "Invalid Request"
                        << "This procedure was called to delete a record, however deletions "
                           "are not allowed for this procedure.  Press OK to return to the "
                           "calling procedure"
                        << ok << Button::Ok << warn << "";
    // The default is No, so accepting it unread does not confirm the cancel.
    QTest::newRow("23") << 23 << ""
                        << "" << Condition::Ok << "Update Cancelled"
                        << "Are you sure you want to cancel?" << yesNo << Button::No << ask << "";
    // text1 follows the colon with no space between, and the error itself is not shown.
    QTest::newRow("24") << 24 << "TER:byTerms"
                        << "" << Condition::DuplicateKey << "Duplicate Key Error"
                        << "Adding this record creates a duplicate entry for the key:TER:byTerms"
                        << ok << Button::Ok << warn << "";
    // One of the rows whose buttons are combined in place; the brackets are needed because <<
    // binds tighter than |.
    QTest::newRow("25") << 25 << ""
                        << "" << Condition::DuplicateKey << "Auto Increment Error"
                        << "Attempts to automatically number this record have failed.  Error: "
                           "Creates a duplicate key (40)."
                        << (Button::Retry | Button::Cancel) << Button::Cancel << warn << "";
    // Fatal although its message does not say that the application ends. The closing text is the
    // only sign of it in this row.
    QTest::newRow("30") << 30 << "orders.tps"
                        << "" << Condition::AccessDenied << "File Access Error"
                        << "File (orders.tps) could not be opened.  Error: Access denied (5)." << ok
                        << Button::Ok << warn << "Disk Error";
    // The default is Cancel, so a delete goes ahead only when OK is chosen on purpose.
    QTest::newRow("32") << 32 << ""
                        << "" << Condition::Ok << "Confirm Delete"
                        << "You've selected to delete the highlighted record.  Press OK to "
                           "confirm deletion of this record."
                        << (Button::Ok | Button::Cancel) << Button::Cancel << ask << "";
    // Shares its caption with warning 23 but offers three buttons, with No, not saving, as the
    // default.
    QTest::newRow("33") << 33 << ""
                        << "" << Condition::Ok << "Update Cancelled"
                        << "Do you want to save the changes to this record?" << yesNoCancel
                        << Button::No << ask << "";
    // The one row that uses text2. text1 is the operation and text2 the file; "Delete" is put in
    // lower case inside the sentence and keeps its capital where it starts one.
    QTest::newRow("34") << 34 << "Delete"
                        << "Customer" << Condition::FileLocked << "Transaction Framing Error"
                        << "Error: (File locked by another station (32)) attempting to frame "
                           "the delete transaction on Customer.  Delete transaction cancelled."
                        << ok << Button::Ok << warn << "";
    QTest::newRow("35") << 35 << "Products"
                        << "" << missing << "Record Retrieval Error"
                        << "Error: (Record not found (35)) attempting to access a record from "
                           "the Products file.  Returning to previous window."
                        << ok << Button::Ok << warn << "";
    // Names no file and is not fatal: the text says that work goes on without the filter and range
    // limits.
    QTest::newRow("36") << 36 << ""
                        << "" << missing << "View Open Error"
                        << "Error: (Record not found (35)) attempting to open the current VIEW. "
                           "Filter and Range Limits ignored."
                        << ok << Button::Ok << warn << "";
    // The error is ChangedByOther, but the text is fixed and shows neither its wording nor its
    // number.
    QTest::newRow("38") << 38 << ""
                        << "" << Condition::ChangedByOther << "Record Was Not Updated"
                        << "This record was changed by another station. Those changes will now "
                           "be displayed. Use the Ditto Button or Ctrl+' to recall your "
                           "changes."
                        << ok << Button::Ok << warn << "";
}

void TestWarnings::standardWarning() {
    QFETCH(int, number);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(Condition, error);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(Buttons, buttons);
    QFETCH(Button, defaultButton);
    QFETCH(Icon, icon);
    QFETCH(QString, closing);

    ScriptedAnswerer answerer;
    // A question is answered with its default, which is what must come back.
    const bool question = buttons != Buttons(Button::Ok);
    // Warnings with OK alone get no scripted answer and must still return OK.
    if (question)
        answerer.answer(defaultButton, caption);
    ErrorState errors;
    // Set as the current error with no snapshot saved, so the warning has to fall back on the
    // current one.
    errors.setCurrent(failed(error));

    const WarningResult result = StandardWarning(errors, Warning(number), text1, text2);

    // Exactly one message: a fatal warning does not show its closing text itself.
    QCOMPARE(answerer.messages().size(), 1);
    const Message shown = answerer.last();
    QCOMPARE(shown.caption, caption);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.buttons, buttons);
    QCOMPARE(shown.defaultButton, defaultButton);
    QCOMPARE(shown.icon, icon);
    // The result holds the button as a number, so the expected one is converted with code() first.
    QCOMPARE(result.button, code(defaultButton));
    // Fatal and a closing text go together: an empty closing column means that the program goes
    // on.
    QCOMPARE(result.fatal, !closing.isEmpty());
    QCOMPARE(result.closingMessage, closing);
}

void TestWarnings::errorText_data() {
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<int>("driverCode");
    QTest::addColumn<QString>("driverMessage");
    QTest::addColumn<QString>("errorText");

    // The driver's 2067 and its message are left out; the condition's own wording and number, 40,
    // are used.
    QTest::newRow("ordinary") << Condition::DuplicateKey << 2067
                              << "UNIQUE constraint failed: customer.Name"
                              << "Creates a duplicate key (40)";
    // For DriverError the driver's own message and code are shown, with the trailing blanks
    // removed.
    QTest::newRow("driver") << Condition::DriverError << 10 << "disk I/O error  "
                            << "disk I/O error (10)";
    // With no message the separating blank is still there, so the text begins with a space.
    QTest::newRow("driver, no message") << Condition::DriverError << 0 << ""
                                        << " (0)";
    // The driver's message is what says what went wrong: never cut.
    QTest::newRow("long driver message")
        << Condition::DriverError << 1 << QString(300, u'x') << QString(300, u'x') + " (1)";
}

void TestWarnings::errorText() {
    QFETCH(Condition, condition);
    QFETCH(int, driverCode);
    QFETCH(QString, driverMessage);
    QFETCH(QString, errorText);

    const ErrorSnapshot e = ErrorSnapshot::fromStatus(failed(condition, driverCode, driverMessage));
    QCOMPARE(e.errorText(), errorText);
    // The number comes from the condition even when the text shows the driver's code, so the two
    // can differ for DriverError.
    QCOMPARE(e.number, number(condition));
}

// Goes through the life of a snapshot in order: saved, shown once, gone, and then emptied by a
// warning that never shows it. Later steps rely on the current error set by earlier ones.
void TestWarnings::snapshotIsConsumedByTheNextWarning() {
    TempData data;
    QVERIFY(data.ok());
    ScriptedAnswerer answerer;
    ErrorState errors;

    // A transaction is opened so that saveFileError has one to end; the check after the save shows
    // that it did.
    QVERIFY(data.db().begin().ok());
    errors.saveFileError(data.db(), failed(Condition::RecordHeld));
    QVERIFY(!data.db().inTransaction());
    QCOMPARE(errors.snapshot().number, 43);
    // The failure went into the snapshot alone; the current error is still Ok.
    QVERIFY(errors.current().ok());

    // What happened after the rollback must not hide the error that caused it.
    errors.setCurrent(failed(Condition::NotFound));
    (void)StandardWarning(errors, Warning::DeleteOperationError, "Customer");
    // 43 is the saved error. The current one, 35, was set later and must not appear while a
    // snapshot exists.
    QCOMPARE(answerer.last().text, "An error (Record held by another station (43)) was "
                                   "experienced when attempting to delete a record from the "
                                   "file Customer.");
    QVERIFY(errors.snapshot().isEmpty());
    (void)StandardWarning(errors, Warning::DeleteOperationError, "Customer");
    // The same call again, now with no snapshot, reports the current error, 35.
    QCOMPARE(answerer.last().text, "An error (Record not found (35)) was experienced when "
                                   "attempting to delete a record from the file Customer.");

    // A warning that does not show the error empties the snapshot all the same.
    errors.saveFileError(data.db(), failed(Condition::DriverError, 5, "database is locked"));
    (void)StandardWarning(errors, Warning::InsertNotAllowed);
    // Warning 19 has a fixed text without any error, yet the snapshot is gone afterwards, so it
    // cannot turn up in a later, unrelated warning.
    QVERIFY(errors.snapshot().isEmpty());
    // Warning 15 chooses its text by the saved number, not by the current one.
    errors.setCurrent(failed(Condition::ChangedByOther));
    // The two errors are chosen to pull apart: ChangedByOther would give the short text of warning
    // 15, the saved DriverError the long one.
    errors.saveFileError(data.db(), failed(Condition::DriverError, 5, "database is locked"));
    (void)StandardWarning(errors, Warning::UpdateOperationError, "Orders");
    // The long text appears, with the driver's message and code 5 taken from the snapshot.
    QCOMPARE(answerer.last().text, "An error (database is locked (5)) was experienced when "
                                   "attempting to update a record from the file.  Probable "
                                   "Cause: Orders.");
}

void TestWarnings::fatalWarningEndsTheProgram() {
    ScriptedAnswerer answerer;
    // Scripted under the question's caption. No overrides the default, Yes, and is what makes
    // warning 2 fatal.
    answerer.answer(Button::No, "Invalid Key");
    QString closedWith;
    int exitCode = 0;
    // The hook stands in for the real end of the program, so the test can go on and look at the
    // closing text and exit code. It refers to local variables and must not stay set after they
    // are gone.
    const EndProgramHook previous = setEndProgramHook([&](const QString &closing, int code) {
        closedWith = closing;
        exitCode = code;
    });

    ErrorState errors;
    errors.setCurrent(failed(Condition::KeysDamaged));
    const WarningResult result = StandardWarning(errors, Warning::InvalidKey, "customer.tps");
    QCOMPARE(result.button, code(Button::No));
    QVERIFY(result.fatal);
    // StandardWarning only reports that the warning is fatal; ending the program is a separate
    // call made with the text it returned.
    endProgram(result.closingMessage);
    // Put back before the checks that follow, because a failed check leaves the function at once
    // and would skip it.
    setEndProgramHook(previous);

    // The hook receives the closing text, "Invalid Key!", which differs from the question's
    // caption by the exclamation mark.
    QCOMPARE(closedWith, "Invalid Key!");
    // The program must end with a failure code; which one is left open.
    QVERIFY(exitCode != 0);
    // The closing message is shown before the program ends.
    QCOMPARE(answerer.messages().size(), 2);
    // The first message was the rebuild question. The second came from endProgram and carries the
    // closing text.
    QCOMPARE(answerer.last().text, "Invalid Key!");
}

// The messages go to ScriptedAnswerer and no window is opened, so an application object without a
// GUI is enough.
QTEST_GUILESS_MAIN(TestWarnings)
#include "tst_warnings.moc"
