// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/pagemodel.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <algorithm>

namespace vtrgl {

QFont ReportFont::font() const {
    QFont f(family);
    // Sized in report units rather than points, so that measuring needs no device and drawing
    // scales with the painter's transformation.
    f.setPixelSize(qMax(1, qRound(points * ReportUnits::perPoint)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QStringList Page::lines() const {
    QList<const PageItem *> texts;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
            texts.append(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    qreal top = -1;
    for (const PageItem *item : std::as_const(texts)) {
        // Wrapped texts keep their line breaks, each a line of its own.
        const QStringList parts = item->text.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString part = parts.at(i).trimmed();
            if (i == 0 && !out.isEmpty() && item->rect.top() == top)
                out.last() += QStringLiteral("  ") + part;
            else
                out.append(part);
        }
        top = item->rect.top();
    }
    return out;
}

PageModel::PageModel()
    : m_pageSize(8.5 * ReportUnits::perInch, 11 * ReportUnits::perInch) {
    m_fonts.append(ReportFont());
}

quint8 PageModel::fontIndex(const ReportFont &font) {
    const qsizetype i = m_fonts.indexOf(font);
    if (i >= 0)
        return quint8(i);
    Q_ASSERT(m_fonts.size() < 256);
    m_fonts.append(font);
    return quint8(m_fonts.size() - 1);
}

qreal PageModel::lineHeight(quint8 font) const {
    if (font < m_lineHeights.size() && m_lineHeights.at(font) >= 0)
        return m_lineHeights.at(font);
    if (m_lineHeights.size() != m_fonts.size())
        m_lineHeights.resize(m_fonts.size(), -1);
    qreal &height = m_lineHeights[font];
    if (height < 0)
        height = QFontMetricsF(m_fonts.at(font).font()).lineSpacing();
    return height;
}

void PageModel::clear() {
    m_pages.clear();
    m_incomplete = false;
}

QString PageModel::incompleteText() {
    return QCoreApplication::translate("vtrgl::Report",
                                       "INCOMPLETE REPORT - not every record was printed");
}

void PageModel::markIncomplete() {
    if (m_incomplete)
        return;
    m_incomplete = true;
    ReportFont stamp;
    stamp.bold = true;
    stamp.points = 10;
    const quint8 font = fontIndex(stamp);
    const qreal margin = 0.25 * ReportUnits::perInch;
    for (Page &page : m_pages) {
        PageItem item;
        item.font = font;
        item.align = Qt::AlignHCenter | Qt::AlignTop;
        item.rect = QRectF(margin, margin / 2, m_pageSize.width() - 2 * margin, 200);
        item.text = incompleteText();
        page.items.append(item);
    }
}

QString PageModel::text() const {
    QStringList out;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (i > 0)
            out.append(QStringLiteral("\f"));
        out += m_pages.at(i).lines();
    }
    return out.join(u'\n');
}

} // namespace vtrgl
