// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/workspace.h"
#include "vtrgl/ui/report/reportwindow.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Hidden windows are skipped, so a preview that exists but is not on screen does not count. The
// answer is nullptr while nothing matches, which lets callers poll it with QTRY_VERIFY until the
// window turns up, or check that none is there.
template <class W> W *topLevel() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// Report data with one customer, Adams, who gets the given number of charges of 2.00 each. The
// number decides the page count: 3 charges fill one page and 70 run on to a second.
struct Fixture : ReportData {
    explicit Fixture(int charges) {
        addCharges(data.context(), "Adams", QStringList(charges, "2.00"));
    }

    // Runs the charges report on a thread of its own; `done` is set with GlobalResponse.
    void start(int &response, bool &done, int recordsPerTick = 25) {
        // The caller's response and done are captured by reference, so both must outlive the run;
        // tests therefore wait for done before they return. recordsPerTick is captured by value
        // because the parameter is gone once start() returns.
        SystemThread::start(data.db(), "report",
                            [&, recordsPerTick](ThreadContext &ctx) -> QCoro::Task<> {
                                ChargesReport report(ctx);
                                report.description.recordsPerTick = recordsPerTick;
                                co_await runReport(ctx, report.description);
                                // The response is stored before done is set, so a test that has
                                // seen done reads the final value: 1 after printing, 2 after
                                // closing or cancelling.
                                response = ctx.GlobalResponse;
                                done = true;
                            });
    }
};

} // namespace

class TstReportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previewPrintsCopies();
    void previewClosedWithoutPrinting();
    void cancelFromProgressWindow();
    void printPagesRestoresCopies();
    void previewZooms();
    void previewPageKeys();
    void previewFillsTheWorkspace();
};

