// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/savedialogs.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/framework/recordbuffer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/shipmthd.h"
#include "vtrgl/records/terms.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrptd/tr.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

// Runs the two dialogs a save shows before its transaction, and the small window that names the
// step under way. Each dialog works on a file buffer of the thread: values go in from the caller,
// the form edits them without writing the file, and they come back out only when the form
// completes, after which the buffer regains its former content. A dialog hides the step window
// first, and the next showStep brings it back. That window and the wait cursor start together at
// the first step and end together in endSteps.
constexpr int stepWidth = 40; // characters of a step text

// The normal cursor while a dialog of the save is up, over the save's wait cursor.
class NormalCursor {
public:
    // Qt keeps override cursors on a stack: the arrow covers the wait cursor, and the destructor's
    // pop uncovers it again. A copy would pop an entry it never pushed, so copying is deleted.
    NormalCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QGuiApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;
};

// Both dialogs edit a buffer the save hands them: OK takes what was entered, writing nothing.
std::optional<Request> editTheBuffer(ThreadContext &, RecordFile &) {
    return Request::Change;
}

const FormDescription &saveInvoiceForm() {
    // Built once, on the first call, and shared by later saves. The lambdas therefore hold nothing
    // of a particular save: they work on the record, window or context passed to them.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Orders>(u"SaveInvoiceForm"_s);
        d.useFiles = [](FileUse &files) -> RecordFile & {
            RecordFile &orders = files.use<Orders>();
            files.use<Defaults>();
            files.use<ShipMthd>();
            files.use<Terms>();
            return orders;
        };
        d.insertCaption = d.changeCaption = Tr::tr("Save As Invoice");
        d.minimumSize = {260, 200};
        d.writesNothing = true;
        d.chooseRequest = [](ThreadContext &ctx, RecordFile &orders) -> std::optional<Request> {
            // A nonzero result shows the message and gives no request; otherwise the request is
            // Change, as for the payment dialog.
            if (GETCOMPANYDEFAULTS(ctx, 1) != 0) {
                message(Tr::tr("ERROR"), Tr::tr("Set Company Defaults First"),
                        Message::Icon::Exclamation);
                return std::nullopt;
            }
            return editTheBuffer(ctx, orders);
        };
        // Judges the record as a whole, through the same InvoiceDetails the save gets back. The
        // result names the field to correct, and an empty FieldRef means that none was found.
        d.setFinalCheck([](const OrdersRecord &order) -> FieldRef {
            switch (invalidInvoiceField(invoiceDetailsOf(order))) {
            case InvoiceField::InvoiceNumber:
                return ORD::InvoiceNum;
            case InvoiceField::InitialPayment:
                return ORD::DOWNPAYMENT;
            case InvoiceField::None:
                break;
            }
            return {};
        });
        d.setFields([](FormFields<Orders> &f) {
            const QString money = u"n$-13.2"_s;
            f.display(ORD::OrdNum, Tr::tr("Quote#"), u"n_10"_s);
            f.number(ORD::InvoiceNum, Tr::tr("Invoice#:"), u"n_10"_s)
                .onAccept([](UpdateForm &window) {
                    if (validInvoiceNumber(window.record<Orders>().InvoiceNum))
                        return true;
                    message(Tr::tr("Save As Invoice"),
                            Tr::tr("The invoice number must be greater than 0."),
                            Message::Icon::Exclamation);
                    return false;
                });
            f.date(ORD::OrdDate, Tr::tr("Date:")).calendar(Tr::tr("Date Of Invoice"));
            f.text(ORD::PONUM, Tr::tr("PO#:"));
            f.lookup(ORD::TERMS, Tr::tr("Terms:"))
                .over(LookupSource::of(TER::Terms, Terms::byTerms, TermsBrowse));
            f.text(ORD::REFERENCE, Tr::tr("Reference:"));
            f.lookup(ORD::SHIPVIA, Tr::tr("Ship Via:"))
                .over(LookupSource::of(SHM::ShipVia, ShipMthd::byShipVia, BrowseShipVia));
            f.text(ORD::SHIPTRAK, Tr::tr("Ship Trak:"));
            f.display(ORD::TOTAL, Tr::tr("Total:"), money);
            f.number(ORD::DOWNPAYMENT, Tr::tr("Initial Payment:"), money)
                .hint(Tr::tr("Payment at Invoice Time"))
                .onAccept([](UpdateForm &window) {
                    const auto &order = window.record<Orders>();
                    // The payment is tested against the total in the same buffer. The form only
                    // displays that total, so typing cannot move the limit.
                    if (validInitialPayment(order.DOWNPAYMENT, order.TOTAL))
                        return true;
                    QApplication::beep();
                    return false;
                });
            // Worked out from the buffer by the same conversion that produces the result, so the
            // balance on screen agrees with the details handed back on OK.
            f.computed(Tr::tr("Balance Due:"), money, [](const OrdersRecord &order) {
                return invoiceDetailsOf(order).balanceDue();
            });
            f.memo(ORD::Notes, Tr::tr("Notes:")).hint(Tr::tr("Ticket Notes"));
        });
        return d;
    }();
    return form;
}

