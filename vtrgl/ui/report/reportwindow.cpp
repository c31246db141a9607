// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/report/reportwindow.h"

#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/systemthread.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace vtrgl {

namespace {
// The system's progress timer fires every hundredth of a second.
constexpr int tickInterval = 10;

ReportPreview::PrinterChooser &printerChooser() {
    static ReportPreview::PrinterChooser chooser;
    return chooser;
}

ReportPreview::PdfFileChooser &pdfFileChooser() {
    static ReportPreview::PdfFileChooser chooser;
    return chooser;
}
} // namespace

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
    if (run.description().progress == ReportDescription::Progress::Spinner)
        m_bar->hide();
    else
        m_percent->setText(run.texts().ProgWinPctText);
    resize(260, sizeHint().height());

    connect(m_cancel, &QPushButton::clicked, this, &ReportProgressWindow::cancel);
    connect(&m_timer, &QTimer::timeout, this, &ReportProgressWindow::tick);
    run.setProgressListener([this] { showProgress(); });
}

ReportProgressWindow::~ReportProgressWindow() {
    m_run.setProgressListener({});
}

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

void ReportProgressWindow::tick() {
    m_run.tick();
    closeWhenDone();
}

void ReportProgressWindow::cancel() {
    m_run.cancel();
    closeWhenDone();
}

void ReportProgressWindow::closeWhenDone() {
    if (m_run.reading() || m_done)
        return;
    m_done = true;
    m_timer.stop();
    close();
}

void ReportProgressWindow::keyPressEvent(QKeyEvent *event) {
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

// One page of the preview, as wide as the view allows.
class PageView : public QWidget {
public:
    PageView(const PageModel &pages, QWidget *parent)
        : QWidget(parent)
        , m_pages(pages) {}
    void setPage(int page) {
        m_page = page;
        update();
    }
    void fit(int width) {
        const QSizeF size = m_pages.pageSize();
        setFixedSize(width, qRound(width * size.height() / size.width()));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (m_page < m_pages.pageCount())
            PageRenderer::drawPage(painter, m_pages, m_page, QRectF(rect()));
    }

private:
    const PageModel &m_pages;
    int m_page = 0;
};

ReportPreview::PrinterChooser ReportPreview::setPrinterChooser(PrinterChooser chooser) {
    return std::exchange(printerChooser(), std::move(chooser));
}

ReportPreview::PdfFileChooser ReportPreview::setPdfFileChooser(PdfFileChooser chooser) {
    return std::exchange(pdfFileChooser(), std::move(chooser));
}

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
    m_print = new QPushButton(tr("&Print..."), this);
    m_pdf = new QPushButton(tr("Save as P&DF..."), this);
    m_close = new QPushButton(tr("&Close"), this);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_pageLabel);
    buttons->addWidget(m_next);
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    auto *scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter);
    m_view = new PageView(pages, scroll);
    m_view->fit(600);
    scroll->setWidget(m_view);
    layout->addWidget(scroll, 1);
    resize(680, 820);

    connect(m_previous, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(m_pdf, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setPage(int page) {
    const int last = qMax(0, int(m_pages.pageCount()) - 1);
    m_page = qBound(0, page, last);
    m_view->setPage(m_page);
    m_pageLabel->setText(tr("Page %1 of %2").arg(m_page + 1).arg(m_pages.pageCount()));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
}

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
    const QString fileName = pdfFileChooser()
                                 ? pdfFileChooser()(this)
                                 : QFileDialog::getSaveFileName(this, tr("Save as PDF"), QString(),
                                                                tr("PDF files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    if (!PageRenderer::savePdf(m_pages, fileName, m_title))
        message(tr("Error"), tr("The file %1 could not be written.").arg(fileName),
                Message::Icon::Exclamation);
}

void ReportPreview::keyPressEvent(QKeyEvent *event) {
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

bool printPages(QPrinter &printer, const PageModel &pages, int copies) {
    const int saved = printer.copyCount();
    copies = qMax(1, copies);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pages.pageSize() / ReportUnits::perInch, QPageSize::Inch));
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
    printer.setCopyCount(saved);
    return started;
}

QCoro::Task<> runReport(ThreadContext &ctx, const ReportDescription &description) {
    ReportRun run(ctx, description);
    run.setDefaultPrinterSource([] { return QPrinterInfo::defaultPrinterName(); });
    bool printed = false;
    if (run.start() && run.open()) {
        auto progress = std::make_unique<ReportProgressWindow>(run);
        progress->startReading();
        co_await callWindow(ctx, progress.get());
    }
    run.finish();

    QPrinter printer;
    printer.setCopyCount(1);
    if (run.output() == ReportRun::Output::Preview) {
        auto preview = std::make_unique<ReportPreview>(run.pages(), printer, description.procedure);
        co_await callWindow(ctx, preview.get());
        if (preview->printChosen())
            printed = printPages(printer, run.pages(), printer.copyCount());
    } else if (run.output() == ReportRun::Output::Print) {
        printed = printPages(printer, run.pages(), printer.copyCount());
    }
    run.close(printed);
}

} // namespace vtrgl
