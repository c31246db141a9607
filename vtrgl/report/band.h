// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/pagemodel.h"

namespace vtrgl {

// Values shown by the display pictures of report layouts: "s35" texts, "n$-13.2" numbers, "d2"
// dates, "t3" times and "N4" page numbers. Numbers, dates and times are the picture module's;
// a whole number is a date, a time or a number as its picture says.
namespace ReportPicture {
VTRGL_EXPORT QString format(const Decimal &value, QStringView picture);
VTRGL_EXPORT QString format(qint64 value, QStringView picture);
VTRGL_EXPORT QString format(const QString &value, QStringView picture);
// What a field shows: the formatted value without its surrounding blanks.
VTRGL_EXPORT QString shown(const Decimal &value, QStringView picture);
VTRGL_EXPORT QString shown(qint64 value, QStringView picture);
VTRGL_EXPORT QString shown(const QString &value, QStringView picture);
// Numbers are shown right-aligned in their field, everything else left-aligned.
VTRGL_EXPORT Qt::Alignment alignment(QStringView picture);
} // namespace ReportPicture

// One band of a report as it is printed: its height and its items, placed from the band's top
// left corner, in report units. A band is made by its run for the run's page model (whose font
// table it uses) and copied onto a page by the run's layout.
class VTRGL_EXPORT Band {
public:
    Band(PageModel &model, qreal height);
    Band(const Band &) = default;
    Band(Band &&) = default;
    ~Band();

    qreal height() const { return m_height; }
    void setHeight(qreal height) { m_height = height; }
    // A band with a width (a label) goes beside the band before it while the row has room;
    // 0, the default, takes a row of its own.
    qreal width() const { return m_width; }
    void setWidth(qreal width) { m_width = width; }
    const QList<PageItem> &items() const { return m_items; }

    // The font of the texts added after it.
    Band &font(const ReportFont &font);
    // The height of one text line in the current font.
    qreal lineHeight() const;

    Band &text(qreal x, qreal y, qreal width, const QString &text,
               Qt::Alignment align = Qt::AlignLeft);
    template <class V>
    Band &field(qreal x, qreal y, qreal width, const V &value, QStringView picture) {
        return text(x, y, width, ReportPicture::shown(value, picture),
                    ReportPicture::alignment(picture));
    }
    // A text broken into lines at the width; returns the height it takes.
    qreal wrapped(qreal x, qreal y, qreal width, const QString &text);
    Band &line(qreal x1, qreal y1, qreal x2, qreal y2, qreal pen = 10);
    Band &box(const QRectF &rect, qreal pen = 10);

private:
    PageModel &m_model;
    qreal m_height;
    qreal m_width = 0;
    quint8 m_font = 0;
    mutable qreal m_lineHeight = -1; // of m_font, once asked
    QList<PageItem> m_items;
};

} // namespace vtrgl
