// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/view.h"

// The search of invoices by the serial number of an item sold on them.

namespace vtrptd {

// The rows of the search: every serial number whose line belongs to an invoice, in the order of
// SER:bySerialIte (serial number with letter case ignored, then line number), so one serial
// number sold on several invoices gives adjacent rows. Reading a row fills the thread's Serials,
// ItemsOrd and Orders buffers with the serial number, its line and its invoice. The files are
// held open through the thread's use counts while the object lives.
class InvoiceSerialRows {
public:
    explicit InvoiceSerialRows(vtrgl::ThreadContext &ctx);
    bool ok() const { return m_files.ok(); }

    vtrgl::Condition set(); // next() reads the first row
    // The locator: next() reads the first row whose serial number is at or after the typed text
    // (its first 20 characters).
    vtrgl::Condition locate(const QString &typed);
    vtrgl::Condition next();
    vtrgl::Condition previous();
    const vtrgl::Status &status() const { return m_view.status(); }

private:
    vtrgl::FileUse m_files;
    vtrgl::File<vtrgl::Serials> &m_serials;
    vtrgl::File<vtrgl::ItemsOrd> &m_lines;
    vtrgl::File<vtrgl::Orders> &m_orders;
    vtrgl::ViewOf<vtrgl::Serials> m_view;
};

// Reads the order of the line in the ItemsOrd buffer into the Orders buffer: false when it is
// missing or not an invoice.
bool readInvoiceOfLine(vtrgl::File<vtrgl::ItemsOrd> &lines, vtrgl::File<vtrgl::Orders> &orders);

// Reads the line and the invoice of the serial number in the thread's Serials buffer into its
// ItemsOrd and Orders buffers: false when either is missing or the order is not an invoice.
bool readInvoiceOfSerial(vtrgl::ThreadContext &ctx);

// The first invoice that sold `serial` (letter case ignored): true with its row in the thread's
// Serials, ItemsOrd and Orders buffers.
bool findInvoiceBySerial(vtrgl::ThreadContext &ctx, const QString &serial);

} // namespace vtrptd
