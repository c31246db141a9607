// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/reportlayout.h"

namespace vtrgl {

ReportLayout::ReportLayout(PageModel &model)
    : m_model(model)
    , m_margins(500, 500, 500, 500) {}

qreal ReportLayout::width() const {
    return m_model.pageSize().width() - m_margins.left() - m_margins.right();
}

void ReportLayout::place(Page &page, const Band &band, qreal top, qreal left) {
    const QPointF offset(m_margins.left() + left, top);
    for (const PageItem &item : band.items())
        page.items.emplaceBack(item).rect.translate(offset);
}

void ReportLayout::openPage() {
    ++m_pages;
    m_open = true;
    // Pages of a run are much alike: a new page starts with room for a little more than the
    // fullest page so far, so that it rarely grows (and copies its items) on the way.
    Page &page = m_model.addPage();
    page.items.reserve(m_mostItems + m_mostItems / 8);
    m_y = m_margins.top();
    m_x = 0;
    m_rowHeight = 0;
    m_bottom = m_model.pageSize().height() - m_margins.bottom();
    // The footer is made with the page, so the body knows where it ends.
    m_pendingFooter.reset();
    if (m_footer) {
        Band footer(m_model, 0);
        m_footer(footer, m_pages);
        m_bottom -= footer.height();
        m_pendingFooter.emplace(std::move(footer));
    }
    if (m_header) {
        Band header(m_model, 0);
        m_header(header, m_pages);
        place(m_model.lastPage(), header, m_y);
        m_y += header.height();
    }
    m_bodyTop = m_y;
}

void ReportLayout::print(const Band &band) {
    if (!m_open)
        openPage();
    const bool across = band.width() > 0;
    if (across && m_rowHeight > 0 && m_x + band.width() <= width()) {
        place(m_model.lastPage(), band, m_y, m_x);
        m_x += band.width();
        m_rowHeight = qMax(m_rowHeight, band.height());
        return;
    }
    // A band of a row of its own, or one the row has no room for, starts below the row.
    m_y += m_rowHeight;
    m_x = 0;
    m_rowHeight = 0;
    // A band taller than a page's body still goes on a page of its own rather than nowhere.
    if (m_y + band.height() > m_bottom && m_y > m_bodyTop) {
        endPage();
        openPage();
    }
    place(m_model.lastPage(), band, m_y);
    if (across) {
        m_x = band.width();
        m_rowHeight = band.height();
    } else {
        m_y += band.height();
    }
}

void ReportLayout::printAtFoot(const Band &band) {
    print(Band(m_model, 0));
    if (m_y + band.height() > m_bottom && m_y > m_bodyTop) {
        endPage();
        openPage();
    }
    place(m_model.lastPage(), band, qMax(m_y, m_bottom - band.height()));
    m_y = m_bottom;
}

void ReportLayout::endPage() {
    if (!m_open)
        return;
    if (m_pendingFooter)
        place(m_model.lastPage(), *m_pendingFooter, m_bottom);
    m_mostItems = qMax(m_mostItems, m_model.lastPage().items.size());
    m_pendingFooter.reset();
    m_open = false;
}

} // namespace vtrgl
