// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/report/reportwindow.h"

#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/workspace.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace vtrgl {

namespace {
// The system's progress timer fires every hundredth of a second.
constexpr int tickInterval = 10;

// Holds the replacement for the print dialog, shared by all previews. While it is empty, print()
// shows the system's dialog. It is returned by reference so that setPrinterChooser() can exchange
// it.
ReportPreview::PrinterChooser &printerChooser() {
    static ReportPreview::PrinterChooser chooser;
    return chooser;
}

// The same for the file dialog of savePdf(). An empty file name from the chooser means that the
// user gave up.
ReportPreview::PdfFileChooser &pdfFileChooser() {
    static ReportPreview::PdfFileChooser chooser;
    return chooser;
}
} // namespace

// Keeps a reference to the run and registers itself as its listener, so the run must outlive the
// window. Reading does not begin here but in startReading().
ReportProgressWindow::ReportProgressWindow(ReportRun &run)
    : QWidget(nullptr, Qt::Dialog)
    , m_run(run) {
    setWindowTitle(run.progressTitle());
    auto *layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_user = new QLabel(run.texts().ProgWinUsrText, this);
    m_percent = new QLabel(this);
    m_percent->setAlignment(Qt::AlignCenter);
    m_cancel = new QPushButton(tr("Cancel"), this);
    layout->addWidget(m_bar);
    layout->addWidget(m_user);
    layout->addWidget(m_percent);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // A spinner has no known end, so the bar is hidden and the percent label carries the spinner
    // text instead.
    if (run.description().progress == ReportDescription::Progress::Spinner)
        m_bar->hide();
    else
        m_percent->setText(run.texts().ProgWinPctText);
    resize(260, sizeHint().height());

    connect(m_cancel, &QPushButton::clicked, this, &ReportProgressWindow::cancel);
    connect(&m_timer, &QTimer::timeout, this, &ReportProgressWindow::tick);
    run.setProgressListener([this] { showProgress(); });
}

// The listener captured this window; without taking it back, the run would call into a destroyed
// object.
ReportProgressWindow::~ReportProgressWindow() {
    m_run.setProgressListener({});
}

// Shows the opening state at once instead of waiting for the first tick. The run must already be
// open, as runReport sees to.
void ReportProgressWindow::startReading() {
    showProgress();
    m_timer.start(tickInterval);
}

void ReportProgressWindow::showProgress() {
    if (m_run.description().progress == ReportDescription::Progress::Spinner) {
        m_percent->setText(m_run.spinnerText());
        return;
    }
    m_bar->setValue(m_run.percent());
    m_percent->setText(m_run.texts().percentLine(m_run.percent()));
}

// The run advances one tick at a time from the event loop, so the window can repaint and the
// Cancel button can be pressed between ticks.
void ReportProgressWindow::tick() {
    m_run.tick();
    closeWhenDone();
}

void ReportProgressWindow::cancel() {
    m_run.cancel();
    closeWhenDone();
}

// Called after every step that may end the reading. It does nothing while the run still reads, and
// nothing the second time.
void ReportProgressWindow::closeWhenDone() {
    if (m_run.reading() || m_done)
        return;
    // Set before close(), because closeEvent() accepts only once this is true.
    m_done = true;
    m_timer.stop();
    close();
}

void ReportProgressWindow::keyPressEvent(QKeyEvent *event) {
    // A plain QWidget does not react to Escape as a QDialog would, so the key is handled here.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportProgressWindow::closeEvent(QCloseEvent *event) {
    if (m_done) {
        event->accept();
        return;
    }
    event->ignore();
    cancel();
}

