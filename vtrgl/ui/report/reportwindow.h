// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/reportrun.h"

#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vtrgl {

// The progress window of a report run: bar and percentage (or a turning mark), a line of free
// text and "Cancel". Its timer reads a batch of records per tick; it closes itself when reading
// ends. Escape and the close box act as "Cancel".
class VTRGL_EXPORT ReportProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReportProgressWindow(ReportRun &run);
    ~ReportProgressWindow() override;

    QProgressBar *bar() const { return m_bar; }
    QLabel *percentLine() const { return m_percent; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Starts reading on the timer (the view is open).
    void startReading();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tick();
    void cancel();
    void showProgress();
    void closeWhenDone();

    ReportRun &m_run;
    QTimer m_timer;
    QProgressBar *m_bar = nullptr;
    QLabel *m_user = nullptr;
    QLabel *m_percent = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_done = false;
};

class PageView;

// The preview of a report's pages: page by page, with "Print", "Save as PDF" and "Close". It
// closes after "Print" with printChosen() set and the printer chosen.
class VTRGL_EXPORT ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Chooses the printer and its copies; false when the user changed their mind. The default
    // shows the print dialog; tests install their own.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static PrinterChooser setPrinterChooser(PrinterChooser chooser);
    // Asks for the PDF file's name; empty when the user changed their mind.
    using PdfFileChooser = std::function<QString(QWidget *parent)>;
    static PdfFileChooser setPdfFileChooser(PdfFileChooser chooser);

    ReportPreview(const PageModel &pages, QPrinter &printer, const QString &title);
    ~ReportPreview() override;

    bool printChosen() const { return m_printChosen; }
    int page() const { return m_page; }
    void setPage(int page);
    QLabel *pageLabel() const { return m_pageLabel; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *pdfButton() const { return m_pdf; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *previousButton() const { return m_previous; }

    void print();
    void savePdf();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const PageModel &m_pages;
    QPrinter &m_printer;
    QString m_title;
    PageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_close = nullptr;
    int m_page = 0;
    bool m_printChosen = false;
};

// Prints every page `copies` times: the printer makes the copies when it can, otherwise the
// pages are sent that many times. The printer's copy count is what it was afterwards. False
// when the printer could not be started.
VTRGL_EXPORT bool printPages(QPrinter &printer, const PageModel &pages, int copies);

// The report procedure, on the caller's thread: the run with its progress window, then the
// preview and printing. GlobalResponse is 1 when the pages were printed, 2 otherwise.
// The description must outlive the call.
VTRGL_EXPORT QCoro::Task<> runReport(ThreadContext &ctx, const ReportDescription &description);

} // namespace vtrgl
