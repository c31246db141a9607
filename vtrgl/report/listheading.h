// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/band.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace vtrgl {

class ReportRun;

// A column heading of a list report: its text and where it starts.
struct ListColumnHeading {
    QString text;
    qreal x = 0;
};

// The page header of the list reports on a band `width` wide: "Run:" with the run's date
// ("d1") and time ("t3"), the company's name centred and "Page:" with the page number on the
// first line, the title centred under it, then the column headings over a rule.
VTRGL_EXPORT void listHeading(Band &band, const ReportRun &run, qreal width, const QString &company,
                              const QString &title, const QList<ListColumnHeading> &columns);

// A column of a one-line list of records R: its heading, where it starts and what it shows.
template <class R> struct ListColumn {
    QString heading;
    qreal x = 0;
    std::function<QString(const R &)> value;
};

// One line of 8-point text, each value cut where the next column starts.
VTRGL_EXPORT void printListLine(ReportRun &run, qreal width,
                                const QList<ListColumnHeading> &columns, const QStringList &values);

template <class R> QList<ListColumnHeading> listHeadings(const QList<ListColumn<R>> &columns) {
    QList<ListColumnHeading> headings;
    for (const ListColumn<R> &column : columns)
        headings.append({column.heading, column.x});
    return headings;
}

template <class R>
void printListLine(ReportRun &run, qreal width, const QList<ListColumn<R>> &columns,
                   const R &record) {
    QStringList values;
    for (const ListColumn<R> &column : columns)
        values.append(column.value(record));
    printListLine(run, width, listHeadings(columns), values);
}

} // namespace vtrgl