// One page of the preview at the preview's zoom.
class PageView : public QWidget {
public:
    // Keeps only a reference: the pages must outlive the view.
    PageView(const PageModel &pages, QWidget *parent)
        : QWidget(parent)
        , m_pages(pages) {}
    void setPage(int page) {
        m_page = page;
        update();
    }
    // The scale is in pixels per report unit. The fixed size is what the scroll area goes by when
    // it decides on its scroll bars.
    void setScale(qreal scale) {
        const QSizeF size = m_pages.pageSize() * scale;
        setFixedSize(qRound(size.width()), qRound(size.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // With no pages the current page is still 0, which is not below the count, so only the
        // background is painted.
        if (m_page < m_pages.pageCount())
            PageRenderer::drawPage(painter, m_pages, m_page, QRectF(rect()));
    }

private:
    const PageModel &m_pages;
    int m_page = 0;
};

namespace {
// Limits of the zoom, as percentages of actual size; applyZoom() enforces them in every mode.
constexpr qreal minimumPercent = 10;
constexpr qreal maximumPercent = 800;
// One wheel notch, or one Ctrl and + or -, zooms by a quarter.
constexpr qreal zoomStep = 1.25;
// Room around the page inside the view.
constexpr int pageMargin = 8;

// The title as the name of a file: characters that file systems refuse become blanks.
QString pdfFileName(const QString &title) {
    // "Sales: 1/2" has its colon and slash blanked, and simplified() then joins the doubled
    // blanks, giving "Sales 1 2". A title made only of refused characters ends up empty, for which
    // savePdf() has a substitute.
    QString name = title;
    for (QChar &c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u' ';
    return name.simplified();
}
} // namespace

// Returns the former chooser, so that a caller can put it back afterwards.
ReportPreview::PrinterChooser ReportPreview::setPrinterChooser(PrinterChooser chooser) {
    return std::exchange(printerChooser(), std::move(chooser));
}

ReportPreview::PdfFileChooser ReportPreview::setPdfFileChooser(PdfFileChooser chooser) {
    return std::exchange(pdfFileChooser(), std::move(chooser));
}

// The pages and the printer belong to the caller and must outlive the window. The mark for an
// incomplete report goes into the window title only; the title kept for the PDF is without it.
ReportPreview::ReportPreview(const PageModel &pages, QPrinter &printer, const QString &title)
    : QWidget(nullptr, Qt::Window)
    , m_pages(pages)
    , m_printer(printer)
    , m_title(title) {
    setWindowTitle(pages.isIncomplete() ? tr("%1 (incomplete)").arg(title) : title);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    m_previous = new QPushButton(tr("< &Previous"), this);
    m_next = new QPushButton(tr("&Next >"), this);
    m_pageLabel = new QLabel(this);
    m_fitWidth = new QPushButton(tr("Fit &Width"), this);
    m_wholePage = new QPushButton(tr("Whole Pa&ge"), this);
    m_actualSize = new QPushButton(tr("&100 %"), this);
    for (QPushButton *zoom : {m_fitWidth, m_wholePage, m_actualSize})
        zoom->setCheckable(true);
    m_zoomLabel = new QLabel(this);
    m_print = new QPushButton(tr("&Print..."), this);
    m_pdf = new QPushButton(tr("Save as P&DF..."), this);
    m_close = new QPushButton(tr("&Close"), this);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_pageLabel);
    buttons->addWidget(m_next);
    buttons->addSpacing(12);
    buttons->addWidget(m_fitWidth);
    buttons->addWidget(m_wholePage);
    buttons->addWidget(m_actualSize);
    buttons->addWidget(m_zoomLabel);
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_view = new PageView(pages, m_scroll);
    m_scroll->setWidget(m_view);
    // Fitting follows the view's size; Ctrl and the wheel zoom wherever the pointer is.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    // The keyboard starts on the page: arrows scroll it, Escape closes, Ctrl and + zoom.
    m_scroll->setFocus();
    resize(680, 820);

    connect(m_previous, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_fitWidth, &QPushButton::clicked, this, [this] { setZoom(Zoom::FitWidth); });
    connect(m_wholePage, &QPushButton::clicked, this, [this] { setZoom(Zoom::WholePage); });
    connect(m_actualSize, &QPushButton::clicked, this, [this] { setZoomPercent(100); });
    connect(m_print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(m_pdf, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Left to the end, since these two touch the labels, buttons, view and scroll area created
    // above.
    setPage(0);
    applyZoom();
}

ReportPreview::~ReportPreview() = default;

QWidget *ReportPreview::pageView() const {
    return m_view;
}

// Pixels per report unit at which an inch on the page takes a logical inch on the screen; the 100
// % of all zoom figures.
qreal ReportPreview::actualScale() const {
    return logicalDpiX() / ReportUnits::perInch;
}

int ReportPreview::zoomPercent() const {
    return qRound(m_scale / actualScale() * 100);
}

void ReportPreview::setZoom(Zoom zoom) {
    m_zoom = zoom;
    applyZoom();
}

void ReportPreview::setZoomPercent(qreal percent) {
    // Leaving the fitting modes comes first, or applyZoom() would replace the scale set on the
    // next line.
    m_zoom = Zoom::Fixed;
    m_scale = actualScale() * percent / 100;
    applyZoom();
}

// Steps multiply, so they feel even at any size: from 100 %, one step up gives 125 %, two give
// 156.25 % and one down gives 80 %. Fractions work too, and equal steps up and down cancel out
// unless a limit cuts in.
void ReportPreview::zoomBy(qreal steps) {
    setZoomPercent(m_scale / actualScale() * 100 * std::pow(zoomStep, steps));
}

// The one place where a zoom takes effect: it works out the scale for the mode, bounds it, and
// brings the view, the label and the buttons into line.
void ReportPreview::applyZoom() {
    const QSizeF page = m_pages.pageSize();
    // The maximum viewport size is taken as if no scroll bars were shown, so the result does not
    // depend on the bars that the previous zoom caused.
    const QSize room = m_scroll->maximumViewportSize() - QSize(2 * pageMargin, 2 * pageMargin);
    switch (m_zoom) {
    case Zoom::FitWidth: {
        // The vertical scroll bar is counted in, so that its coming and going does not make
        // the page jump between two widths.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        // With a viewport of 680 pixels and a bar of 16, the margins leave 664 and the page gets
        // 648.
        m_scale = (room.width() - bar) / page.width();
        break;
    }
    case Zoom::WholePage:
        // The tighter of the two directions decides, so that the page fits in both.
        m_scale = qMin(room.width() / page.width(), room.height() / page.height());
        break;
    case Zoom::Fixed:
        break;
    }
    // Applies to fitting as well: in a very small window, where the room may even be negative, the
    // scale stops at the minimum.
    m_scale =
        qBound(actualScale() * minimumPercent / 100, m_scale, actualScale() * maximumPercent / 100);
    m_view->setScale(m_scale);
    m_zoomLabel->setText(tr("%1 %").arg(zoomPercent()));
    // A click toggles a checkable button by itself, so all three are set from the actual state;
    // clicking the mode already in force leaves its button down.
    m_fitWidth->setChecked(m_zoom == Zoom::FitWidth);
    m_wholePage->setChecked(m_zoom == Zoom::WholePage);
    m_actualSize->setChecked(m_zoom == Zoom::Fixed && zoomPercent() == 100);
}

// Takes any number and bounds it, so callers may pass one page too far in either direction. Each
// page starts at its top, and callers that want another position must scroll afterwards.
void ReportPreview::setPage(int page) {
    const int last = qMax(0, int(m_pages.pageCount()) - 1);
    m_page = qBound(0, page, last);
    m_view->setPage(m_page);
    m_scroll->verticalScrollBar()->setValue(0);
    m_pageLabel->setText(tr("Page %1 of %2").arg(m_page + 1).arg(m_pages.pageCount()));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
}

// Prints nothing itself. The choice of printer and copies is left in the caller's printer, the
// flag records the decision, and runReport prints after the window has closed.
void ReportPreview::print() {
    const bool chosen = printerChooser() ? printerChooser()(m_printer, this) : [this] {
        QPrintDialog dialog(&m_printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!chosen)
        return;
    m_printChosen = true;
    close();
}

void ReportPreview::savePdf() {
    const QString name = pdfFileName(m_title);
    const QString proposed =
        QDir::home().filePath((name.isEmpty() ? tr("Report") : name) + QStringLiteral(".pdf"));
    // Either way an empty name means cancelled. The preview stays open after saving, and saving
    // does not count as printing.
    const QString fileName = pdfFileChooser()
                                 ? pdfFileChooser()(this, proposed)
                                 : QFileDialog::getSaveFileName(this, tr("Save as PDF"), proposed,
                                                                tr("PDF files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    if (!PageRenderer::savePdf(m_pages, fileName, m_title))
        message(tr("Error"), tr("The file %1 could not be written.").arg(fileName),
                Message::Icon::Exclamation);
}

void ReportPreview::keyPressEvent(QKeyEvent *event) {
    // Ctrl and + comes with Shift on most keyboards, and as Ctrl and = without it.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomBy(1);
            return;
        case Qt::Key_Minus:
            zoomBy(-1);
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_PageDown:
        setPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setPage(m_page - 1);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ReportPreview::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first showing places the window; a later one keeps the size the user gave it.
    if (m_placed)
        return;
    m_placed = true;
    // A page wants all the room there is: the preview takes the whole workspace it opens in.
    QWidget *frame = windowFrame(this);
    // Applies only when the preview sits inside a frame in the workspace; as a window of its own
    // it keeps its size.
    if (QMdiArea *area = workspace(); area && frame != this)
        frame->setGeometry(QRect(QPoint(), area->viewport()->size()));
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event) {
    // Only the scroll area's own resizing refits the page. The viewport is watched too, but it
    // also changes size as scroll bars come and go, which is no reason to zoom again.
    if (watched == m_scroll && event->type() == QEvent::Resize) {
        applyZoom();
    } else if (watched == m_scroll && event->type() == QEvent::KeyPress) {
        // Page Down and Page Up scroll through a page taller than the view and turn the page
        // at its end.
        const int key = static_cast<QKeyEvent *>(event)->key();
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Short of the end the key goes on to the scroll area, which scrolls. A page that fits has
        // its minimum and maximum at the same value, so there each press turns the page.
        if (key == Qt::Key_PageDown && bar->value() == bar->maximum() &&
            m_page + 1 < m_pages.pageCount()) {
            setPage(m_page + 1);
            return true;
        }
        if (key == Qt::Key_PageUp && bar->value() == bar->minimum() && m_page > 0) {
            setPage(m_page - 1);
            // Must follow setPage(), which scrolls to the top: going backwards, reading continues
            // at the bottom of the page before.
            bar->setValue(bar->maximum());
            return true;
        }
    } else if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Qt reports 120 for one notch of an ordinary wheel. A finer device sending 60 zooms
            // by half a step.
            if (const int delta = wheel->angleDelta().y(); delta != 0)
                zoomBy(delta / 120.0);
            // Swallowed even without a vertical movement, so that the page never scrolls while
            // Ctrl is held.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether painting on the printer could begin. A count below 1 is taken as 1.
bool printPages(QPrinter &printer, const PageModel &pages, int copies) {
    const int saved = printer.copyCount();
    copies = qMax(1, copies);
    // Full page puts the origin at the corner of the paper instead of the printable area, so
    // positions on the page are measured from the paper's edge. This and the page size have to be
    // set before painting begins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pages.pageSize() / ReportUnits::perInch, QPageSize::Inch));
    // Copies are made in one place only. For 3 copies, a printer that can repeat gets a count of 3
    // and one pass; any other gets a count of 1 and the pages are drawn three times.
    int passes = copies;
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        passes = 1;
    } else {
        printer.setCopyCount(1);
    }
    QPainter painter;
    const bool started = painter.begin(&printer);
    if (started) {
        PageRenderer::drawPages(painter, printer, pages, passes);
        painter.end();
    }
    // The printer is the caller's, so its copy count is put back whether or not painting began.
    printer.setCopyCount(saved);
    return started;
}

// Takes a report from reading to output: read behind the progress window, finish, then preview or
// print, and finally close the run with the outcome. The run and the printer stay in this frame,
// as the windows only refer to them.
QCoro::Task<> runReport(ThreadContext &ctx, const ReportDescription &description) {
    ReportRun run(ctx, description);
    run.setDefaultPrinterSource([] { return QPrinterInfo::defaultPrinterName(); });
    bool printed = false;
    if (run.start() && run.open()) {
        // Lives in this block only, so the window is gone and its listener taken back before the
        // run is finished.
        auto progress = std::make_unique<ReportProgressWindow>(run);
        progress->startReading();
        co_await callWindow(ctx, progress.get());
    }
    // Reached also when the run did not start or open, so each run is finished and closed whatever
    // happened.
    run.finish();

    QPrinter printer;
    printer.setCopyCount(1);
    // A report without a title goes by its procedure name, in the print queue as well as in the
    // preview.
    const QString title =
        run.pages().title().isEmpty() ? description.procedure : run.pages().title();
    printer.setDocName(title);
    if (run.output() == ReportRun::Output::Preview) {
        auto preview = std::make_unique<ReportPreview>(run.pages(), printer, title);
        co_await callWindow(ctx, preview.get());
        // The window object still exists after closing, so its decision can be read here. The copy
        // count is the one left in the printer by the dialog.
        if (preview->printChosen())
            printed = printPages(printer, run.pages(), printer.copyCount());
    } else if (run.output() == ReportRun::Output::Print) {
        printed = printPages(printer, run.pages(), printer.copyCount());
    }
    // Stays false when the preview is closed without printing or when the printer could not be
    // started.
    run.close(printed);
}

} // namespace vtrgl
