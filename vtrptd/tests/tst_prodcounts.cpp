// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrptd/counts/prodcounts.h"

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

// Two decimals, the scale at which the tests compare the stored counts as text.
Decimal count(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 2);
}

// Gives what the form shows, while Counts::drill() gives what is stored. A control that is no
// QLineEdit yields an empty string, so the comparison fails.
QString displayed(UpdateForm *form, const FieldRef &field) {
    auto *edit = qobject_cast<QLineEdit *>(form->binding(field)->control());
    return edit ? edit->text().trimmed() : QString();
}

// The counts list over a drill with 12 on hand and a saw without a description.
struct Counts : RunningList {
    Counts() {
        ProductsRecord drill;
        drill.PartNum = "D-1";
        // Longer than the form shows: the test expects only its first ten characters, "Power
        // Tool".
        drill.Group = "Power Tools Ltd";
        drill.Description = "Cordless drill";
        drill.OnHand = count("12.00");
        drill.OnOrder = count("3.00");
        // Negative, so that the tests see a signed count both in the list and after a cancelled
        // change.
        drill.MinQty = count("-1.50");
        drill.Comments = "Keep dry";
        // QCOMPARE returns from the enclosing function when it fails. The lambda confines that
        // return, so the setup goes on with the failure recorded; in drill(), which returns a
        // value, a bare return would not compile.
        [&] { QCOMPARE(addRecord<Products>(data.context(), drill), Condition::Ok); }();
        ProductsRecord saw;
        // Only the part number is set. The missing description is what keeps this product off the
        // second tab.
        saw.PartNum = "S-1";
        [&] { QCOMPARE(addRecord<Products>(data.context(), saw), Condition::Ok); }();
    }
    bool start() { return RunningList::start(vtrptd::BrowseProdCounts, "BrowseProdCounts"); }
    // The drill as another station reads it.
    ProductsRecord drill() {
        auto &prd = data.context().file<Products>();
        [&] { QCOMPARE(prd.open(), Condition::Ok); }();
        // Closes the file on every way out. The returned record is copied before the guard runs,
        // so the caller's copy does not depend on the open file.
        const auto cleanup = qScopeGuard([&prd] { prd.close(); });
        prd.clear();
        prd.rec().PartNum = "D-1";
        [&] { QCOMPARE(prd.get(Products::byPartNum), Condition::Ok); }();
        return prd.rec();
    }
    // Another station's write of the drill.
    void storeDrill(const std::function<void(ProductsRecord &)> &change) {
        // Loads the drill by part number, lets the caller change it and puts it back, so fields
        // the caller leaves alone keep their stored values.
        auto &prd = data.context().file<Products>();
        [&] { QCOMPARE(prd.open(), Condition::Ok); }();
        const auto cleanup = qScopeGuard([&prd] { prd.close(); });
        prd.rec().PartNum = "D-1";
        [&] { QCOMPARE(prd.get(Products::byPartNum), Condition::Ok); }();
        change(prd.rec());
        [&] { QCOMPARE(prd.put(), Condition::Ok); }();
    }
};

} // namespace

// Each test starts the list on its own two products, opens the form from it, and then compares
// three things: what the window shows, what drill() reads from the table, and which messages came
// up. An empty list of captions means that no message was shown.
class TstProdCounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedCountReplacesTheStoredOne();
    void okWithoutChangeWritesNothing();
    void cancelAfterChangeAsks();
    void insertAndDeleteAreRefused_data();
    void insertAndDeleteAreRefused();
    void productWithoutDescriptionOnlyByPartNumber();
};

// 12.00 on hand typed over with 9.50 stores 9.50, not 12.00 - 9.50 or 21.50.
void TstProdCounts::typedCountReplacesTheStoredOne() {
    Counts run;
    QVERIFY(run.start());
    QCOMPARE(run.window()->windowTitle(), "Product Counts");
    // Waits for both products, as the button pressed next works on the highlighted row, which is
    // D-1 at the top.
    QTRY_COMPARE(run.rows(), 2);
    QCOMPARE(run.shown(2).trimmed(), "12.00");
    QCOMPARE(run.shown(4).trimmed(), "-1.50");
    UpdateForm *form = run.press(B::Change);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Change Product Counts");
    QCOMPARE(displayed(form, PRD::PartNum), "D-1");
    QCOMPARE(displayed(form, PRD::Group), "Power Tool");
    QCOMPARE(displayed(form, PRD::Description), "Cordless drill");
    typeInto(form, PRD::OnHand, "9.50");
    // A negative count without decimals is accepted and stored as -2.00.
    typeInto(form, PRD::ONBKORD, "-2");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    // The list has to show the new count by itself and keep the drill highlighted.
    QTRY_COMPARE(run.shown(2).trimmed(), "9.50");
    QCOMPARE(run.shown(), "D-1");
    const ProductsRecord stored = run.drill();
    QCOMPARE(stored.OnHand.value().toString(), "9.50");
    QCOMPARE(stored.ONBKORD.value().toString(), "-2.00");
    // Fields that were not typed into, on the form or not, must survive the save.
    QCOMPARE(stored.OnOrder.value().toString(), "3.00");
    QCOMPARE(stored.Comments.str(), "Keep dry");
    QCOMPARE(run.answers.captions(), QStringList());
}