void TstReportWindow::previewPrintsCopies() {
    // Two pages are needed here so that both ends of the page buttons can be checked.
    Fixture f(70);
    ScriptedAnswerer answers;
    const QString pdf = f.data.folder() + "/printed.pdf";
    // The chooser replaces the print dialog and sends the output to a PDF file. setPrinterChooser
    // hands back the previous chooser at once, and the guard puts it back even when a failed check
    // returns early.
    const auto restore =
        qScopeGuard([old = ReportPreview::setPrinterChooser([&](QPrinter &printer, QWidget *) {
                         printer.setOutputFormat(QPrinter::PdfFormat);
                         printer.setOutputFileName(pdf);
                         printer.setCopyCount(3);
                         return true;
                     })]() mutable { ReportPreview::setPrinterChooser(std::move(old)); });
    int response = 0;
    bool done = false;
    f.start(response, done);

    // QPointer turns null when the window is destroyed, which is how the check after the run tells
    // that the preview is really gone and not just hidden.
    QPointer<ReportPreview> preview;
    QTRY_VERIFY((preview = topLevel<ReportPreview>()));
    QCOMPARE(preview->windowTitle(), "ChargesReport");
    QCOMPARE(preview->pageLabel()->text(), "Page 1 of 2");
    QVERIFY(!preview->previousButton()->isEnabled());
    QTest::mouseClick(preview->nextButton(), Qt::LeftButton);
    QCOMPARE(preview->pageLabel()->text(), "Page 2 of 2");
    QVERIFY(!preview->nextButton()->isEnabled());
    QTest::keyClick(preview, Qt::Key_PageUp);
    // page() counts from 0 while the label counts from 1, so "Page 1 of 2" is page 0.
    QCOMPARE(preview->page(), 0);

    // Saving a PDF from the preview keeps it open.
    const QString saved = f.data.folder() + "/saved.pdf";
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &) {
                         return saved;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
    QVERIFY(preview->isVisible());
    // The saved file holds each page once; copies belong to the printer and play no part here.
    QCOMPARE(pdfInfo(saved, "Pages").toInt(), 2);

    QTest::mouseClick(preview->printButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    QVERIFY(!preview);
    QCOMPARE(response, 1);
    // Two pages in three copies make six pages in the file.
    QCOMPARE(pdfInfo(pdf, "Pages").toInt(), 6);
    const QString text = pdfText(pdf);
    // The total and the customer heading appear once in each copy, so three of each prove that
    // whole copies were printed.
    QCOMPARE(text.count("Grand total:"), 3);
    QCOMPARE(text.count("Customer: Adams"), 3);
    QVERIFY(answers.messages().isEmpty());
}

void TstReportWindow::previewClosedWithoutPrinting() {
    Fixture f(3);
    ScriptedAnswerer answers;
    int response = 0;
    bool done = false;
    f.start(response, done);
    QPointer<ReportPreview> preview;
    QTRY_VERIFY((preview = topLevel<ReportPreview>()));
    QCOMPARE(preview->pageLabel()->text(), "Page 1 of 1");
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    // Closing the preview unprinted gives the same response as cancelling from the progress
    // window.
    QCOMPARE(response, 2);
}

void TstReportWindow::cancelFromProgressWindow() {
    // Many records at one per tick keep the run busy long enough for Escape to arrive while the
    // progress window is still open.
    Fixture f(3000);
    ScriptedAnswerer answers;
    // The answer is queued before Escape is pressed, so that it is ready when the question comes
    // up.
    answers.answer(Message::Button::Yes, "Question");
    int response = 0;
    bool done = false;
    f.start(response, done, 1);
    QPointer<ReportProgressWindow> progress;
    QTRY_VERIFY((progress = topLevel<ReportProgressWindow>()));
    QCOMPARE(progress->windowTitle(), "Generating Report");
    QVERIFY(progress->bar()->isVisible());
    // Only the ending is compared, since the number in front depends on how far the run has got.
    QVERIFY(progress->percentLine()->text().endsWith("% Completed"));
    QTest::keyClick(progress, Qt::Key_Escape);
    // Stopped before a page was complete: no preview and no further question.
    QTRY_VERIFY(done);
    QVERIFY(!progress);
    QVERIFY(!topLevel<ReportPreview>());
    QCOMPARE(answers.texts(), QStringList{"Are you sure you want to CANCEL this Report?"});
    QCOMPARE(response, 2);
}

void TstReportWindow::printPagesRestoresCopies() {
    Fixture f(70);
    ScriptedAnswerer answers;
    ThreadContext ctx(f.data.db());
    ChargesReport report(ctx);
    ReportRun run(ctx, report.description);
    // Runs the report to its end in the test itself, with no start() and no preview window, so
    // that the finished pages can be handed straight to printPages().
    QCOMPARE(run.runToEnd(), ReportRun::Output::Preview);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = f.data.folder() + "/copies.pdf";
    printer.setOutputFileName(pdf);
    printer.setCopyCount(2);
    // The printer's own 2 copies must neither win nor multiply: 2 pages in 3 copies give 6 pages,
    // not 4 or 12. Afterwards the printer has its count of 2 back.
    QVERIFY(printPages(printer, run.pages(), 3));
    QCOMPARE(printer.copyCount(), 2);
    QCOMPARE(pdfInfo(pdf, "Pages").toInt(), 6);
    run.close(true);
}

// Fit width follows the view, whole page shows all of it, 100 % is the page's real size, and
// Ctrl with the wheel or + and - steps a quarter within 10 to 800 %.
void TstReportWindow::previewZooms() {
    PageModel pages;
    pages.addPage();
    QPrinter printer;
    ReportPreview preview(pages, printer, "Quote 12");
    preview.resize(700, 500);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QWidget *page = preview.pageView();
    // A scroll area makes its widget a child of its viewport, so the area itself is two parents up
    // from the page.
    auto *view = qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
    QVERIFY(view);

    QCOMPARE(preview.zoom(), ReportPreview::Zoom::FitWidth);
    QVERIFY(preview.fitWidthButton()->isChecked());
    QVERIFY(page->width() <= view->viewport()->width());
    // The page may leave some margin but must use more than 80 % of the width, so a page that is
    // merely small does not pass as fitted.
    QVERIFY(page->width() > view->viewport()->width() * 0.8);
    preview.resize(900, 500);
    // The new size reaches the page through events, hence the retry.
    QTRY_VERIFY(page->width() > view->viewport()->width() * 0.8);
    QVERIFY(page->width() <= view->viewport()->width());

    QTest::mouseClick(preview.wholePageButton(), Qt::LeftButton);
    QCOMPARE(preview.zoom(), ReportPreview::Zoom::WholePage);
    QVERIFY(page->height() <= view->viewport()->height());
    QVERIFY(page->height() > view->viewport()->height() * 0.8);

    QTest::mouseClick(preview.actualSizeButton(), Qt::LeftButton);
    QCOMPARE(preview.zoomPercent(), 100);
    QCOMPARE(preview.zoomLabel()->text(), "100 %");
    QVERIFY(preview.actualSizeButton()->isChecked());
    // The page is 8.5 inches wide, which makes 816 pixels on a screen of 96 dots per inch.
    QCOMPARE(page->width(), qRound(8.5 * preview.logicalDpiX()));

    // Sends a wheel event straight to the page. A delta of 120 is one notch of a usual wheel, and
    // a negative one turns it towards the user.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(page->width() / 2, 10);
        QWheelEvent event(at, page->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &event);
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(preview.zoomPercent(), 125);
    QCOMPARE(preview.zoom(), ReportPreview::Zoom::Fixed);
    // Two notches in one event count as two steps: 125 / 1.25 / 1.25 = 80.
    wheel(-240, Qt::ControlModifier);
    QCOMPARE(preview.zoomPercent(), 80);
    wheel(-120, Qt::NoModifier); // scrolls, does not zoom
    QCOMPARE(preview.zoomPercent(), 80);
    QTest::keyClick(&preview, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(preview.zoomPercent(), 100);
    QTest::keyClick(&preview, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(preview.zoomPercent(), 80);
    // Twenty steps down from 80 would end below 1 %, so the lower limit must hold at 10.
    for (int i = 0; i < 20; ++i)
        wheel(-120, Qt::ControlModifier);
    QCOMPARE(preview.zoomPercent(), 10);
    // Forty steps up from 10 would go far beyond 800, so the upper limit must hold.
    for (int i = 0; i < 40; ++i)
        wheel(120, Qt::ControlModifier);
    QCOMPARE(preview.zoomPercent(), 800);
}

// Page Down scrolls a page taller than the view and turns to the next one at its end; Page Up
// goes back to the end of the page before. Escape on the page closes the preview.
void TstReportWindow::previewPageKeys() {
    PageModel pages;
    pages.addPage();
    pages.addPage();
    QPrinter printer;
    ReportPreview preview(pages, printer, "Report");
    preview.resize(700, 500);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *view = qobject_cast<QScrollArea *>(preview.pageView()->parentWidget()->parentWidget());
    QVERIFY(view);
    // The scroll area has the focus from the start, so the page keys work without a click first.
    QCOMPARE(preview.focusWidget(), view);
    QScrollBar *bar = view->verticalScrollBar();
    // The page must be taller than the view, or the first Page Down would have nothing to scroll
    // and could not be told from a page turn.
    QVERIFY(bar->maximum() > 0);
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(preview.page(), 0);
    QVERIFY(bar->value() > 0);
    // The limit of 20 ends the test with a failure if the page never turns. The loop stops at the
    // turn itself, so the scroll bar can then be checked at the top of the new page.
    for (int i = 0; i < 20 && preview.page() == 0; ++i)
        QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(preview.page(), 1);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(preview.page(), 0);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
}

// The preview of a run takes the whole workspace, and a double click on its title bar does not
// end the run.
void TstReportWindow::previewFillsTheWorkspace() {
    QMdiArea area;
    area.resize(900, 650);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    setWorkspace(&area);
    // Declared after the area, so the workspace is reset before the area is destroyed and no
    // pointer to it is left behind.
    const auto noWorkspace = qScopeGuard([] { setWorkspace(nullptr); });
    Fixture f(3);
    ScriptedAnswerer answers;
    int response = 0;
    bool done = false;
    f.start(response, done);
    QPointer<ReportPreview> preview;
    // Inside a workspace the preview sits in a sub-window and is no top-level widget, so
    // topLevel() would not find it.
    QTRY_VERIFY((preview = area.findChild<ReportPreview *>()) && preview->isVisible());
    auto *host = qobject_cast<QMdiSubWindow *>(windowFrame(preview));
    QVERIFY(host);
    QTRY_COMPARE(host->geometry(), QRect(QPoint(), area.viewport()->size()));
    QCOMPARE(preview->zoom(), ReportPreview::Zoom::FitWidth);

    // The height comes from the style, so the click lands in the middle of the title bar whatever
    // style is in use.
    const int titleHeight = host->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, host);
    // The sub-window hides while it takes the whole workspace: that is no close.
    const QPoint title(host->width() / 2, titleHeight / 2);
    QTest::mouseMove(host, title);
    QTest::mouseDClick(host, Qt::LeftButton, {}, title);
    QTRY_VERIFY(host->isMaximized());
    // Gives the event loop time to deliver a late close; without the wait, done could still be
    // false just because nothing had been processed yet.
    QTest::qWait(50);
    QVERIFY(!done);
    QVERIFY(preview->isVisible());
    // Ends the run before the local variables it writes to go out of scope.
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
}

// Needs a full QApplication, since the tests show windows and send them mouse and key events.
QTEST_MAIN(TstReportWindow)

#include "tst_reportwindow.moc"
