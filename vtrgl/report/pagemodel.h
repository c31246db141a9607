// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>
#include <utility>

class QTemporaryFile;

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

class PageModel;

// The pages of a model as a read-only list. Each page is read back when it is asked for and
// handed out by value, so hold on to it rather than asking twice.
class VTRGL_EXPORT PageList {
public:
    explicit PageList(const PageModel &model)
        : m_model(&model) {}

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    Page at(qsizetype index) const;
    Page first() const { return at(0); }
    Page last() const { return at(size() - 1); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Page;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Page;
        const_iterator(const PageModel *model, qsizetype index)
            : m_model(model)
            , m_index(index) {}
        Page operator*() const;
        const_iterator &operator++() {
            ++m_index;
            return *this;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) = default;

    private:
        const PageModel *m_model;
        qsizetype m_index;
    };
    const_iterator begin() const { return {m_model, 0}; }
    const_iterator end() const { return {m_model, size()}; }

private:
    const PageModel *m_model;
};

// The rendered pages of one report run: what the preview shows, the printer prints and a PDF
// holds, all drawn by the same renderer. Only the page being filled is kept as items; every
// page before it is packed into a buffer, and past a bound the buffer goes on to a temporary
// file, so that a long run takes no more memory than a short one.
class VTRGL_EXPORT PageModel {
public:
    PageModel();
    ~PageModel();
    PageModel(PageModel &&other) noexcept;
    PageModel &operator=(PageModel &&other) noexcept;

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
    // A text broken into lines at a width, in a font: its lines joined by line breaks, and how
    // many (valid until the next call). A run wraps the same few texts page after page, so the
    // last few are kept.
    struct Wrapped {
        QString lines;
        int count = 0;
    };
    const Wrapped &wrapped(quint8 font, qreal width, const QString &text) const;

    PageList pages() const { return PageList(*this); }
    // Page `index`, read back (a few recent pages are kept at hand for the preview).
    Page page(qsizetype index) const;
    qsizetype pageCount() const { return m_offsets.size() + (m_filling ? 1 : 0); }
    bool isEmpty() const { return pageCount() == 0; }
    void clear();

    // Packs the page being filled away and starts the next one, which is the last page.
    Page &addPage();
    // The page being filled; there must be one.
    Page &lastPage() {
        Q_ASSERT(m_filling);
        return m_last;
    }

    // Bytes of packed pages held in memory before they go on to the temporary file.
    qint64 memoryBound() const { return m_memoryBound; }
    void setMemoryBound(qint64 bytes) { m_memoryBound = bytes; }
    // Packed pages written to the temporary file.
    qsizetype spilledPages() const;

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
    void pack(const Page &page);
    void spill();
    Page unpack(qsizetype index) const;
    void stamp(Page &page) const;

    QSizeF m_pageSize;
    QString m_title;
    QList<ReportFont> m_fonts;
    mutable QList<qreal> m_lineHeights;
    struct WrappedKept {
        quint8 font = 0;
        qreal width = 0;
        QString text;
        Wrapped wrapped;
    };
    mutable QList<WrappedKept> m_wrapped;
    mutable qsizetype m_nextWrapped = 0;
    Page m_last;
    bool m_filling = false;
    // Packed pages: the stream's first m_fileSize bytes are in the file, the rest in m_buffer.
    QList<qint64> m_offsets; // where each packed page starts in the stream
    QByteArray m_buffer;
    qint64 m_used = 0; // bytes of m_buffer in use
    qint64 m_fileSize = 0;
    qint64 m_memoryBound = 4 << 20;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_fileFailed = false;
    mutable QList<std::pair<qsizetype, Page>> m_recent;
    QList<PageItem> m_spareItems;
    bool m_incomplete = false;
    quint8 m_stampFont = 0;
};

inline qsizetype PageList::size() const {
    return m_model->pageCount();
}

inline Page PageList::at(qsizetype index) const {
    return m_model->page(index);
}

inline Page PageList::const_iterator::operator*() const {
    return m_model->page(m_index);
}

} // namespace vtrgl

// Pages hold thousands of items: growing a page's list moves them as plain memory.
Q_DECLARE_TYPEINFO(vtrgl::PageItem, Q_RELOCATABLE_TYPE);