// OK with nothing changed completes without a write: another station's count written
// meanwhile stays, and no clash is reported.
void TstProdCounts::okWithoutChangeWritesNothing() {
    Counts run;
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 2);
    UpdateForm *form = run.press(B::Change);
    QVERIFY(form);
    // The form still holds the 12.00 it read earlier. If OK wrote the record, drill() would give
    // 12.00 again or a message would appear in the answers.
    run.storeDrill([](ProductsRecord &prd) { prd.OnHand = count("7.00"); });
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QCOMPARE(run.drill().OnHand.value().toString(), "7.00");
    QCOMPARE(run.answers.captions(), QStringList());
}

// A changed count is dropped only after the question; No keeps the form and what was typed.
void TstProdCounts::cancelAfterChangeAsks() {
    Counts run;
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 2);
    UpdateForm *form = run.press(B::Change);
    QVERIFY(form);
    typeInto(form, PRD::MinQty, "4");
    // Leaving the field makes the form take over the typed "4", which it then shows as 4.00.
    QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    run.answers.answer(Message::Button::No, "Update Cancelled");
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(run.answers.pending(), 0);
    QCOMPARE(run.answers.last().text, "Are you sure you want to cancel?");
    // Gives a form that wrongly closes after No the time to do so before its visibility is
    // checked.
    QTest::qWait(50);
    QVERIFY(form->isVisible());
    QCOMPARE(displayed(form, PRD::MinQty), "4.00");

    run.answers.answer(Message::Button::Yes, "Update Cancelled");
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QCOMPARE(run.drill().MinQty.value().toString(), "-1.50");

    // Nothing changed: Cancel closes without asking.
    run.answers.clear();
    form = run.press(B::Change);
    QVERIFY(form);
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QCOMPARE(run.answers.captions(), QStringList());
}

// Each row pairs a key with the exact refusal text, double spaces included.
void TstProdCounts::insertAndDeleteAreRefused_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("Insert") << int(Qt::Key_Insert)
                            << "This procedure was called to insert a record, however inserts "
                               "are not allowed for this procedure.  Press OK to return to the "
                               "calling procedure";
    QTest::newRow("Delete") << int(Qt::Key_Delete)
                            << "This procedure was called to delete a record, however deletions "
                               "are not allowed for this procedure.  Press OK to return to the "
                               "calling procedure";
}

// The buttons are not shown, yet their keys and menu entries reach the form, which refuses.
void TstProdCounts::insertAndDeleteAreRefused() {
    QFETCH(int, key);
    QFETCH(QString, refusal);
    Counts run;
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 2);
    ListWindow *list = run.window();
    QVERIFY(!list->button(B::Insert) || !list->button(B::Insert)->isVisible());
    QVERIFY(!list->button(B::Delete) || !list->button(B::Delete)->isVisible());
    QVERIFY(list->button(B::Change)->isVisible());
    // The menu still offers all three updates even though two of the buttons are not shown.
    QVERIFY(list->controller().menuText().startsWith("&Insert|&Change|&Delete"));
    QTest::keyClick(list->list(), Qt::Key(key));
    QTRY_COMPARE(run.answers.captions(), QStringList{"Invalid Request"});
    QCOMPARE(run.answers.last().text, refusal);
    // The list is disabled while the request is handled. Once it is enabled again the refusal is
    // over, and only then can the absence of a form be judged.
    QTRY_VERIFY(list->isEnabled());
    QCOMPARE(openForm(), nullptr);
    QCOMPARE(run.rows(), 2);
    QCOMPARE(run.drill().PartNum.str(), "D-1");
    QCOMPARE(run.drill().OnHand.value().toString(), "12.00");
}

// "by &Description" leaves out the saw, which has none; its locator finds by description.
void TstProdCounts::productWithoutDescriptionOnlyByPartNumber() {
    Counts run;
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 2);
    QCOMPARE(run.window()->tabs()->tabText(1), "by &Description");
    run.window()->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(run.rows(), 1);
    QCOMPARE(run.shown(1), "Cordless drill");
    // Back on the first tab the saw must return, which shows it was left out of the order and not
    // deleted.
    run.window()->tabs()->setCurrentIndex(0);
    QTRY_COMPARE(run.rows(), 2);
    // A lower-case "s" finds S-1, so this locator ignores case too.
    QTest::keyClicks(run.window()->list(), "s");
    QTRY_COMPARE(run.shown(), "S-1");
}

QTEST_MAIN(TstProdCounts)
#include "tst_prodcounts.moc"
