// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/ordertotals.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/rowstable.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrptd/orders/orderconvert.h"
#include "vtrptd/orders/orderqueues.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/tr.h"
#include "vtrr1/reports/quoteprint.h"
#include "vtrr3/reports/quoteprintdetail.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

using Outcome = FormButton::Outcome;

// At namespace scope, so the field lambdas below use both pictures without capturing them.
const QString moneyPicture = u"n$-13.2"_s;
const QString ratePicture = u"n9.4"_s;

// The print reads other records into the thread's buffers: the view shows the invoice read
// again from the file, or as it was when it is gone.
QCoro::Task<Outcome> printForInvoice(ThreadContext &ctx, QCoro::Task<> (*print)(ThreadContext &)) {
    File<Orders> &orders = ctx.file<Orders>();
    // A copy, not a reference: the print overwrites the buffer, and this is the record to fall
    // back on.
    const OrdersRecord shown = orders.rec();
    // The print procedures take only the context, so the invoice's number travels in it.
    ctx.OrdNum = shown.OrdNum;
    co_await print(ctx);
    // Cleared first, so that nothing the print left in the buffer mixes with the key set next.
    orders.clear();
    orders.rec().OrdNum = ctx.OrdNum;
    // After a failed read the buffer holds little but the number; the copy puts the whole invoice
    // back on view.
    if (orders.get(Orders::byOrdNum) != Condition::Ok)
        orders.rec() = shown;
    co_return Outcome::Stays;
}

// No coroutine itself: it hands on the task of printForInvoice(), and differs from printTicket()
// only in the print procedure passed.
QCoro::Task<Outcome> reprintInvoice(ThreadContext &ctx) {
    return printForInvoice(ctx, vtrr1::QUOTEPRINT);
}

QCoro::Task<Outcome> printTicket(ThreadContext &ctx) {
    return printForInvoice(ctx, vtrr3::QUOTEPRINTDETAIL);
}

QCoro::Task<Outcome> showComments(ThreadContext &ctx) {
    co_await InvoiceComments(ctx);
    co_return Outcome::Stays;
}

// The profit window takes the invoice's figures as the order form gives it an order's.
QCoro::Task<Outcome> showProfit(ThreadContext &ctx) {
    const OrdersRecord &ord = ctx.file<Orders>().rec();
    QList<ItemsOrdRecord> lines;
    File<ItemsOrd> &items = ctx.file<ItemsOrd>();
    // Collects the item lines filed under this invoice's number; orderCost() needs the whole list
    // at once.
    const Status read = walkTogether(items, ItemsOrd::byOrdNum, {ord.OrdNum}, [&](auto &line) {
        lines.append(line.rec());
        return true;
    });
    // A cost summed from part of the lines would overstate the profit, so a failed read warns the
    // user and opens no profit window. The invoice stays open.
    if (!read.ok()) {
        ctx.setLastError(read);
        static_cast<void>(ctx.warning(Warning::RecordRetrievalError, items.def().label));
        co_return Outcome::Stays;
    }
    // ProfitMarginWindow() takes no figures as arguments: it reads these three globals as it
    // starts, so all of them must be set before the call.
    Globals &glo = globals();
    glo.OrdCost = orderCost(lines);
    glo.ListSubTotal = ord.LISTSUB;
    glo.DiscountAmt = discountAmount(ord);
    co_await ProfitMarginWindow(ctx);
    co_return Outcome::Stays;
}

QCoro::Task<Outcome> convertToQuote(ThreadContext &ctx) {
    if (!convertToQuoteConfirmed())
        co_return Outcome::Stays;
    // The conversion is given only the context, so the number goes into it first. It is taken from
    // the buffer, which holds the invoice on view.
    ctx.OrdNum = ctx.file<Orders>().rec().OrdNum;
    // A conversion that fails leaves the invoice open, where CopyOrder's button closes its window
    // even after a failed copy.
    co_return ConvertInvoiceToQuote(ctx) ? Outcome::Completes : Outcome::Stays;
}

// The invoice's lines as they were read when the view opened: a closed invoice never changes.
RowsDescription<OrderLineQueueEntry> invoiceLines() {
    using Line = OrderLineQueueEntry;
    // Each column names the queue field it shows, its width and, for numbers, the picture that
    // formats it.
    RowsDescription<Line> d;
    d.columns = {{Tr::tr("Part#"), &Line::PARTNUM, 20},
                 {Tr::tr("Description"), &Line::DESCRIPTION, 30},
                 {Tr::tr("Qty"), &Line::QTY, 9, u"n-9.2"_s},
                 {Tr::tr("Price"), &Line::PRICE, 13, u"n$-13.4"_s},
                 {Tr::tr("Total"), &Line::TOTAL, 13, moneyPicture}};
    return d;
}

