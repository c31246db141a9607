// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/band.h"

#include <QList>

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

} // namespace vtrgl
