// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/products.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr2/reports/stockselect.h"
#include "vtrr2/stock/stockselections.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr2;

// Tests the stock report selection windows in two ways. One data-driven test opens the state
// behind each description without showing a window and checks what opening clears, keeps and
// presets. The other drives the price list window by key and mouse through to the PDF text. Both
// depend on the program-wide globals, which init() resets before each test and each data row. The
// metatype declaration lets a StockSelect value travel through QTest's data columns.
Q_DECLARE_METATYPE(vtrr2::StockSelect)

namespace {

// Hidden top-level widgets are passed over, so a closed preview that still exists is not taken for
// the next one. With no match the result is null, which lets callers poll this from qWaitFor until
// the window appears.
template <class W> W *shownWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// Marks and options as a sales or customer window leaves them.
void markEverything() {
    Globals &g = globals();
    g.UseDiscount = 1;
    g.UseSurcharge = 1;
    g.PrintComments = 1;
    // Unlike the three options above, this must survive opening: the test reads the same 80000
    // back afterwards.
    g.LowDate1 = 80000;
    g.CustQueue.rows = {{Text<35>(QString("Acme")), 1}};
    g.SPQueue.rows = {{Text<5>(QString("JD")), Text<35>(), 1}};
    g.VenQueue.rows = {{Text<35>(QString("Bolts Inc")), 1}};
    g.PrdQueue.rows = {{Text<20>(QString("W-1")), Text<35>(), 1}};
    g.GroupsQueue.rows = {{Text<15>(QString("HW")), 1}};
    // Set by hand to agree with the one row in each queue. A zero after opening then proves a
    // reset, not a count that was never filled.
    g.CustQueue.Used = g.SPQueue.Used = g.VenQueue.Used = g.PrdQueue.Used = g.GroupsQueue.Used = 1;
}

} // namespace

class TstStockSelect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { globals().init(); }
    void opensAfresh_data();
    void opensAfresh();
    void priceListPrintsByClass();
};

void TstStockSelect::opensAfresh_data() {
    QTest::addColumn<StockSelect>("window");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("clearsComments");
    QTest::addColumn<QStringList>("classCodes");

    // Windows without a class list compare against this empty list.
    const QStringList none;
    const QStringList catalog = {"1", "2", "3", "4", "5", "6", "C", "R"};
    QTest::newRow("count sheets") << StockSelect::CountSheets << "CountSheetsSelect"
                                  << "Count Sheets Report Selection" << false << none;
    QTest::newRow("count sheets by group")
        << StockSelect::CountSheetsByGrp << "CountSheetsByGrpSelect"
        << "Count Sheets by Group Report Selection" << false << none;
    QTest::newRow("below minimum") << StockSelect::InvBelowMin << "InvBelowMinSelect"
                                   << "Below Minimum Qty Selection" << false << none;
    QTest::newRow("below minimum by group")
        << StockSelect::InvBelowMinByGrp << "InvBelowMinByGrpSelect"
        << "Below Minimum Qty by Group Selection" << false << none;
    QTest::newRow("catalog") << StockSelect::PrdCat << "PrdCatSelect"
                             << "Product Catalog Selection" << true << catalog;
    QTest::newRow("catalog by group") << StockSelect::PrdCatByGrp << "PrdCatByGrpSelect"
                                      << "Product Catalog Selection" << true << catalog;
    // The only list with 'A' in front, giving A, 1 to 6, C, R. The comparison is by position, so
    // the order counts as well as the codes.
    QTest::newRow("price list") << StockSelect::PriceList << "PriceListSelect"
                                << "Price List Selection" << true << QStringList{"A"} + catalog;
    // Comments are cleared here although there is no class list: the two columns vary
    // independently.
    QTest::newRow("inventory cost") << StockSelect::InvCost << "InvCostSelect"
                                    << "Inventory Cost Selection" << true << none;
}

