// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrgl/ui/kit/links.h"
#include "vtrgl/ui/master/manufacturers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// Runs the manufacturer list and its form against temporary data, then checks windows, messages
// and stored records. RunningList ties the steps together: records are added first, the list is
// started, a button press yields the form, and closing the form brings control back to the list.
// Scripted answers must be queued before the click that raises their messages. Results are read
// from the list's rows or fetched again by key, because the list refreshes through the event loop
// and a check made at once could be too early.
QLineEdit *entry(UpdateForm *form, const FieldRef &field) {
    return qobject_cast<QLineEdit *>(form->binding(field)->control());
}

// Only the name is filled in, so the other fields, EMAIL and WEBADR among them, start at the
// record's defaults.
ManufactRecord maker(const QString &name) {
    ManufactRecord mfc;
    mfc.Name = name;
    return mfc;
}

} // namespace

class TstManufacturers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertWithPhonesAndDuplicate();
    void renameCarriesAndDeleteInUse();
    void stepLocatorAndLinks();
};

void TstManufacturers::insertWithPhonesAndDuplicate() {
    RunningList run;
    DefaultsRecord company;
    company.CompanyNum = 1;
    // Stored before the list starts, because the form puts this area code in front of a
    // seven-digit phone number.
    company.DEFAREACODE = "719";
    QCOMPARE(addRecord<Defaults>(run.data.context(), company), Condition::Ok);
    QCOMPARE(addRecord<Manufact>(run.data.context(), maker("Bosch")), Condition::Ok);
    QVERIFY(run.start(ManufactBrowse, "ManufacturerList"));
    QCOMPARE(run.window()->windowTitle(), "Manufacturer List");
    UpdateForm *form = run.press(B::Insert);
    QVERIFY(form);
    // Keyboard focus belongs to the active window, and the refusal of FAX below is checked by
    // where the focus ends up.
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(form->windowTitle(), "Adding a Manufact Record");
    typeInto(form, MFC::Name, "Makita");
    // Ten digits are only reformatted, to (800)555-1234. The seven digits of PHONE2 gain the
    // default area code, giving (719)555-1234, and the five digits of FAX are refused.
    typeInto(form, MFC::PHONE1, "800.555.1234");
    typeInto(form, MFC::PHONE2, "555-1234");
    typeInto(form, MFC::FAX, "555-12");
    // Entered after the refused FAX. The text is still kept and saved, although the focus is back
    // in FAX afterwards.
    typeInto(form, MFC::CONTACT, "Ann Lee");
    QCOMPARE(entry(form, MFC::PHONE1)->text(), "(800)555-1234");
    QCOMPARE(entry(form, MFC::PHONE2)->text(), "(719)555-1234");
    // Refused: blank, and the cursor is back in it.
    QCOMPARE(entry(form, MFC::FAX)->text(), "");
    QCOMPARE(form->focusWidget(), entry(form, MFC::FAX));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QTRY_COMPARE(run.rows(), 2);
    auto &mfc = run.ctx.file<Manufact>();
    // Clears the buffer so that the values compared below come from the file. The lower-case name
    // also finds the record, as the key ignores case.
    mfc.clear();
    mfc.rec().Name = "makita";
    QCOMPARE(mfc.get(Manufact::byName), Condition::Ok);
    QCOMPARE(mfc.rec().PHONE2.str(), "(719)555-1234");
    QCOMPARE(mfc.rec().CONTACT.str(), "Ann Lee");
    QCOMPARE(mfc.rec().ACTIVE, 0);

    form = run.press(B::Insert);
    QVERIFY(form);
    // Differs from the stored "Bosch" only in case, which the name key treats as a duplicate.
    typeInto(form, MFC::Name, "BOSCH");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_COMPARE(run.answers.messages().size(), 1);
    QCOMPARE(run.answers.last().text,
             "Adding this record creates a duplicate entry for the key:by &Name");
    QVERIFY(form->isVisible());
}

void TstManufacturers::renameCarriesAndDeleteInUse() {
    RunningList run;
    QCOMPARE(addRecord<Manufact>(run.data.context(), maker("Bosch")), Condition::Ok);
    ProductsRecord drill;
    drill.PartNum = "D-1";
    // The product refers to its manufacturer by name, so a rename must rewrite this field, and a
    // delete would leave it pointing at nothing.
    drill.Manufacturer = "Bosch";
    QCOMPARE(addRecord<Products>(run.data.context(), drill), Condition::Ok);
    QVERIFY(run.start(ManufactBrowse, "ManufacturerList"));
    QTRY_COMPARE(run.shown(), "Bosch");

    UpdateForm *form = run.press(B::Change);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Changing a Manufact Record");
    typeInto(form, MFC::Name, "Bosch Tools");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.formClosed());
    QTRY_COMPARE(run.shown(), "Bosch Tools");
    auto &prd = run.data.context().file<Products>();
    QCOMPARE(prd.open(), Condition::Ok);
    // Closes the file even when one of the checks below fails and returns early.
    const auto cleanup = qScopeGuard([&prd] { prd.close(); });
    prd.rec().PartNum = "D-1";
    QCOMPARE(prd.get(Products::byPartNum), Condition::Ok);
    QCOMPARE(prd.rec().Manufacturer.str(), "Bosch Tools");

    // Named by a product: the delete is refused and the manufacturer stays.
    run.answers.answer(Message::Button::Ok, "Confirm Delete").answer(Message::Button::No);
    QTest::mouseClick(run.window()->button(B::Delete), Qt::LeftButton);
    QTRY_COMPARE(run.answers.pending(), 0);
    QCOMPARE(run.answers.captions(),
             (QStringList{"Confirm Delete", "Referential Integrity Delete Error",
                          "Record Update Error"}));
    QTRY_COMPARE(run.rows(), 1);
    QCOMPARE(run.shown(), "Bosch Tools");
}

void TstManufacturers::stepLocatorAndLinks() {
    QList<QUrl> opened;
    setLinkOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // Declared after the list of opened links, so it is destroyed first and the opener is gone
    // before the list it refers to.
    const auto restore = qScopeGuard([] { setLinkOpener({}); });
    RunningList run;
    for (const char *name : {"Bosch", "Makita", "Metabo", "Milwaukee"})
        QCOMPARE(addRecord<Manufact>(run.data.context(), maker(name)), Condition::Ok);
    QVERIFY(run.start(ManufactBrowse, "ManufacturerList"));
    QTRY_COMPARE(run.rows(), 4);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClicks(run.window()->list(), "m");
        // From the second key on, the row shown already starts with M, so the check below would
        // pass before the list had moved. The pause lets the key take effect.
        QTest::qWait(20);
        QTRY_VERIFY(run.shown().startsWith(u'M'));
        seen.append(run.shown());
    }
    // Each "m" moves to the next name with that letter, and after Milwaukee the search wraps round
    // to Makita, which the form then opens.
    QCOMPARE(seen, (QStringList{"Makita", "Metabo", "Milwaukee", "Makita"}));

    UpdateForm *form = run.press(B::Change);
    QVERIFY(form);
    // EMAIL is blank in this record, and a double click on a blank entry must open nothing.
    QTest::mouseDClick(entry(form, MFC::EMAIL), Qt::LeftButton);
    QVERIFY(opened.isEmpty());
    typeInto(form, MFC::WEBADR, "https://makita.example");
    QTest::mouseDClick(entry(form, MFC::WEBADR), Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl("https://makita.example")});
}

QTEST_MAIN(TstManufacturers)
#include "tst_manufacturers.moc"