const FormDescription &postInvoicePayment() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Payments>(u"PostInvoicePayment"_s);
        d.insertCaption = d.changeCaption = Tr::tr("Post Invoice Initial Payment");
        d.minimumSize = {240, 170};
        d.writesNothing = true;
        d.chooseRequest = editTheBuffer;
        d.setFinalCheck([](const PaymentsRecord &payment) -> FieldRef {
            switch (invalidPaymentField(payment)) {
            case PaymentField::Method:
                return PAY::Method;
            case PaymentField::Date:
                return PAY::Date;
            case PaymentField::None:
                break;
            }
            return {};
        });
        d.setFields([](FormFields<Payments> &f) {
            // Builds the condition that enables a field. The returned lambda captures `details` by
            // value because it outlives this call, and it reads the method from the window's
            // record each time. A method of kind Card enables the four card fields and disables
            // Check# and Bank ID; one of neither kind disables all six.
            const auto by = [](PaymentDetails details) {
                return [details](UpdateForm &window) {
                    return paymentDetailsFor(window.record<Payments>().Method.str()) == details;
                };
            };
            f.display(PAY::Customer, Tr::tr("Customer:"));
            f.date(PAY::Date, Tr::tr("Date:")).hint(Tr::tr("Date of Payment"));
            f.choice(PAY::Method, Tr::tr("Method"), paymentMethods());
            f.text(PAY::CHECKNUM, Tr::tr("Check#:")).enabledWhen(by(PaymentDetails::Check));
            f.text(PAY::BANKID, Tr::tr("Bank ID:")).enabledWhen(by(PaymentDetails::Check));
            f.text(PAY::CCNUM, Tr::tr("CC#:")).enabledWhen(by(PaymentDetails::Card));
            f.date(PAY::EXPDATE, Tr::tr("Exp Date:"), u"d13"_s)
                .enabledWhen(by(PaymentDetails::Card));
            f.text(PAY::CCNAME, Tr::tr("CC Name:")).enabledWhen(by(PaymentDetails::Card));
            f.text(PAY::CCAUTH, Tr::tr("Auth:")).enabledWhen(by(PaymentDetails::Card));
            f.text(PAY::COMMENTS, Tr::tr("Comments:"));
            f.display(PAY::AMOUNT, Tr::tr("Payment Amount:"), u"n$-13.2"_s);
        });
        return d;
    }();
    return form;
}

// Runs a dialog over the thread's buffer of F, filled from `record`; on OK the record takes
// what was entered. The buffer is left as it was.
template <class F>
QCoro::Task<Response> editInBuffer(ThreadContext &ctx, const FormDescription &form,
                                   typename F::Record &record) {
    FileUse files(ctx);
    File<F> &file = files.use<F>();
    // When the files cannot be opened the caller sees the same answer as for a cancelled dialog,
    // and its record is untouched.
    if (!files.ok())
        co_return Response::Cancelled;
    // Must come before the next line overwrites the buffer. Being declared after `files`, it is
    // also destroyed first, so the buffer is restored while the file is still in use.
    const SavedBuffer kept(file);
    file.rec() = record;
    const NormalCursor normal;
    co_await runForm(ctx, form);
    // The outcome of the form is read from the context. Anything but Completed leaves `record` as
    // the caller passed it.
    if (ctx.response() != Response::Completed)
        co_return Response::Cancelled;
    // Copied out while the buffer still holds the entries: `kept` puts the old content back once
    // the coroutine ends.
    record = file.rec();
    co_return Response::Completed;
}

} // namespace

// Covers a save that ends without calling endSteps, which would otherwise leave the window up and
// the wait cursor on.
SaveOrderWindows::~SaveOrderWindows() {
    endSteps();
}

QCoro::Task<Response> SaveOrderWindows::SaveInvoiceForm(ThreadContext &ctx,
                                                        InvoiceDetails &details) {
    // Starts from the thread's current order, so fields that the details do not carry still have
    // their values in the dialog. The details are then laid over this copy, not over the buffer
    // itself.
    OrdersRecord order = ctx.file<Orders>().rec();
    order.OrdNum = details.ordNum;
    order.TOTAL = details.total;
    applyInvoiceDetails(details, order);
    stepAside();
    if (co_await editInBuffer<Orders>(ctx, saveInvoiceForm(), order) != Response::Completed)
        co_return Response::Cancelled;
    details = invoiceDetailsOf(order);
    co_return Response::Completed;
}

QCoro::Task<Response> SaveOrderWindows::PostInvoicePayment(ThreadContext &ctx,
                                                           PaymentsRecord &payment) {
    stepAside();
    co_return co_await editInBuffer<Payments>(ctx, postInvoicePayment(), payment);
}

// Hides instead of deleting, so the label and the wait cursor stay for the next step. Before the
// first step there is no window and nothing happens.
void SaveOrderWindows::stepAside() {
    if (m_window)
        m_window->hide();
}

void SaveOrderWindows::showStep(const QString &step) {
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_window->setObjectName(u"Saving"_s);
        m_window->setWindowTitle(Tr::tr("Saving....."));
        // The window appears without taking the keyboard focus from the window the user was in.
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_step = new QLabel(m_window);
        m_step->setObjectName(u"step"_s);
        // Room for 42 average characters, two more than the longest text shown, so the window need
        // not change width with each step.
        m_step->setMinimumWidth(m_step->fontMetrics().averageCharWidth() * (stepWidth + 2));
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(m_step);
        // Pushed only when the window is created, not at each step, because endSteps pops just
        // once.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // A text of 45 characters loses its last five.
    m_step->setText(step.left(stepWidth));
    m_window->show();
    // Painted now rather than by the event loop: the transaction does not give the loop back
    // until it ends, and must not, since other windows would then run inside it.
    m_window->repaint();
}

void SaveOrderWindows::endSteps() {
    // Makes a second call harmless: after an explicit endSteps the destructor arrives here again,
    // and another pop would remove a cursor that belongs to someone else.
    if (!m_window)
        return;
    // The label goes with its parent window. The QPointer turns null by itself, but the plain
    // pointer m_step has to be reset by hand.
    delete m_window;
    m_step = nullptr;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace vtrptd
