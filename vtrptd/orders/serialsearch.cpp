// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/serialsearch.h"

#include "vtrgl/core/text.h"

using namespace vtrgl;

namespace vtrptd {

InvoiceSerialRows::InvoiceSerialRows(ThreadContext &ctx)
    : m_files(ctx)
    , m_serials(m_files.use<Serials>())
    , m_lines(m_files.use<ItemsOrd>())
    , m_orders(m_files.use<Orders>())
    , m_view(m_serials, Serials::bySerialIte) {
    m_view.innerJoin(m_lines, ItemsOrd::byIteNum, SER::IteNum);
    // The order hangs off the line, one join further than the view reaches; a serial number
    // whose line or order is missing, or whose order is a quotation, is no row.
    m_view.setPredicate([this] { return readInvoiceOfLine(m_lines, m_orders); });
}

bool readInvoiceOfLine(File<ItemsOrd> &lines, File<Orders> &orders) {
    orders.clear();
    orders.rec().OrdNum = lines.rec().OrdNum;
    return orders.get(Orders::byOrdNum) == Condition::Ok &&
           sameTextIgnoringCase(orders.rec().Status.str(), u"I");
}

bool readInvoiceOfSerial(ThreadContext &ctx) {
    File<ItemsOrd> &lines = ctx.file<ItemsOrd>();
    lines.clear();
    lines.rec().IteNum = ctx.file<Serials>().rec().IteNum;
    return lines.get(ItemsOrd::byIteNum) == Condition::Ok &&
           readInvoiceOfLine(lines, ctx.file<Orders>());
}

Condition InvoiceSerialRows::set() {
    return m_view.set();
}

Condition InvoiceSerialRows::locate(const QString &typed) {
    m_serials.clear();
    m_serials.rec().SerialNumber = typed;
    m_serials.rec().IteNum = 0;
    return m_view.setAt();
}

Condition InvoiceSerialRows::next() {
    return m_view.next();
}

Condition InvoiceSerialRows::previous() {
    return m_view.previous();
}

bool findInvoiceBySerial(ThreadContext &ctx, const QString &serial) {
    const Text<20> wanted = serial;
    InvoiceSerialRows rows(ctx);
    if (!rows.ok() || rows.locate(wanted) != Condition::Ok)
        return false;
    return rows.next() == Condition::Ok &&
           sameTextIgnoringCase(ctx.file<Serials>().rec().SerialNumber.str(), wanted.str());
}

} // namespace vtrptd
