// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/pagerenderer.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vtrgl::PageRenderer {

namespace {

void drawItems(QPainter &painter, const PageModel &model, const Page &page) {
    // The model's fonts are turned into QFonts once per page, in the model's order, so an item's
    // font number is an index into this list and must lie within it.
    QList<QFont> fonts;
    for (const ReportFont &f : model.fonts())
        fonts.append(f.font());
    // No list index is -1, so the first text sets its font; later texts set it only when the
    // number changes.
    int current = -1;
    // Texts are drawn by one pen, made once for the page rather than for each of them.
    const QPen textPen(Qt::black);
    // Boxes are outlines: with a brush set, drawRect would also paint over what lies under them.
    painter.setBrush(Qt::NoBrush);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.font != current) {
                current = item.font;
                painter.setFont(fonts.at(current));
            }
            // Lines and boxes leave their own pen in the painter, so each text sets the text pen
            // again.
            painter.setPen(textPen);
            // Texts are never clipped to their rectangle: a cut figure is worse than an overlap.
            painter.drawText(item.rect, int(item.align) | Qt::TextDontClip, item.text);
            break;
        case PageItem::Kind::Line:
            painter.setPen(QPen(Qt::black, item.pen));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case PageItem::Kind::Box:
            painter.setPen(QPen(Qt::black, item.pen));
            painter.drawRect(item.rect);
            break;
        }
    }
}

QPageSize pageSizeOf(const PageModel &model) {
    const QSizeF inches = model.pageSize() / ReportUnits::perInch;
    return QPageSize(inches, QPageSize::Inch);
}

} // namespace

void drawPage(QPainter &painter, const PageModel &model, qsizetype index, const QRectF &target) {
    painter.save();
    painter.fillRect(target, Qt::white);
    // The move comes before the scaling because the target's corner is in the painter's own
    // coordinates. With an 8500-unit page on a target 850 wide the factor is 0.1, and an item at
    // 500 lands 50 from the target's left edge.
    painter.translate(target.topLeft());
    const QSizeF size = model.pageSize();
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawItems(painter, model, model.pages().at(index));
    painter.restore();
}

void drawPages(QPainter &painter, QPagedPaintDevice &device, const PageModel &model, int copies) {
    const int dpi = device.logicalDpiX();
    const QRectF sheet = device.pageLayout().fullRectPixels(dpi);
    // The device's own margins are outside its paint rectangle; the model's positions count
    // from the sheet's corner.
    const QRectF paint = device.pageLayout().paintRectPixels(dpi);
    // If the paint rectangle starts at (100, 100), the target starts at (-100, -100), which is the
    // sheet's corner in painter coordinates.
    const QRectF target(-paint.topLeft(), sheet.size());
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (qsizetype i = 0; i < model.pageCount(); ++i) {
            // An active painter already stands on the first page, so two copies of three pages ask
            // for five new ones.
            if (!first)
                device.newPage();
            first = false;
            drawPage(painter, model, i, target);
        }
    }
}

bool savePdf(const PageModel &model, const QString &fileName, const QString &title) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // This block destroys the writer before the file it writes to is closed.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vantorra"));
        writer.setResolution(600);
        writer.setPageSize(pageSizeOf(model));
        writer.setPageOrientation(QPageLayout::Portrait);
        // Without margins the paint rectangle is the whole sheet, so drawPages gets a target
        // starting at (0, 0).
        writer.setPageMargins(QMarginsF());
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        drawPages(painter, writer, model);
        painter.end();
    }
    file.close();
    // Closing writes out what is still buffered, so the error is read only afterwards.
    return file.error() == QFileDevice::NoError;
}

} // namespace vtrgl::PageRenderer
