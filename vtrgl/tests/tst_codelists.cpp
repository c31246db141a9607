// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/names.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/kit/windowsizes.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/master/manufacturers.h"
#include "vtrgl/ui/master/vendors.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

// Runs the lists of terms, ship via, groups, salespeople, vendors and manufacturers as real
// windows over test data. RunningList starts a list, presses its buttons, hands back the update
// form and collects the messages raised on the way. Records a test needs are added before the list
// starts, and answers are queued before the click that asks for them. As windows and lists update
// through the event loop, the tests wait for a form to close or a row to appear before they go on.
// Single instances are tested without RunningList, through startSingleInstance().
class TstCodeLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void personNames_data();
    void personNames();
    void termsInsertAndCaseDuplicate();
    void termsStepLocator();
    void salespersonNameFollowsNames();
    void salespeopleFirstNameTabLeavesBlanksOut();
    void groupsActiveAndRestricted();
    void singleInstance();
    void textsShowWhole_data();
    void textsShowWhole();
};

// The comma appears only when both parts have text. Trailing blanks are dropped, so "Smith  " and
// "Ann" give "Smith, Ann", and a part of blanks alone counts as empty.
void TstCodeLists::personNames_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("name");
    QTest::newRow("both") << "Smith  "
                          << "Ann"
                          << "Smith, Ann";
    QTest::newRow("last only") << "Smith"
                               << ""
                               << "Smith";
    QTest::newRow("first only") << ""
                                << "Ann"
                                << "Ann";
    QTest::newRow("neither") << ""
                             << "   "
                             << "";
}

void TstCodeLists::personNames() {
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, name);
    QCOMPARE(composePersonName(last, first), name);
}

void TstCodeLists::termsInsertAndCaseDuplicate() {
    RunningList run;
    QVERIFY(run.start(TermsBrowse, "TermsList"));
    QCOMPARE(run.window()->windowTitle(), "Terms List");
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Adding a Terms Record");
    typeInto(form, TER::Terms, "Net 30");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // The record is looked for only once the form has gone.
    QVERIFY(run.formClosed());
    QTRY_COMPARE(run.shown(), "Net 30");

    form = run.press(B::Insert);
    // Differs from the stored "Net 30" in case alone, which the key ignores, so the insert has to
    // be refused.
    typeInto(form, TER::Terms, "NET 30");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_COMPARE(run.answers.messages().size(), 1);
    QCOMPARE(run.answers.last().caption, "Duplicate Key Error");
    QCOMPARE(run.answers.last().text,
             "Adding this record creates a duplicate entry for the key:TER:byTerms");
    // A refused insert leaves the form open for correction, so it has to be cancelled before the
    // list can be checked.
    QVERIFY(form->isVisible());
    form->cancel();
    QVERIFY(run.formClosed());
    // Only the first insert was stored.
    QCOMPARE(run.rows(), 1);
}

void TstCodeLists::termsStepLocator() {
    RunningList run;
    {
        FileUse files(run.ctx);
        auto &ter = files.use<Terms>();
        for (const char *t :
             {"Apple", "Bank", "Draft", "net 10", "Net 30", "NET 60", "Prepaid", "Visa", "Vouch"}) {
            // Cleared for each record so that nothing carries over from the one before.
            ter.clear();
            ter.rec().Terms = t;
            QCOMPARE(ter.add(), Condition::Ok);
        }
    }
    QVERIFY(run.start(TermsBrowse, "TermsList"));
    QTRY_COMPARE(run.rows(), 9);
    QStringList seen;
    // Each press of a letter steps to the next term that starts with it. There are three terms
    // with n, so the fourth press returns to the first; with v it is the third press. "V" steps on
    // just as "v" does.
    for (const char *letter : {"n", "n", "n", "n", "v", "V", "v", "v"}) {
        QTest::keyClicks(run.window()->list(), letter);
        // Lets the list act on the key first. The check below cannot tell on its own, because the
        // term shown before a repeated letter already starts with that letter.
        QTest::qWait(20);
        QTRY_VERIFY(run.shown().startsWith(QLatin1StringView(letter), Qt::CaseInsensitive));
        seen.append(run.shown());
    }
    // After the last one, and after the file's last record, back to the first.
    QCOMPARE(seen, (QStringList{"net 10", "Net 30", "NET 60", "net 10", "Visa", "Vouch", "Visa",
                                "Vouch"}));
}

