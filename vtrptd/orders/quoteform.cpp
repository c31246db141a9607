// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/framework/namedbuttons.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/ui/form/rowstable.h"
#include "vtrptd/orders/orderentry.h"
#include "vtrptd/orders/orderformparts.h"
#include "vtrptd/orders/ordersave.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/orders/savedialogs.h"
#include "vtrr1/reports/quoteprint.h"
#include "vtrr3/reports/quoteprintdetail.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vtrgl;
using namespace vtrptd::orderforms;

namespace vtrptd {

namespace {

using Outcome = FormButton::Outcome;
using Button = Message::Button;
using Line = OrderLineQueueEntry;

// Runs the order entry form for a quotation, from loading or priming the order to its save or
// delete. QuoteForm1 opens the files, empties the shared queues, lets startOrder prepare the order
// and then runs a view-only form whose buttons do the work. One QuoteState ties together the
// Orders buffer, the queues, the table model and the buttons, and the callbacks refer to it, so it
// must outlive the form. Actions change the order through its OrderEntry, recompute() renews the
// sums, and a reset of the table model redraws totals and save buttons.
enum class QuoteButton {
    Details,
    SaveTicket,
    SaveQuote,
    SaveInvoice,
    SaveStay,
    SaveClose,
    Notes,
    SaveAs,
    Profit
};

// What a save button asks for. The defaults describe "Save & Close": write a quotation, print
// nothing and close the form.
struct SaveFlags {
    OrderKind kind = OrderKind::Quotation;
    bool print = false;
    bool ticket = false;
    bool stay = false;
};

// Lends the serial numbers of one line to the serial list through the global SERQ1 and takes them
// back when the list was saved.
QCoro::Task<> editSerials(ThreadContext &ctx, OrderEntry &entry, const Line &line) {
    if (!OrderEntry::offersSerials(line))
        co_return;
    // Handed to serialsOf() with the line's position and passed on to setSerials() with the edited
    // list.
    Long iteNum = 0;
    Globals &glo = globals();
    glo.SERQ1 = entry.serialsOf(line.POSITION, iteNum);
    glo.PartNum = line.PARTNUM.str();
    co_await QuoteSerialList(ctx);
    // On Cancelled the entry keeps the serial numbers it had, because only the working copy was
    // edited.
    if (ctx.response() == Response::Completed)
        entry.setSerials(line.POSITION, glo.SERQ1, iteNum);
    // Emptied whatever the answer, so the numbers of this line do not linger for the next one.
    glo.SERQ1.clear();
}

// The order's lines: Insert wants a customer, the rest a line too.
RowsDescription<Line> lineRows(OrderEntry &entry) {
    // The callbacks below keep a reference to `entry`, so the description may not outlive it.
    RowsDescription<Line> d;
    d.columns = {{Tr::tr("Part#"), &Line::PARTNUM, 20},
                 {Tr::tr("Description"), &Line::DESCRIPTION, 30},
                 {Tr::tr("Qty"), &Line::QTY, 9, u"n-9.2"_s},
                 {Tr::tr("Price Ea."), &Line::PRICE, 13, u"n$-13.4"_s},
                 {Tr::tr("Total"), &Line::TOTAL, 13, moneyPicture}};
    // The price class is set anew for each line because the header form may have changed it since
    // the last one.
    d.form = [&entry](ThreadContext &ctx, Request request, Line &line) -> QCoro::Task<Response> {
        ctx.setRequest(request);
        globals().PriceClass = entry.order().PRICECLASS.str();
        co_await ItemOrdForm(ctx, line);
        co_return ctx.response();
    };
    // Returns the row where the line now stands: a changed line keeps its row, a new one goes to
    // the end, so the third line gives row 2.
    d.keep = [&entry](Request request, int row, const Line &line) {
        if (request == Request::Change) {
            entry.replaceLine(line);
            return row;
        }
        entry.addLine(line);
        return int(entry.lines().size()) - 1;
    };
    // The table counts rows, while the entry finds its lines by POSITION, hence the translation.
    d.remove = [&entry](int row) { return entry.removeLine(entry.lines().at(row).POSITION); };
    d.deleteQuestion = {Tr::tr("Delete Line ITem"),
                        Tr::tr("Highlighted Line Item will be deleted.  Do you wish to continue?"),
                        Message::Icon::Exclamation};
    d.insertAllowed = [&entry] { return entry.hasCustomer(); };
    d.workAllowed = [&entry] { return entry.canWorkOnLines(); };
    // showSerialButton() looks this button up as RowsModel::FirstExtra, so it has to stay first in
    // the list.
    d.extraButtons = {{.text = Tr::tr("F7 - Serial Numbers"),
                       .key = Qt::Key_F7,
                       .action = [&entry](ThreadContext &ctx, const Line &line) {
                           return editSerials(ctx, entry, line);
                       }}};
    return d;
}

// What the form keeps beside the Orders buffer and the shared queues.
struct QuoteState {
    explicit QuoteState(OrdersRecord &order)
        : entry(order, OrderQueues::shared())
        , lines(lineRows(entry), globals().ITEQ) {}
    // Declared before `lines`, whose callbacks are bound to it during construction; members are
    // built in this order.
    OrderEntry entry;
    RowsModelOf<Line> lines;
    // Empty until addQuoteButtons() has a form description to put the buttons in; showOrder()
    // checks for that.
    std::optional<NamedButtons<QuoteButton>> buttons;
    // Tells the next save whether to add or change a record: it becomes Change after a save that
    // stays open and Insert again after "Save As ...".
    Request current = Request::Insert;
    // The widgets may be destroyed before this state is; a QPointer then turns null instead of
    // dangling.
    QPointer<QTableView> view;
    QPointer<QLabel> charges;
    // True while a save waits, possibly in one of its dialogs.
    bool saving = false;

