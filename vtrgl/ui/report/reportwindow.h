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
class QScrollArea;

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
// opens filling the workspace at the page's width; the zoom buttons, Ctrl with the wheel and
// Ctrl with + and - change the zoom. It closes after "Print" with printChosen() set and the
// printer chosen.
class VTRGL_EXPORT ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Chooses the printer and its copies; false when the user changed their mind. The default
    // shows the print dialog; tests install their own.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static PrinterChooser setPrinterChooser(PrinterChooser chooser);
    // Asks for the PDF file's name, proposing `proposed` (a path); empty when the user changed
    // their mind.
    using PdfFileChooser = std::function<QString(QWidget *parent, const QString &proposed)>;
    static PdfFileChooser setPdfFileChooser(PdfFileChooser chooser);

    // `title` names the document: the caption, the PDF's title and its proposed file name.
    ReportPreview(const PageModel &pages, QPrinter &printer, const QString &title);
    ~ReportPreview() override;

    enum class Zoom { FitWidth, WholePage, Fixed };
    Zoom zoom() const { return m_zoom; }
    // The shown size against the page's real size, in percent.
    int zoomPercent() const;
    void setZoom(Zoom zoom);
    // A fixed zoom, kept within 10 to 800 percent.
    void setZoomPercent(qreal percent);

    bool printChosen() const { return m_printChosen; }
    int page() const { return m_page; }
    void setPage(int page);
    QLabel *pageLabel() const { return m_pageLabel; }
    QLabel *zoomLabel() const { return m_zoomLabel; }
    QWidget *pageView() const;
    QPushButton *printButton() const { return m_print; }
    QPushButton *pdfButton() const { return m_pdf; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *fitWidthButton() const { return m_fitWidth; }
    QPushButton *wholePageButton() const { return m_wholePage; }
    QPushButton *actualSizeButton() const { return m_actualSize; }

    void print();
    void savePdf();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pixels per report unit at 100 percent.
    qreal actualScale() const;
    void applyZoom();
    void zoomBy(qreal steps);

    const PageModel &m_pages;
    QPrinter &m_printer;
    QString m_title;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_fitWidth = nullptr;
    QPushButton *m_wholePage = nullptr;
    QPushButton *m_actualSize = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_close = nullptr;
    Zoom m_zoom = Zoom::FitWidth;
    qreal m_scale = 0; // pixels per report unit
    int m_page = 0;
    bool m_printChosen = false;
    bool m_placed = false;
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