// Opening clears the options and every pick list of the program, whichever window made them;
// the dates stay. A class code starts at 'R'.
void TstStockSelect::opensAfresh() {
    QFETCH(StockSelect, window);
    QFETCH(QString, procedure);
    QFETCH(QString, title);
    QFETCH(bool, clearsComments);
    QFETCH(QStringList, classCodes);
    const SelectionDescription &d = stockSelection(window);
    QCOMPARE(d.procedure, procedure);
    QCOMPARE(d.title, title);
    QCOMPARE(d.printText, "P&rint");
    QCOMPARE(d.closeText, "Cancel");
    QCOMPARE(d.picks.size(), 2);
    QCOMPARE(d.picks.at(0).text, "Pick &Products");
    QCOMPARE(d.picks.at(1).text, "Pick &Groups");

    markEverything();
    SelectionState state(d);
    // A leftover code from an earlier use. Finding 'R' after open() shows that the preset replaced
    // it instead of merely filling a gap.
    state.own().insert(classCodeValue, "3");
    state.open();
    const Globals &g = globals();
    QCOMPARE(g.UseDiscount, Byte(0));
    QCOMPARE(g.UseSurcharge, Byte(0));
    // markEverything() set this to 1, so 1 here means that opening left it untouched.
    QCOMPARE(g.PrintComments, Byte(clearsComments ? 0 : 1));
    QCOMPARE(g.LowDate1, Long(80000));
    for (Long used :
         {g.CustQueue.Used, g.SPQueue.Used, g.VenQueue.Used, g.PrdQueue.Used, g.GroupsQueue.Used})
        QCOMPARE(used, Long(0));
    QVERIFY(g.CustQueue.rows.isEmpty() && g.GroupsQueue.rows.isEmpty() &&
            g.PrdQueue.rows.isEmpty());

    QStringList shown;
    // first() must not be called on an empty list. Without choices, `shown` stays empty and
    // matches `none`.
    if (!d.choices.isEmpty())
        for (const SelectionOption &option : d.choices.first().options)
            shown.append(option.value);
    QCOMPARE(shown, classCodes);
    if (!classCodes.isEmpty())
        QCOMPARE(state.own().value(classCodeValue), "R");
}

// Print runs the confidential list for 'A' and the one-class list for any other code, on the
// window's thread, each previewed; the window stays open for the next run.
void TstStockSelect::priceListPrintsByClass() {
    ReportData data;
    ProductsRecord prd;
    prd.PartNum = "W-1";
    prd.Description = "Widget";
    // Four decimals go in, while the printed list is expected to show $3.33.
    prd.COST = Decimal::fromString(u"3.3333", 4);
    prd.MSRP = Decimal::fromString(u"12.3456", 4);
    QCOMPARE(addRecord<Products>(data.data.context(), prd), Condition::Ok);
    ThreadContext ctx(data.data.db());
    const QString pdf = data.data.folder() + "/list.pdf";
    // The inner lambda is called at once, so the chooser is installed here and the previous one is
    // kept in `old` for the guard. It is put back even when a failed check returns early. The
    // chooser refers to `pdf`, which is declared before the guard and so outlives it.
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &) {
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });

    // Keep the task until the end: its becoming ready is how the test knows that the window's
    // procedure has finished.
    QCoro::Task<> task = PriceListSelect(ctx);
    SelectionWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = shownWindow<SelectionWindow>()) != nullptr; }));
    QCOMPARE(window->objectName(), "PriceListSelect");
    QComboBox *classes = window->choiceList(0);
    QVERIFY(classes);
    QCOMPARE(classes->currentText(), "R");

    // Selects a class, prints, saves the preview as PDF and gives back the preview's caption.
    // Every call writes to the same path, so read the file before calling again. `code` must be in
    // the list, or the key loop has no index to reach.
    const auto printAs = [&](const QString &code) {
        classes->setFocus();
        const int target = classes->findText(code);
        // From 'R' at index 8 to 'A' at 0 takes eight presses up; from there to 'C' at 7 takes
        // seven down.
        while (classes->currentIndex() != target)
            QTest::keyClick(classes, classes->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        // A failing QCOMPARE or QVERIFY does a plain return, which does not fit a lambda returning
        // QString, so each sits in a void lambda. A failure is recorded but does not leave
        // printAs, hence the explicit null check on the preview below.
        [&] { QCOMPARE(classes->currentText(), code); }();
        QTest::mouseClick(window->printButton(), Qt::LeftButton);
        ReportPreview *preview = nullptr;
        [&] {
            QVERIFY(QTest::qWaitFor(
                [&] { return (preview = shownWindow<ReportPreview>()) != nullptr; }));
        }();
        if (!preview)
            return QString();
        // Taken before the preview is closed, while the window is sure to exist.
        const QString caption = preview->windowTitle();
        QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        // Closing the preview need not end the run at once; the next print starts only after this
        // one is over.
        [&] { QVERIFY(QTest::qWaitFor([&] { return !window->isPrinting(); })); }();
        return caption;
    };
    QCOMPARE(printAs("A"), "Price List - All Classes (Confidential)");
    QVERIFY(pdfText(pdf).contains("Class 6"));
    QCOMPARE(printAs("C"), "Price List");
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("Cost"));
    QVERIFY(text.contains("$3.33"));
    // "Class 6" was in the first run's file, so its absence also shows that the second run
    // replaced that file.
    QVERIFY(!text.contains("Class 6"));

    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
}

QTEST_MAIN(TstStockSelect)

#include "tst_stockselect.moc"