    bool canSave() const { return entry.canWorkOnLines(); }

    // The serial-number button follows the highlighted line.
    void showSerialButton() const {
        UpdateForm *form = UpdateForm::of(view);
        QPushButton *b = form ? form->formButton(lines.formButton(RowsModel::FirstExtra)) : nullptr;
        if (!b)
            return;
        const Line *line = lines.highlightedRow();
        // Hidden only for a highlighted line that takes no serial numbers. Without a highlighted
        // line it stays visible and shows the "none" icon.
        b->setVisible(!line || OrderEntry::offersSerials(*line));
        const bool has = line && entry.hasSerials(line->POSITION);
        b->setIcon(QApplication::style()->standardIcon(has ? QStyle::SP_DialogApplyButton
                                                           : QStyle::SP_DialogCancelButton));
        b->setProperty("hasSerials", has);
    }
    // What follows the lines and the header: the charges, the save buttons and the fields.
    void showOrder() const {
        if (charges)
            charges->setText(
                Tr::tr("Shipping / Handling / COD:") + u' ' +
                Picture::formatNumber(entry.sums().shippingHandlingCod.value(), moneyPicture));
        UpdateForm *form = UpdateForm::of(view);
        if (!form || !buttons)
            return;
        // Removing the last line disables all six at once. Details, Notes and Profit are left out
        // because they do not depend on having lines.
        for (const QuoteButton b :
             {QuoteButton::SaveAs, QuoteButton::SaveTicket, QuoteButton::SaveQuote,
              QuoteButton::SaveInvoice, QuoteButton::SaveStay, QuoteButton::SaveClose})
            if (QPushButton *pushed = form->formButton((*buttons)[b]))
                pushed->setEnabled(canSave());
        // The sums were changed directly in the buffer, so the displayed fields must be read from
        // it again.
        form->redisplay();
    }
    void refresh() { lines.refresh(); }
};

// The order read again after a print moved the thread's buffers.
void rereadOrder(ThreadContext &ctx) {
    // The key comes from ctx.OrdNum, which the save has set to the saved order, since the buffer
    // may hold another record by now.
    File<Orders> &orders = ctx.file<Orders>();
    orders.clear();
    orders.rec().OrdNum = ctx.OrdNum;
    static_cast<void>(orders.get(Orders::byOrdNum));
}

// Completed when the save wrote the order.
QCoro::Task<Response> saveWritten(ThreadContext &ctx, const QuoteState &state, OrderKind kind) {
    // The dialogs live in this coroutine until the awaited save ends. The queues are left to their
    // default, the shared ones the entry works on.
    SaveOrderWindows dialogs;
    co_return co_await SaveOrder(ctx, dialogs, kind, state.current);
}

// Runs in a fixed order: renew the sums, write, print if asked, then close or stay. Printing needs
// the order to be in the file first.
QCoro::Task<Outcome> saveOrder(ThreadContext &ctx, QuoteState &state, SaveFlags flags) {
    // A second press while the first save is still waiting does nothing, so the order is not
    // written twice.
    if (state.saving || !state.canSave())
        co_return Outcome::Stays;
    state.saving = true;
    UpdateForm *form = UpdateForm::of(state.view);
    // SaveOrder expects the company record in the thread's Defaults buffer.
    static_cast<void>(GETCOMPANYDEFAULTS(ctx, 1));
    state.entry.recompute();
    const Response saved = co_await saveWritten(ctx, state, flags.kind);
    // Reset before the answer is looked at, so that the user can try again after a cancelled save.
    state.saving = false;
    // SaveOrder has put the order back and shown any failure itself; what is left is to redraw the
    // form and keep it open.
    if (saved != Response::Completed) {
        state.refresh();
        co_return Outcome::Stays;
    }
    // Each print is followed by a reread, because recompute() below and a later save work on the
    // Orders buffer.
    if (flags.print) {
        co_await vtrr1::QUOTEPRINT(ctx);
        rereadOrder(ctx);
    }
    if (flags.ticket) {
        co_await vtrr3::QUOTEPRINTDETAIL(ctx);
        rereadOrder(ctx);
    }
    state.entry.recompute();
    // F10 ends here, as its flags ask for an invoice and a print but not for staying; F8 and F9 go
    // on below.
    if (!flags.stay)
        co_return Outcome::Completes;
    // The order now has a record, so the next save must change it; another Insert would add a
    // second order.
    state.current = Request::Change;
    // Closed by its close box from now on, the form answers that the order was saved.
    if (form)
        form->controller().complete();
    state.refresh();
    co_return Outcome::Stays;
}

QCoro::Task<Outcome> saveAs(ThreadContext &ctx, QuoteState &state) {
    if (!state.entry.canWorkOnLines())
        co_return Outcome::Stays;
    if (asked(Tr::tr("WARNING"),
              Tr::tr("Are you sure?  If you continue, this order will have a new order number.  "
                     "The old order will not be changed unless you have already saved it."),
              Message::Icon::Question, Button::Yes | Button::No, Button::No, Button::Yes)) {
        // Makes the order in memory a new one without writing it. With Insert as the current
        // request the next save adds a record, and the old order stays in the file as last saved.
        state.entry.makeNewOrderCopy(ctx);
        state.current = Request::Insert;
        state.refresh();
        state.showSerialButton();
    }
    co_return Outcome::Stays;
}

// The figures travel through globals, which ProfitMarginWindow reads, so they are computed and set
// right before it opens.
QCoro::Task<Outcome> showProfit(ThreadContext &ctx, QuoteState &state) {
    state.entry.recompute();
    Globals &glo = globals();
    glo.OrdCost = state.entry.sums().costTotal.value();
    glo.ListSubTotal = state.entry.order().LISTSUB.value();
    glo.DiscountAmt = discountAmount(state.entry.order());
    co_await ProfitMarginWindow(ctx);
    co_return Outcome::Stays;
}

bool deleteConfirmed() {
    return asked(Tr::tr("Delete Highlighted Record"), Tr::tr("Are you sure?"),
                 Message::Icon::Question, Button::Ok | Button::Cancel, Button::Cancel, Button::Ok);
}

// The order of the calls is the order in the button list: Details, then the table's own buttons,
// then the rest.
void addQuoteButtons(FormDescription &d, QuoteState &state) {
    // Turns a function taking the context and the state into a button action.
    const auto act = [&state](auto action) {
        return [&state, action](ThreadContext &c) { return action(c, state); };
    };
    // The flags are passed to saveOrder() by value, so the running coroutine has its own copy and
    // needs nothing from this lambda.
    const auto save = [&state](SaveFlags flags) {
        return [&state, flags](ThreadContext &c) { return saveOrder(c, state, flags); };
    };
    using B = QuoteButton;
    NamedButtons<B> &named = state.buttons.emplace(d.buttons);
    named.add(B::Details, {.text = Tr::tr("F2 - &Details"),
                           .key = Qt::Key_F2,
                           .action = [&state](ThreadContext &c) -> QCoro::Task<Outcome> {
                               co_await QuoteDetails(c);
                               // Rates, exemptions and charges in the header enter the totals.
                               // After Cancel the old header is back and this yields the old sums
                               // again.
                               state.entry.recompute();
                               state.refresh();
                               co_return Outcome::Stays;
                           }});
    state.lines.addButtons(d.buttons);
    named.add(B::SaveTicket, {.text = Tr::tr("F8 - Save / Print Dtl Ticket"),
                              .key = Qt::Key_F8,
                              .action = save({.ticket = true, .stay = true})});
    named.add(B::SaveQuote, {.text = Tr::tr("F9 - Save / Print Quote"),
                             .key = Qt::Key_F9,
                             .action = save({.print = true, .stay = true})});
    named.add(B::SaveInvoice, {.text = Tr::tr("F10 - Invoice / Print"),
                               .key = Qt::Key_F10,
                               .action = save({.kind = OrderKind::Invoice, .print = true})});
    named.add(B::SaveStay, {.text = Tr::tr("Save"), .action = save({.stay = true})});
    named.add(B::SaveClose, {.text = Tr::tr("&Save && Close"), .action = save({})});
    // Notes do not enter the sums, so nothing is recomputed or redrawn.
    named.add(B::Notes, {.text = Tr::tr("F4 - &Notes"),
                         .key = Qt::Key_F4,
                         .action = [](ThreadContext &c) -> QCoro::Task<Outcome> {
                             co_await QuoteComments(c);
                             co_return Outcome::Stays;
                         }});
    named.add(B::SaveAs, {.text = Tr::tr("Save As ..."), .action = act(saveAs)});
    named.add(B::Profit, {.key = Qt::Key_F6, .action = act(showProfit)});
}

// These fields merely show the buffer. The header is changed through F2 and the lines through the
// table.
void quoteFields(FormFields<Orders> &f, QuoteState &state) {
    f.row([&] {
        f.display(ORD::OrdNum, Tr::tr("Quote#"), u"n_10"_s);
        f.display(ORD::OrdDate, Tr::tr("Date:"), u"d2"_s);
        f.display(ORD::CustName, Tr::tr("Customer:"));
    });
    QTableView &view = rowsTable(f, state.lines);
    state.view = &view;
    // Return is the main key and Enter the one on the keypad; Ctrl with either saves and closes.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *saveClose = new QShortcut(QKeySequence(Qt::CTRL | key), &view);
        // Makes the keys work wherever the focus is in the window, not just in the table.
        saveClose->setContext(Qt::WindowShortcut);
        QObject::connect(saveClose, &QShortcut::activated, &view, [&view, &state] {
            if (UpdateForm *form = UpdateForm::of(&view))
                form->press((*state.buttons)[QuoteButton::SaveClose]);
        });
    }
    // The model outlives the table, so the view is the context of both connections and ends them
    // when it is destroyed.
    QObject::connect(&state.lines, &RowsModel::buttonsChanged, &view,
                     [&state] { state.showSerialButton(); });
    QObject::connect(&state.lines, &QAbstractItemModel::modelReset, &view,
                     [&state] { state.showOrder(); });
    f.row([&] {
        f.column([&] {
            f.display(ORD::LISTSUB, Tr::tr("Sub Total:"), moneyPicture);
            f.display(ORD::SALESTAX1, Tr::tr("Sales Tax 1:"), moneyPicture);
            f.display(ORD::SALESTAX2, Tr::tr("Sales Tax 2:"), moneyPicture);
        });
        f.column([&] {
            f.display(ORD::DISCOUNT, Tr::tr("Discount:"), moneyPicture);
            f.display(ORD::SURCHARGE, Tr::tr("Surcharge:"), moneyPicture);
            f.display(ORD::TOTAL, Tr::tr("Total:"), moneyPicture);
        });
    });
    // Starts empty; showOrder() writes the text, as this sum is not a field of the order.
    state.charges = &f.note({});
    // Once the window stands: the buttons by the order, the first line highlighted.
    QTimer::singleShot(0, &view, [&state] {
        // The rows must be there before one can be highlighted; -1 stands for no line.
        state.refresh();
        state.lines.highlight(state.entry.lines().isEmpty() ? -1 : 0);
        state.showSerialButton();
    });
}

// The order the request names, in the buffer and the queues; nullopt when the form goes on,
// else the answer it ends with.
QCoro::Task<std::optional<Response>> startOrder(ThreadContext &ctx, QuoteState &state,
                                                Request request) {
    OrdersRecord &ord = state.entry.order();
    switch (request) {
    case Request::Insert:
        // The header is all that needs priming, because QuoteForm1 has already emptied the queues.
        primeNewQuotation(ord, DateTime::today());
        break;
    case Request::Change: {
        ctx.OrdNum = ord.OrdNum;
        globals().PriceClass = ord.PRICECLASS.str();
        const Status loaded = LoadOrderLines(ctx, ord.OrdNum, OrderQueues::shared());
        // Opening the form without the lines would let a save write the order from incomplete
        // queues, so a failed load ends it.
        if (!loaded.ok()) {
            ctx.setLastError(loaded);
            static_cast<void>(ctx.warning(Warning::RecordRetrievalError, u"ItemsOrd"_s));
            co_return Response::Cancelled;
        }
        break;
    }
    case Request::Delete: {
        // Delete is settled here and the form never opens: refusing the question and a failed
        // delete both answer Cancelled.
        if (!deleteConfirmed())
            co_return Response::Cancelled;
        ctx.OrdNum = ord.OrdNum;
        // Each override has to be matched by one restore, so no return may come between the two.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool deleted = DeleteQuotation(ctx, ctx.OrdNum);
        QGuiApplication::restoreOverrideCursor();
        co_return deleted ? Response::Completed : Response::Cancelled;
    }
    default:
        co_return Response::Cancelled;
    }
    state.entry.recompute();
    // A new order starts with its header, then its first line.
    if (request == Request::Insert) {
        co_await QuoteDetails(ctx);
        // Without an accepted header there is no order to go on with, and nothing has been written
        // yet.
        if (ctx.response() != Response::Completed)
            co_return Response::Cancelled;
        state.entry.recompute();
        // Its outcome is not looked at: after a cancelled first line the form opens with an empty
        // table and its save buttons disabled.
        co_await state.lines.insertRow(ctx);
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<> QuoteForm1(ThreadContext &ctx) {
    // Read before the reset below, which keeps the request from reaching the windows opened from
    // here.
    const Request request = ctx.request();
    ctx.setRequest(Request::None);
    ctx.setResponse(Response::None);
    FileUse files(ctx);
    files.use<Applied>();
    files.use<Charges>();
    files.use<Customer>();
    files.use<Defaults>();
    files.use<ItemsOrd>();
    File<Orders> &orders = files.use<Orders>();
    files.use<Payments>();
    files.use<Products>();
    files.use<Salesmen>();
    files.use<Serials>();
    files.use<ShipMthd>();
    files.use<Terms>();
    const auto end = [&ctx](Response response) { ctx.setResponse(response); };
    if (!files.ok())
        co_return end(Response::Cancelled);
    // Checked before the order is touched, since no order can be saved without the company record.
    if (GETCOMPANYDEFAULTS(ctx, 1) != 0) {
        message(Tr::tr("ERROR"),
                Tr::tr("Company Defaults not set.  Please set company defaults before continuing"),
                Message::Icon::Exclamation);
        co_return end(Response::Cancelled);
    }
    Globals &glo = globals();
    // The queues are shared, so lines and serial numbers left from the previous order would
    // otherwise show up in this one.
    glo.ITEQ.clear();
    glo.SERQ.clear();
    glo.SERQ1.clear();
    // Lives in this coroutine's frame, declared before `d`, so it is still there when the
    // callbacks in the description are destroyed.
    QuoteState state(orders.rec());
    state.current = request;
    if (const std::optional<Response> ended = co_await startOrder(ctx, state, request))
        co_return end(*ended);

    auto d = FormDescription::of<Orders>(u"QuoteForm1"_s);
    d.useFiles = [](FileUse &f) -> RecordFile & { return f.use<Orders>(); };
    d.insertCaption = Tr::tr("Quotation Form");
    d.changeCaption = d.insertCaption;
    // The form neither edits nor stores the record itself; SaveOrder does the writing.
    d.viewOnly = true;
    d.allowInsert = false;
    d.allowDelete = false;
    d.cancelText = Tr::tr("Cancel");
    addQuoteButtons(d, state);
    d.setFields([&state](FormFields<Orders> &f) { quoteFields(f, state); });
    // Change also for a new quotation, because the buffer is already primed; whether the save adds
    // a record is decided by state.current.
    ctx.setRequest(Request::Change);
    // The response the form leaves in ctx is the answer to the caller.
    co_await runForm(ctx, d);
    glo.SERQ1.clear();
}

} // namespace vtrptd
