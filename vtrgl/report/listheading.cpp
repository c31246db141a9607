// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/listheading.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/report/reportrun.h"

namespace vtrgl {

// Lays out the page header and the one-line rows of list reports, both placing columns by the same
// heading list so that values stand under their titles. A column runs to where the next one
// starts, the last to `width`. The header fills a band its caller owns; a row makes its own band
// and prints it.
void listHeading(Band &band, const ReportRun &run, qreal width, const QString &company,
                 const QString &title, const QList<ListColumnHeading> &columns) {
    // Date and time end at 1200 + 1000 = 2200, and the page number takes 500 + 900 = 1400 at the
    // right. The company is centred between them: 4400 units on a width of 8000.
    constexpr qreal runWidth = 2200;
    constexpr qreal pageWidth = 1400;
    band.font(ReportFont());
    band.text(0, 0, 450, Tr::tr("Run:"));
    band.field(450, 0, 750, qint64(run.runDate()), u"d1");
    band.field(1200, 0, 1000, qint64(run.runTime()), u"t3");
    band.text(width - pageWidth, 0, 500, Tr::tr("Page:"));
    band.field(width - 900, 0, 900, qint64(run.pageNumber()), u"N4");
    band.font(ReportFont{.points = 12, .bold = true});
    band.text(runWidth, 0, width - runWidth - pageWidth, company, Qt::AlignHCenter);
    qreal y = band.lineHeight();
    band.text(0, y, width, title, Qt::AlignHCenter);
    y += band.lineHeight() + 100;
    band.font(ReportFont{.points = 9, .bold = true});
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const qreal right = i + 1 < columns.size() ? columns.at(i + 1).x : width;
        band.text(columns.at(i).x, y, right - columns.at(i).x, columns.at(i).text);
    }
    y += band.lineHeight() + 30;
    band.line(0, y, width, y);
    band.setHeight(y + 60);
}

void printListLine(ReportRun &run, qreal width, const QList<ListColumnHeading> &columns,
                   const QStringList &values) {
    Band band = run.band(0);
    band.font(ReportFont{.points = 8});
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const qreal right = i + 1 < columns.size() ? columns.at(i + 1).x : width;
        // The 50 units keep neighbouring values apart. With fewer values than columns, value(i)
        // gives an empty text instead of failing.
        band.text(columns.at(i).x, 0, right - columns.at(i).x - 50, values.value(i));
    }
    band.setHeight(band.lineHeight() + 20);
    run.print(band);
}

} // namespace vtrgl
