// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <utility>

namespace vtrgl {

// Positions and sizes of report pages are in thousandths of an inch from the page's top left
// corner, whatever device shows them.
namespace ReportUnits {
inline constexpr qreal perInch = 1000;
inline constexpr qreal perPoint = perInch / 72;
} // namespace ReportUnits

// A font of a report: family, size in points and style. Fonts are kept once per page model and
// items refer to them by index.
struct VTRGL_EXPORT ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    qreal points = 9;
    bool bold = false;
    bool italic = false;

    // The font sized in report units, as measured and drawn.
    QFont font() const;
    friend bool operator==(const ReportFont &a, const ReportFont &b) = default;
};

// One thing drawn on a page. A line goes from the rectangle's top left to its bottom right.
struct PageItem {
    enum class Kind : quint8 { Text, Line, Box };
    Kind kind = Kind::Text;
    quint8 font = 0;               // index into the model's fonts
    quint16 align = Qt::AlignLeft; // Qt::Alignment of a text in its rectangle
    QRectF rect;
    QString text;
    qreal pen = 10; // width of lines and box borders
};

struct VTRGL_EXPORT Page {
    QList<PageItem> items;

    // The texts of the page, top to bottom: items whose tops are level form one line, left to
    // right, each without surrounding blanks and joined by two blanks.
    QStringList lines() const;
};

// The rendered pages of one report run: what the preview shows, the printer prints and a PDF
// holds, all drawn by the same renderer.
class VTRGL_EXPORT PageModel {
public:
    PageModel();

    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(const QSizeF &size) { m_pageSize = size; }
    bool landscape() const { return m_pageSize.width() > m_pageSize.height(); }

    // The document the pages are, as the preview's caption, the print job and the PDF name it
    // ("Invoice 1005"); empty leaves the naming to whoever shows them.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Index of a font, added on first use. At most 256 fonts.
    quint8 fontIndex(const ReportFont &font);
    const QList<ReportFont> &fonts() const { return m_fonts; }
    // The height of one text line of a font, measured once.
    qreal lineHeight(quint8 font) const;

    QList<Page> &pages() { return m_pages; }
    const QList<Page> &pages() const { return m_pages; }
    qsizetype pageCount() const { return m_pages.size(); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    void clear();

    // Pages of a run that ended before its last record: every page then says so, so that
    // they can never pass for a finished report.
    bool isIncomplete() const { return m_incomplete; }
    void markIncomplete();
    static QString incompleteText();

    // Every page's lines, pages separated by a form feed line.
    QString text() const;

    // An emptied item list the bands of the model pass on to each other.
    QList<PageItem> takeSpareItems() { return std::exchange(m_spareItems, {}); }
    void keepSpareItems(QList<PageItem> &items) {
        if (m_spareItems.capacity() != 0)
            return;
        items.clear();
        m_spareItems.swap(items);
    }

private:
    QSizeF m_pageSize;
    QString m_title;
    QList<ReportFont> m_fonts;
    mutable QList<qreal> m_lineHeights;
    QList<Page> m_pages;
    QList<PageItem> m_spareItems;
    bool m_incomplete = false;
};

} // namespace vtrgl

// Pages hold thousands of items: growing a page's list moves them as plain memory.
Q_DECLARE_TYPEINFO(vtrgl::PageItem, Q_RELOCATABLE_TYPE);
