// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/report/selection.h"
#include "vtrr1/vtrr1_export.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace vtrr1 {

// Mailing labels, three across, for every customer of the chosen type, price class and picks in
// zip-code text order, blank zip codes first; customers of one zip code in name order. The
// labels are laid out when reading ends, since the customers are read in name order: a key on
// the zip code leaves the blank ones out.
class VTRR1_EXPORT MailingLabels {
public:
    explicit MailingLabels(vtrgl::ThreadContext &ctx);
    MailingLabels(const MailingLabels &) = delete;
    MailingLabels &operator=(const MailingLabels &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Customer> description;

    // The label's last line: "Springfield, IL  62704", cut to 35 characters.
    static QString cityLine(const QString &city, const QString &state, const QString &zip);

private:
    struct Label {
        QString zip;
        QStringList lines;
    };
    void printLabels(vtrgl::ReportRun &run);

    vtrgl::ThreadContext &m_ctx;
    vtrgl::PickIndex m_picked;
    QList<Label> m_labels;
};

VTRR1_EXPORT QCoro::Task<> CustMailLblReport(vtrgl::ThreadContext &ctx);

VTRR1_EXPORT QCoro::Task<> CustMailLblRptSelect(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher CustMailLblRptSelectLauncher{.procedure = "CustMailLblRptSelect",
                                                              .start = CustMailLblRptSelect};
VTRR1_EXPORT const vtrgl::SelectionDescription &custMailLblSelection();

} // namespace vtrr1
