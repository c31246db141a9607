// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/band.h"

#include <QMarginsF>
#include <functional>
#include <optional>

namespace vtrgl {

// Lays bands out on the pages of a page model: each page opens with its page header and closes
// with its page footer at the bottom margin; a band that does not fit above the footer moves to
// the next page. Bands with a width fill rows left to right (labels three across). The first
// band printed opens the first page.
class VTRGL_EXPORT ReportLayout {
public:
    // Builds the page header or footer of the page numbered `page` (from 1).
    using PageBand = std::function<void(Band &band, int page)>;

    explicit ReportLayout(PageModel &model);

    PageModel &model() { return m_model; }
    void setMargins(const QMarginsF &margins) { m_margins = margins; }
    QMarginsF margins() const { return m_margins; }
    void setPageHeader(PageBand header) { m_header = std::move(header); }
    void setPageFooter(PageBand footer) { m_footer = std::move(footer); }
    // The width between the margins.
    qreal width() const;

    Band band(qreal height) { return Band(m_model, height); }
    void print(const Band &band);
    // Prints the band at the foot of the page's body (a remittance coupon): on this page when
    // it fits below what is printed, else on the next. Nothing more goes on that page's body.
    void printAtFoot(const Band &band);
    // Ends the current page with its footer; the next band opens a new page.
    void endPage();
    bool started() const { return m_pages > 0; } // a page was opened
    bool pageOpen() const { return m_open; }
    int pageNumber() const { return m_pages; }
    // Pages ended with their footer.
    int completedPages() const { return m_pages - (m_open ? 1 : 0); }

private:
    void openPage();
    void place(Page &page, const Band &band, qreal top, qreal left = 0);

    PageModel &m_model;
    QMarginsF m_margins;
    PageBand m_header;
    PageBand m_footer;
    std::optional<Band> m_pendingFooter;
    qreal m_y = 0;
    qreal m_x = 0;         // where the next band of a row of bands with a width goes
    qreal m_rowHeight = 0; // of the row of such bands being filled; 0 for none
    qreal m_bodyTop = 0;
    qreal m_bottom = 0;
    qsizetype m_mostItems = 0; // items of the fullest page
    int m_pages = 0;
    bool m_open = false;
};

} // namespace vtrgl