void TstCodeLists::salespersonNameFollowsNames() {
    RunningList run;
    QVERIFY(run.start(SalespeopleBrowse, "SalespeopleList"));
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Adding a Salesmen Record");
    typeInto(form, SP::Initials, "JD");
    // This text must not survive: saving composes the name from the last and first names, which
    // gives "Doe, Jane".
    typeInto(form, SP::Name, "whatever is typed");
    typeInto(form, SP::FirstName, "Jane");
    typeInto(form, SP::LASTNAME, "Doe");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    auto &sp = run.ctx.file<Salesmen>();
    sp.clear();
    // Typed as "JD" and looked up as "jd", so this also checks that the key on initials ignores
    // case.
    sp.rec().Initials = "jd";
    QCOMPARE(sp.get(Salesmen::byInitials), Condition::Ok);
    QCOMPARE(sp.rec().Name.str(), "Doe, Jane");
    // A new salesperson is stored with 0 here, whereas a new group gets 1.
    QCOMPARE(sp.rec().ACTIVE, 0);
}

void TstCodeLists::salespeopleFirstNameTabLeavesBlanksOut() {
    RunningList run;
    {
        FileUse files(run.ctx);
        auto &sp = files.use<Salesmen>();
        // Initials, name and first name. Cole has no first name, and is the one the last tab must
        // leave out.
        const char *people[][3] = {
            {"AB", "Bell, Al", "Al"}, {"CD", "Cole", ""}, {"EF", "Eve", "Eve"}};
        for (const auto &p : people) {
            sp.clear();
            sp.rec().Initials = p[0];
            sp.rec().Name = p[1];
            sp.rec().FirstName = p[2];
            QCOMPARE(sp.add(), Condition::Ok);
        }
    }
    QVERIFY(run.start(SalespeopleBrowse, "SalespeopleList"));
    QTRY_COMPARE(run.rows(), 3);
    QCOMPARE(run.window()->tabs()->count(), 3);
    // The third tab lists only people with a first name, so three rows become two.
    run.window()->tabs()->setCurrentIndex(2);
    QTRY_COMPARE(run.rows(), 2);
    // Going back to the second tab must bring Cole in again, which shows that the record was only
    // left out of the other tab.
    run.window()->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(run.rows(), 3);
}

void TstCodeLists::groupsActiveAndRestricted() {
    RunningList run;
    {
        FileUse files(run.ctx);
        auto &prd = files.use<Products>();
        prd.clear();
        prd.rec().PartNum = "W-1";
        // The product is in "TOOLS" while the group is added as "Tools". The refused deletion
        // below shows that the two are matched without regard to case.
        prd.rec().Group = "TOOLS";
        QCOMPARE(prd.add(), Condition::Ok);
    }
    QVERIFY(run.start(GroupsBrowse, "GroupsList"));
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    typeInto(form, GRP::Group, "Tools");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    auto &grp = run.ctx.file<Groups>();
    grp.clear();
    grp.rec().Group = "TOOLS";
    QCOMPARE(grp.get(Groups::byGroup), Condition::Ok);
    // The form was given no value for this, so the 1 is what a new group starts with.
    QCOMPARE(grp.rec().ACTIVE, 1);

    // A group that products are in cannot be deleted.
    run.answers.answer(Message::Button::Ok, "Confirm Delete").answer(Message::Button::No);
    // The row has to be on show before Delete is clicked, since the button acts on the list's
    // record.
    QTRY_COMPARE(run.shown(), "Tools");
    QTest::mouseClick(run.window()->button(B::Delete), Qt::LeftButton);
    // Waits until both queued answers are used. The captions are then compared in the order the
    // messages came up.
    QTRY_COMPARE(run.answers.pending(), 0);
    QCOMPARE(run.answers.captions(),
             (QStringList{"Confirm Delete", "Referential Integrity Delete Error",
                          "Record Update Error"}));
    // The group is still listed after the refusal.
    QTRY_COMPARE(run.rows(), 1);
}

