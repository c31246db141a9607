// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrptd/orders/orderqueues.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vtrptd {

// --- The "Save As Invoice" dialog --------------------------------------------------------

// What the dialog shows (order number, total) and collects; the save copies the collected
// values into the order.
struct InvoiceDetails {
    vtrgl::Long ordNum = 0;
    vtrgl::Decimal total = vtrgl::Decimal::fromScaled(0, 2);

    vtrgl::Long invoiceNum = 0;
    vtrgl::Long date = 0;
    QString poNum;
    QString terms;
    QString reference;
    QString shipVia;
    QString shipTrak;
    vtrgl::Decimal downPayment = vtrgl::Decimal::fromScaled(0, 2);
    QString notes;

    // The dialog's "Balance Due:".
    vtrgl::Decimal balanceDue() const { return total - downPayment; }
};

// The order's values as the dialog starts from them.
InvoiceDetails invoiceDetailsOf(const vtrgl::OrdersRecord &order);
void applyInvoiceDetails(const InvoiceDetails &details, vtrgl::OrdersRecord &order);

// An invoice number must be above 0.
bool validInvoiceNumber(vtrgl::Long invoiceNum);
// The initial payment lies between 0 and the total, both included, whatever the total's sign.
bool validInitialPayment(const vtrgl::Decimal &payment, const vtrgl::Decimal &total);

enum class InvoiceField { None, InvoiceNumber, InitialPayment };
// The first field the dialog's OK must send the cursor back to; None when all are valid.
InvoiceField invalidInvoiceField(const InvoiceDetails &details);

// --- The "Post Invoice Initial Payment" dialog --------------------------------------------

// The methods of its drop list.
QStringList paymentMethods();
// Which group of fields a method makes available: the check's number and bank, or the card's
// number, expiry, name and authorisation; none for any other method.
enum class PaymentDetails { None, Check, Card };
PaymentDetails paymentDetailsFor(const QString &method);

enum class PaymentField { None, Method, Date };
// The first field the dialog's OK must send the cursor back to; None when the payment may go.
PaymentField invalidPaymentField(const vtrgl::PaymentsRecord &payment);

// --- The save ----------------------------------------------------------------------------

// The windows the save opens on the form's thread. Each answers Completed for OK, Cancelled
// otherwise. showStep names
// the step under way in the "Saving....." window, endSteps closes it.
class SaveOrderDialogs {
public:
    SaveOrderDialogs() = default;
    virtual ~SaveOrderDialogs();
    SaveOrderDialogs(const SaveOrderDialogs &) = delete;
    SaveOrderDialogs &operator=(const SaveOrderDialogs &) = delete;

    virtual QCoro::Task<vtrgl::Response> SaveInvoiceForm(vtrgl::ThreadContext &ctx,
                                                         InvoiceDetails &details) = 0;
    // Edits the payment primed with the customer, invoice date, amount and "Cash".
    virtual QCoro::Task<vtrgl::Response> PostInvoicePayment(vtrgl::ThreadContext &ctx,
                                                            vtrgl::PaymentsRecord &payment) = 0;
    virtual void showStep(const QString &step) { static_cast<void>(step); }
    virtual void endSteps() {}
};

// The highest invoice number in Orders plus 1 (1 when none has one), or the failed read.
vtrgl::Status NextInvoiceNumber(vtrgl::ThreadContext &ctx, vtrgl::Long &invoiceNum);
// The highest order number plus 1 (1 for an empty file), or the failed read.
vtrgl::Status NextOrderNumber(vtrgl::ThreadContext &ctx, vtrgl::Long &ordNum);

// The company's credit-limit policy ('E' refuse, 'W' warn, anything else ignore) applied to
// an invoice of `order` less the initial payment taken now, given the customer's balance due.
// Under 'E' an excess is refused with a message; under 'W' the user is asked. True when the
// invoice may go on. A customer who cannot be read has no credit; an invalid balance due (it
// could not be read) is unknown, refused or asked about as an excess is.
bool creditLimitAllows(vtrgl::ThreadContext &ctx, const vtrgl::OrdersRecord &order,
                       const vtrgl::Decimal &paymentTaken, const QString &policy,
                       const vtrgl::Decimal &balanceDue);

enum class OrderKind { Quotation, Invoice };

// Writes the order in the thread's Orders buffer with the lines and serial numbers of
// `queues`, as a quotation or as an invoice, in one transaction; request is Insert for a new
// order, Change for a changed one. The thread's Defaults buffer holds the company record.
// Answers Completed when the save completed: ctx.OrdNum and the Orders buffer then hold the
// saved order and every line carries its line number. Otherwise Cancelled, with the order
// buffer, ctx.OrdNum and the queues as they were and nothing written; every failure has been
// shown after the rollback.
// An invoice number left as the dialog proposed it is replaced by the next free one inside the
// transaction; only a number the user typed can meet "Duplicate Invoice Number".
QCoro::Task<vtrgl::Response> SaveOrder(vtrgl::ThreadContext &ctx, SaveOrderDialogs &dialogs,
                                       OrderKind kind, vtrgl::Request request,
                                       OrderQueues queues = OrderQueues::shared());

} // namespace vtrptd
