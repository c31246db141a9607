// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/systemthread.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

template <class W> W *topLevel() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

int pdfPages(const QString &file) {
    QProcess info;
    info.start("pdfinfo", {file});
    info.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfText(const QString &file) {
    QProcess text;
    text.start("pdftotext", {file, "-"});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

struct Fixture : ReportData {
    explicit Fixture(int charges) {
        addCharges(data.context(), "Adams", QStringList(charges, "2.00"));
    }

    // Runs the charges report on a thread of its own; `done` is set with GlobalResponse.
    void start(int &response, bool &done, int recordsPerTick = 25) {
        SystemThread::start(data.db(), "report",
                            [&, recordsPerTick](ThreadContext &ctx) -> QCoro::Task<> {
                                ChargesReport report(ctx);
                                report.description.recordsPerTick = recordsPerTick;
                                co_await runReport(ctx, report.description);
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
};

void TstReportWindow::previewPrintsCopies() {
    Fixture f(70);
    ScriptedAnswerer answers;
    const QString pdf = f.data.folder() + "/printed.pdf";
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

    QPointer<ReportPreview> preview;
    QTRY_VERIFY((preview = topLevel<ReportPreview>()));
    QCOMPARE(preview->windowTitle(), "ChargesReport");
    QCOMPARE(preview->pageLabel()->text(), "Page 1 of 2");
    QVERIFY(!preview->previousButton()->isEnabled());
    QTest::mouseClick(preview->nextButton(), Qt::LeftButton);
    QCOMPARE(preview->pageLabel()->text(), "Page 2 of 2");
    QVERIFY(!preview->nextButton()->isEnabled());
    QTest::keyClick(preview, Qt::Key_PageUp);
    QCOMPARE(preview->page(), 0);

    // Saving a PDF from the preview keeps it open.
    const QString saved = f.data.folder() + "/saved.pdf";
    const auto restorePdf = qScopeGuard(
        [old = ReportPreview::setPdfFileChooser([&](QWidget *) { return saved; })]() mutable {
            ReportPreview::setPdfFileChooser(std::move(old));
        });
    QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
    QVERIFY(preview->isVisible());
    QCOMPARE(pdfPages(saved), 2);

    QTest::mouseClick(preview->printButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    QVERIFY(!preview);
    QCOMPARE(response, 1);
    QCOMPARE(pdfPages(pdf), 6);
    const QString text = pdfText(pdf);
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
    QCOMPARE(response, 2);
}

void TstReportWindow::cancelFromProgressWindow() {
    Fixture f(3000);
    ScriptedAnswerer answers;
    answers.answer(Message::Button::Yes, "Question");
    int response = 0;
    bool done = false;
    f.start(response, done, 1);
    QPointer<ReportProgressWindow> progress;
    QTRY_VERIFY((progress = topLevel<ReportProgressWindow>()));
    QCOMPARE(progress->windowTitle(), "Generating Report");
    QVERIFY(progress->bar()->isVisible());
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
    QCOMPARE(run.runToEnd(), ReportRun::Output::Preview);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = f.data.folder() + "/copies.pdf";
    printer.setOutputFileName(pdf);
    printer.setCopyCount(2);
    QVERIFY(printPages(printer, run.pages(), 3));
    QCOMPARE(printer.copyCount(), 2);
    QCOMPARE(pdfPages(pdf), 6);
    run.close(true);
}

QTEST_MAIN(TstReportWindow)

#include "tst_reportwindow.moc"