void TstCodeLists::singleInstance() {
    TempData data;
    // Points the default settings file into the temporary folder while the list runs. The guard
    // below takes the override away on every way out, including a failed check, so later tests do
    // not inherit it.
    IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
    const auto cleanup = qScopeGuard([] { IniFile::setDefaultPathOverride({}); });
    QVERIFY(startSingleInstance(data.db(), TermsBrowse));
    QTRY_VERIFY(ListWindow::running("TermsList"));
    ListWindow *first = ListWindow::running("TermsList");
    // Minimized so that the second start has something to undo: it must bring this window back
    // rather than open another.
    first->showMinimized();
    // False means that no new instance was started.
    QVERIFY(!startSingleInstance(data.db(), TermsBrowse));
    QCOMPARE(ListWindow::running("TermsList"), first);
    QVERIFY(!first->isMinimized());
    // The refused start must leave no entry of its own: the queue holds one for the running list,
    // under the list's name, and closing the window takes it out.
    QCOMPARE(globals().ThreadQueue.size(), 1);
    QCOMPARE(globals().ThreadQueue.first().PROC.str(), "TermsList");
    first->close();
    QTRY_VERIFY(!ListWindow::running("TermsList"));
    QCOMPARE(globals().ThreadQueue.size(), 0);
}

// The list procedures travel as void pointers, as a test column needs a type that Qt's meta-type
// system knows. All of them must have the signature that textsShowWhole() casts back to.
void TstCodeLists::textsShowWhole_data() {
    QTest::addColumn<void *>("list");
    QTest::addColumn<QString>("name");
    QTest::newRow("terms") << reinterpret_cast<void *>(TermsBrowse) << "TermsList";
    QTest::newRow("ship via") << reinterpret_cast<void *>(BrowseShipVia) << "ShipViaList";
    QTest::newRow("groups") << reinterpret_cast<void *>(GroupsBrowse) << "GroupsList";
    QTest::newRow("salespeople") << reinterpret_cast<void *>(SalespeopleBrowse)
                                 << "SalespeopleList";
    QTest::newRow("vendors") << reinterpret_cast<void *>(VendorBrowse) << "VendorList";
    QTest::newRow("manufacturers")
        << reinterpret_cast<void *>(ManufactBrowse) << "ManufacturerList";
}

// Every heading, tab and caption shows whole at the window's opening size: no column cut
// shorter than its heading, no scroll arrows on the tabs, no caption cut to "Adding a...".
void TstCodeLists::textsShowWhole() {
    QFETCH(void *, list);
    QFETCH(QString, name);
    RunningList run;
    QVERIFY(run.start(reinterpret_cast<QCoro::Task<> (*)(ThreadContext &)>(list), name));
    ListWindow *w = run.window();
    const QTableView *view = w->list();
    // Measured in the header's own font, as that is the one the headings are drawn in.
    const QFontMetrics headings(view->horizontalHeader()->font());
    for (int i = 0; i < view->model()->columnCount(); ++i) {
        const QString heading = view->model()->headerData(i, Qt::Horizontal).toString();
        // The 8 pixels leave room around the text: a heading 60 pixels wide needs a column of at
        // least 68.
        QVERIFY2(view->columnWidth(i) >= headings.horizontalAdvance(heading) + 8,
                 qPrintable(heading));
    }
    // A tab bar narrower than its size hint would have to scroll or shorten its tabs.
    QVERIFY(w->tabs()->width() >= w->tabs()->sizeHint().width());
    QVERIFY(w->width() >= windowTitleWidth(w));

    // The same checks for the form that Insert opens, whose caption is longer than the list's in
    // cases such as "Adding a Terms Record" against "Terms List".
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    QVERIFY(form->width() >= windowTitleWidth(form));
    // A second measure of the caption, in the form's own font and independent of
    // windowTitleWidth().
    QVERIFY(QFontMetrics(form->font()).horizontalAdvance(form->windowTitle()) < form->width());
    QVERIFY(form->tabs()->tabBar()->width() >= form->tabs()->tabBar()->sizeHint().width());
}

QTEST_MAIN(TstCodeLists)
#include "tst_codelists.moc"