// False when they could not be read (and the user was told).
bool readLines(ThreadContext &ctx, QList<OrderLineQueueEntry> &lines) {
    // LoadOrderLines() fills both lists, but this view shows no serials, so theirs is dropped on
    // return.
    QList<SerialQueueEntry> serials;
    const Status loaded = LoadOrderLines(ctx, ctx.OrdNum, {lines, serials});
    if (loaded.ok())
        return true;
    // The error is stored before the warning is raised, as in showProfit(). The answer to the
    // warning is discarded, since there is no choice to act on.
    ctx.setLastError(loaded);
    static_cast<void>(ctx.warning(Warning::RecordRetrievalError, u"ItemsOrd"_s));
    return false;
}

} // namespace

// Shows a closed invoice with its lines, and offers printing, comments, profit and conversion to a
// quote. The caller must have the invoice in the Orders buffer and the request set to Change.
QCoro::Task<> InvoiceForm1(ThreadContext &ctx) {
    // Invoices are neither added nor deleted: any other request ends here, opening nothing.
    if (ctx.request() != Request::Change) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    // readLines() looks the lines up by this number, so it has to be set before that call.
    ctx.OrdNum = ctx.file<Orders>().rec().OrdNum;

    QList<OrderLineQueueEntry> lineRows;
    // Read before the form is built, so a failure ends as cancelled without a window having
    // appeared.
    if (!readLines(ctx, lineRows)) {
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    // The form's table works on this model, which therefore has to outlive the form. As a local of
    // the coroutine it lasts until runForm() is done.
    RowsModelOf<OrderLineQueueEntry> lines(invoiceLines(), lineRows);

    // Built anew for each call, unlike the static description in InvoiceComments(), because its
    // fields refer to this call's line model.
    auto form = FormDescription::of<Orders>(u"InvoiceForm1"_s);
    // The file returned is the form's own, Orders; the others are only put in use beside it.
    form.useFiles = [](FileUse &files) -> RecordFile & {
        files.use<Applied>();
        files.use<Charges>();
        files.use<ItemsOrd>();
        files.use<Payments>();
        files.use<Products>();
        return files.use<Orders>();
    };
    form.changeCaption = Tr::tr("Closed Invoice");
    form.allowInsert = false;
    form.allowDelete = false;
    form.viewOnly = true;
    form.cancelText = Tr::tr("Close");
    // The function keys named in the texts are repeated in .key, so the two must be changed
    // together. The last entry has a key but no text: F6 opens the profit figures.
    form.buttons = {
        {.text = Tr::tr("F10 - &Reprint Invoice"), .key = Qt::Key_F10, .action = reprintInvoice},
        {.text = Tr::tr("F4 - &Invoice Comments"), .key = Qt::Key_F4, .action = showComments},
        {.text = Tr::tr("F9 - Con&vert to Quote"), .key = Qt::Key_F9, .action = convertToQuote},
        {.text = Tr::tr("Build &Ticket"), .action = printTicket},
        {.key = Qt::Key_F6, .action = showProfit}};
    form.setFields([&lines](FormFields<Orders> &f) {
        // Puts an exemption and its tax rate on one row. The check box is disabled by hand, and
        // the rate has no prompt because the box already names the tax.
        const auto rate = [&](FieldId<Orders, Byte> exempt, FieldId<Orders, Dec13_4> percent,
                              const QString &prompt) {
            f.row([&] {
                f.check(exempt, prompt).checkBox()->setEnabled(false);
                f.display(percent, {}, ratePicture);
            });
        };
        // Two columns side by side: the invoice's particulars on the left, its amounts on the
        // right. The table of lines comes after this row.
        f.row([&] {
            f.column([&] {
                f.display(ORD::OrdNum, Tr::tr("Quote#"), u"n_10"_s);
                f.display(ORD::OrdDate, Tr::tr("Date:"), u"d2"_s);
                f.display(ORD::CustName, Tr::tr("Customer:"));
                f.display(ORD::REFERENCE, Tr::tr("Reference:"));
                f.display(ORD::BILLTO, Tr::tr("Bill To:"));
                f.display(ORD::PONUM, Tr::tr("PO#:"));
                f.display(ORD::Salesperson, Tr::tr("Salesperson:"));
                f.display(ORD::TERMS, Tr::tr("Terms:"));
                f.display(ORD::PRICECLASS, Tr::tr("Price Class:"));
                f.display(ORD::SHIPVIA, Tr::tr("Ship Via:"));
                rate(ORD::TAX1EXEMPT, ORD::SLSTAXRATE1, Tr::tr("Tax 1 Exempt"));
                rate(ORD::TAX2EXEMPT, ORD::SLSTAXRATE2, Tr::tr("Tax 2 Exempt"));
            });
            f.column([&] {
                f.display(ORD::HANDLING, Tr::tr("Handling:"), moneyPicture);
                f.display(ORD::LISTSUB, Tr::tr("Sub Total:"), moneyPicture);
                f.display(ORD::SHIPPING, Tr::tr("Shipping:"), moneyPicture);
                f.display(ORD::SALESTAX1, Tr::tr("Sales Tax 1:"), moneyPicture);
                f.display(ORD::COD, Tr::tr("COD:"), moneyPicture);
                f.display(ORD::SALESTAX2, Tr::tr("Sales Tax 2:"), moneyPicture);
                f.display(ORD::DISCOUNTPCT, Tr::tr("Discount%:"), u"n7.2"_s);
                f.display(ORD::DISCOUNT, Tr::tr("Discount:"), moneyPicture);
                f.display(ORD::SURCHARGEPCT, Tr::tr("Surcharge%:"), u"n7.2"_s);
                f.display(ORD::SURCHARGE, Tr::tr("Surcharge:"), moneyPicture);
                f.display(ORD::TOTAL, Tr::tr("Total:"), moneyPicture);
            });
        });
        rowsTable(f, lines);
    });
    co_await runForm(ctx, form);
}

QCoro::Task<> InvoiceComments(ThreadContext &ctx) {
    // Shared between calls, since the field lambda captures nothing; the memo works on whichever
    // order is in the buffer.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Orders>(u"InvoiceComments"_s);
        d.changeCaption = Tr::tr("Invoice Comments");
        d.viewOnly = true;
        d.cancelText = Tr::tr("Close");
        d.setFields([](FormFields<Orders> &f) {
            f.memo(ORD::Notes, {}, 8).hint(Tr::tr("Order Comments to be printed on Invoices"));
        });
        return d;
    }();
    // Shown over the invoice in the buffer; the view never writes it, so nothing typed stays.
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, form);
}

