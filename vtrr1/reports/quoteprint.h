// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/itemsord.h"
#include "vtrgl/report/columntable.h"
#include "vtrgl/report/reportrun.h"
#include "vtrr1/vtrr1_export.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vtrr1 {

// The customer's copy of one order, the one numbered in the thread's Glo:OrdNum: a quotation,
// or an invoice with the payments applied to its charge and the balance still due. The
// description reads the thread's record buffers and keeps the working values of one run; it
// is neither copied nor moved, since its hooks refer to it.
class VTRR1_EXPORT QuotePrint {
public:
    explicit QuotePrint(vtrgl::ThreadContext &ctx);
    QuotePrint(const QuotePrint &) = delete;
    QuotePrint &operator=(const QuotePrint &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::ItemsOrd> description;

private:
    bool start();
    // The ship-to and bill-to blocks and the contact name; false when the order's customer is
    // missing.
    bool readAddresses();
    void pageHeader(vtrgl::Band &band) const;
    void pageFooter(vtrgl::Band &band, const vtrgl::ReportRun &run) const;
    void orderHeader(vtrgl::ReportRun &run) const;
    void line(vtrgl::ReportRun &run);
    void comment(vtrgl::ReportRun &run, const QString &text) const;
    void serialNumber(vtrgl::ReportRun &run, const QString &number) const;
    void orderFooter(vtrgl::ReportRun &run);
    void totals(vtrgl::ReportRun &run, bool invoice) const;
    void signature(vtrgl::ReportRun &run) const;

    vtrgl::ThreadContext &m_ctx;
    vtrgl::ColumnTable m_lines;
    QString m_word;   // "Invoice" or "Quote"
    QString m_number; // the invoice's or the quotation's
    QString m_title;  // with the document's number
    QStringList m_letterhead;
    QStringList m_shipTo;
    QStringList m_billTo;
    QString m_contact;
    QStringList m_referral;
    vtrgl::Decimal m_payments;
    vtrgl::Decimal m_balanceDue;
};

// Prints the order numbered in the thread's Glo:OrdNum on the caller's thread, previewed, and
// returns when the run ends. It moves the thread's order, line, product, customer and
// receivables buffers: a caller that shows the order reads it again afterwards.
VTRR1_EXPORT QCoro::Task<> QUOTEPRINT(vtrgl::ThreadContext &ctx);

} // namespace vtrr1