// Shows cost, profit, markup and margin for the figures left in the globals. It changes no record,
// and both the order form and the invoice view can use it.
QCoro::Task<> ProfitMarginWindow(ThreadContext &ctx) {
    ctx.setRequest(Request::None);
    ctx.setResponse(Response::None);
    const Globals &glo = globals();
    // The three values are copied out before the window opens, so a later change to the globals
    // does not reach the figures on show.
    const Decimal cost = glo.OrdCost.value();
    const Decimal subTotal = glo.ListSubTotal.value();
    const Decimal discount = glo.DiscountAmt.value();
    const ProfitFigures figures = profitFigures(cost, subTotal, discount);

    // The window has no parent to delete it, so this procedure must. The QPointer turns null if
    // the window is destroyed while callWindow() is awaited, which the test below relies on.
    QPointer<QWidget> window = new QWidget(nullptr, Qt::Dialog);
    window->setObjectName(u"ProfitMarginWindow"_s);
    window->setWindowTitle(Tr::tr("Profit Information"));
    auto *fields = new QFormLayout;
    // Each value is formatted once into a read-only field, and rows appear in the order of the
    // calls.
    const auto show = [&](const QString &prompt, const Decimal &value, const QString &picture) {
        auto *edit = new QLineEdit(Picture::formatNumber(value, picture), window);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        fields->addRow(prompt, edit);
    };
    const QString money = u"n$-13.2"_s;
    const QString percent = u"n-10.2~%~"_s;
    show(Tr::tr("Order Cost:"), cost, money);
    show(Tr::tr("Profit:"), figures.profit, money);
    show(Tr::tr("Markup:"), figures.markup, percent);
    show(Tr::tr("Margin:"), figures.margin, percent);
    show(Tr::tr("Sub Total:"), subTotal, money);
    show(Tr::tr("Discount:"), discount, money);
    auto *ok = new QPushButton(Tr::tr("&OK"), window);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, window, &QWidget::close);
    auto *layout = new QVBoxLayout(window);
    layout->addLayout(fields);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Done before the window is shown, so it does not jump. The object name is the key here and in
    // the save below, so renaming the window loses the stored position.
    RestoreWindowPosition(IniFile(), window->objectName(), window);
    co_await callWindow(ctx, window);
    // Closing normally just hides a widget, so its position can still be read here; it must be
    // saved before the delete.
    if (window) {
        SaveWindowPosition(IniFile(), window->objectName(), window);
        delete window;
    }
    // Set however the window was closed, as there is nothing here to complete.
    ctx.setResponse(Response::Cancelled);
}

} // namespace vtrptd
