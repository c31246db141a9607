// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/ui/calendar.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/master/customers.h"
#include "vtrgl/ui/master/products.h"
#include "vtrptd/orders/orderentry.h"
#include "vtrptd/orders/ordersave.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/orders/savedialogs.h"
#include "vtrptd/tr.h"
#include "vtrr1/reports/quoteprint.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

using Outcome = FormButton::Outcome;
using Button = Message::Button;

const QString moneyPicture = u"n$-13.2"_s;
const QString chargePicture = u"n$-13.2b"_s;
const QString ratePicture = u"n9.4~%~"_s;

// Rows a form keeps in memory, shown in its table; the form resets the model when they change.
class RowsModel : public QAbstractTableModel {
public:
    using CellText = std::function<QString(int row, int column)>;
    RowsModel(QStringList titles, std::function<int()> count, CellText text)
        : m_titles(std::move(titles))
        , m_count(std::move(count))
        , m_text(std::move(text)) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : m_count();
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_titles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_count())
            return {};
        return m_text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_titles.value(section);
        return {};
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    QStringList m_titles;
    std::function<int()> m_count;
    CellText m_text;
};

int highlightedRow(const QTableView *view) {
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

void highlight(QTableView *view, int row) {
    if (!view)
        return;
    if (row < 0 || row >= view->model()->rowCount()) {
        view->selectionModel()->clear();
        return;
    }
    view->selectRow(row);
    view->setCurrentIndex(view->model()->index(row, 0));
}

UpdateForm *formOf(const QWidget *control) {
    return UpdateForm::of(control);
}

// The lookups offer active records only.
template <class F> std::function<Filter()> activeOnly(FieldId<F, Byte> active) {
    return [active] { return Filter().where(active, Filter::Compare::Equal, 1); };
}

bool asked(const QString &caption, const QString &text, Message::Icon icon,
           Message::Buttons buttons, Button defaultButton, Button yes) {
    return message(caption, text, icon, buttons, defaultButton) == code(yes);
}

// The notes of a record its caller holds, edited in the buffer and kept there by "Close"; the
// caller's next save writes them.
template <class F, class T>
FormDescription notesForm(const QString &procedure, const QString &caption, FieldId<F, T> notes,
                          const QString &hint = {}) {
    auto d = FormDescription::of<F>(procedure);
    d.changeCaption = caption;
    d.writesNothing = true;
    d.okText = Tr::tr("Close");
    d.setFields([notes, hint](FormFields<F> &f) {
        MemoEntry &memo = f.memo(notes, {}, 8);
        if (!hint.isEmpty())
            memo.hint(hint);
    });
    return d;
}

QCoro::Task<> editNotes(ThreadContext &ctx, const FormDescription &form) {
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, form);
}

// --- The line form -----------------------------------------------------------------------

// The line as the line form edits it: a line of the order file in the thread's buffer.
OrderLineQueueEntry lineOf(const ItemsOrdRecord &record) {
    OrderLineQueueEntry line;
    LineRecordToQueue(record, line);
    return line;
}

} // namespace

QCoro::Task<> ItemOrdForm(ThreadContext &ctx, OrderLineQueueEntry &line) {
    const Request request = ctx.request();
    // Taken once: a window opened meanwhile cannot change the class this line is priced at.
    const QString priceClass = globals().PriceClass.str();
    QString pricedPartNum = line.PARTNUM.str();
    FileUse files(ctx);
    File<Defaults> &defaults = files.use<Defaults>();
    File<Products> &products = files.use<Products>();
    File<ItemsOrd> &items = files.use<ItemsOrd>();
    if (!files.ok()) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    // The company's rounding and stock policy, whoever called the form.
    static_cast<void>(GETCOMPANYDEFAULTS(ctx, 1));
    const auto readProduct = [&products](const QString &partNum) {
        products.clear();
        products.rec().PartNum = partNum;
        if (partNum.isEmpty() || products.get(Products::byPartNum) != Condition::Ok) {
            products.clear();
            return false;
        }
        return true;
    };

    OrderLineQueueEntry edited = line;
    if (request == Request::Insert) {
        edited.QTY = Decimal::fromScaled(100, 2);
        edited.PARTNUM.clear();
        products.clear();
    } else if (!edited.PARTNUM.isBlank()) {
        if (readProduct(edited.PARTNUM.str())) {
            // The line carries the product's current cost and flags; the price stays.
            edited.PARTNUM = products.rec().PartNum.str();
            pricedPartNum = edited.PARTNUM.str();
            takeProductIntoLine(edited, products.rec(), priceClass, pricedPartNum);
        } else {
            edited.PARTNUM.clear();
        }
    }
    LineQueueToRecord(edited, edited.ORDNUM, items.rec());

    const QString rounding = defaults.rec().ROUNDPC.str();
    QLabel *onHand = nullptr;
    const auto showOnHand = [&] {
        if (onHand)
            onHand->setText(Tr::tr("On Hand:") + u' ' +
                            Picture::formatNumber(products.rec().OnHand.value(), u"n-12.2"));
    };
    const auto total = [](UpdateForm &form) {
        auto &rec = form.record<ItemsOrd>();
        rec.TOTAL = extendedPrice(rec.QTY, rec.PRICE);
        form.redisplay(ITE::TOTAL);
        return true;
    };
    const auto takeProduct = [&](UpdateForm &form) {
        auto &rec = form.record<ItemsOrd>();
        if (rec.PartNum.isBlank())
            return true; // OK refuses it
        if (!readProduct(rec.PartNum.str()) || products.rec().Active != 1) {
            QApplication::beep();
            products.clear();
            showOnHand();
            return false;
        }
        OrderLineQueueEntry taken = lineOf(rec);
        taken.PARTNUM = products.rec().PartNum.str();
        const Decimal price = taken.PRICE.value();
        takeProductIntoLine(taken, products.rec(), priceClass, pricedPartNum);
        LineQueueToRecord(taken, rec.OrdNum, rec);
        // Only what the product changed: the other entries may hold text not taken yet.
        for (const FieldRef &field : {FieldRef(ITE::PartNum), FieldRef(ITE::DESCRIPTION),
                                      FieldRef(ITE::Group), FieldRef(ITE::SALESTAXABLE1),
                                      FieldRef(ITE::SALESTAXABLE2), FieldRef(ITE::TRACKSERIAL)})
            form.redisplay(field);
        if (taken.PRICE.value() != price)
            form.redisplay(ITE::PRICE);
        total(form);
        showOnHand();
        return true;
    };
    // Ctrl+1 .. Ctrl+8 only while the product in the buffer is the line's.
    const auto priceKey = [&](QWidget *anchor, int key, std::function<Decimal()> price) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(key)), anchor);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, anchor, [anchor, price, &products] {
            UpdateForm *form = formOf(anchor);
            if (!form)
                return;
            auto &rec = form->record<ItemsOrd>();
            if (rec.PartNum.isBlank() || products.rec().PartNum.isBlank() ||
                !sameTextIgnoringCase(rec.PartNum.str(), products.rec().PartNum.str()))
                return;
            rec.PRICE = price();
            rec.TOTAL = extendedPrice(rec.QTY, rec.PRICE);
            form->redisplay();
        });
    };

    auto d = FormDescription::of<ItemsOrd>(u"ItemOrdForm"_s);
    d.useFiles = [](FileUse &f) -> RecordFile & {
        f.use<Defaults>();
        f.use<Products>();
        return f.use<ItemsOrd>();
    };
    d.insertCaption = Tr::tr("Order Item");
    d.changeCaption = d.insertCaption;
    d.writesNothing = true;
    d.allowDelete = false;
    d.buttons = {{.text = Tr::tr("F4 - &Notes"),
                  .key = Qt::Key_F4,
                  .action = [](ThreadContext &c) -> QCoro::Task<Outcome> {
                      co_await ItemComments(c);
                      co_return Outcome::Stays;
                  }}};
    // The warnings never refuse the line: No accepts it as it is.
    d.finalCheck = [&](const void *record) -> FieldRef {
        const auto &rec = *static_cast<const ItemsOrdRecord *>(record);
        const OrderLineQueueEntry checked = lineOf(rec);
        if (lineHasNoPrice(checked)) {
            QApplication::beep();
            if (asked(Tr::tr("WARNING:  No Price"),
                      Tr::tr("Price for each item is 0.00.  Do you want to change the price?"),
                      Message::Icon::Question, Button::Yes | Button::No, Button::Yes, Button::Yes))
                return ITE::PRICE;
        }
        if (readProduct(rec.PartNum.str()) &&
            lineExceedsStock(defaults.rec().LOWINVENTORY.str(), products.rec(), checked) &&
            asked(Tr::tr("WARNING:  Low Inventory"),
                  Tr::tr("Not Enough Product on hand to fill this order.  Do you want to change "
                         "qty ordered?"),
                  Message::Icon::Question, Button::Yes | Button::No, Button::No, Button::Yes))
            return ITE::QTY;
        if (rec.PartNum.isBlank())
            return ITE::PartNum;
        return {};
    };
    d.setFields([&](FormFields<ItemsOrd> &f) {
        f.lookup(ITE::PartNum, Tr::tr("Part#:"))
            .over(LookupSource::of(PRD::PartNum, Products::byPartNum, ProductBrowse)
                      .filtered(activeOnly<Products>(PRD::Active)))
            .onAccept(takeProduct);
        f.display(ITE::DESCRIPTION, Tr::tr("Description:"));
        f.display(ITE::Group, Tr::tr("Group:"));
        f.row([&] {
            f.check(ITE::SALESTAXABLE1, Tr::tr("Sales Taxable 1"));
            f.check(ITE::SALESTAXABLE2, Tr::tr("Sales Taxable 2"));
        });
        f.display(ITE::TRACKSERIAL, Tr::tr("Track Serial:"));
        f.number(ITE::QTY, Tr::tr("Qty:"), u"n-9.2"_s)
            .hint(Tr::tr("Part Quantity Sold"))
            .onAccept(total);
        f.number(ITE::PRICE, Tr::tr("X Price Ea.:"), pricePicture(rounding, false))
            .hint(Tr::tr("Part Price Ea"))
            .onAccept(total);
        f.note(Tr::tr("(Ctrl+1 - Ctrl+6 to set price to price class 1-6)"));
        f.note(Tr::tr("(Ctrl+7 to set price to Cost)"));
        f.note(Tr::tr("(Ctrl+8 to set price to Retail)"));
        onHand = &f.note({});
        showOnHand();
        for (int k = 1; k <= priceClassCount; ++k)
            priceKey(onHand, Qt::Key_0 + k,
                     [&products, k] { return classPriceField(products.rec(), k).value(); });
        priceKey(onHand, Qt::Key_7, [&products] { return products.rec().COST.value(); });
        priceKey(onHand, Qt::Key_8, [&products] { return products.rec().MSRP.value(); });
        f.display(ITE::TOTAL, Tr::tr("=  Total:"), moneyPicture);
    });
    co_await runForm(ctx, d);
    if (ctx.response() != Response::Completed)
        co_return;
    OrderLineQueueEntry taken = lineOf(items.rec());
    taken.POSITION = line.POSITION;
    taken.MARK = line.MARK;
    taken.DELETED = line.DELETED;
    line = taken;
}

QCoro::Task<> ItemComments(ThreadContext &ctx) {
    static const FormDescription form =
        notesForm(u"ItemComments"_s, Tr::tr("Item Comments"), ITE::Comments);
    co_await editNotes(ctx, form);
}

// --- The header ----------------------------------------------------------------------------

QCoro::Task<> QuoteDetails(ThreadContext &ctx) {
    FileUse files(ctx);
    File<Customer> &customers = files.use<Customer>();
    File<Orders> &orders = files.use<Orders>();
    files.use<Salesmen>();
    files.use<ShipMthd>();
    files.use<Terms>();
    if (!files.ok()) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    OrdersRecord &ord = orders.rec();
    const OrdersRecord copy = ord;
    QString remembered = ord.CustName.str();
    const auto readCustomer = [&customers](const QString &name) {
        customers.clear();
        customers.rec().Name = name;
        return customers.get(Customer::byName) == Condition::Ok;
    };
    if (!ord.CustName.isBlank()) {
        if (readCustomer(ord.CustName.str())) {
            ord.CustName = customers.rec().Name.str();
        } else {
            customers.clear();
            ord.CustName.clear();
        }
    }

    const auto takeCustomer = [&](UpdateForm &form) {
        auto &o = form.record<Orders>();
        if (o.CustName.isBlank())
            return true; // the entry is required
        if (!readCustomer(o.CustName.str()) || customers.rec().Active != 1) {
            QApplication::beep();
            customers.clear();
            return false;
        }
        o.CustName = customers.rec().Name.str();
        if (!sameTextIgnoringCase(o.CustName.str(), remembered)) {
            copyCustomerIntoOrder(customers.rec(), o);
            remembered = o.CustName.str();
            for (const FieldRef &field :
                 {FieldRef(ORD::PRICECLASS), FieldRef(ORD::TAX1EXEMPT), FieldRef(ORD::TAX2EXEMPT),
                  FieldRef(ORD::SLSTAXRATE1), FieldRef(ORD::SLSTAXRATE2)})
                form.redisplay(field);
        }
        return true;
    };
    auto d = FormDescription::of<Orders>(u"QuoteDetails"_s);
    d.useFiles = [](FileUse &f) -> RecordFile & {
        f.use<Customer>();
        f.use<Salesmen>();
        f.use<ShipMthd>();
        f.use<Terms>();
        return f.use<Orders>();
    };
    d.changeCaption = Tr::tr("Order Details");
    d.writesNothing = true;
    d.okText = Tr::tr("&Ok");
    d.buttons = {{.key = Qt::Key_F2, .action = [](ThreadContext &c) -> QCoro::Task<Outcome> {
                      OrdersRecord &o = c.file<Orders>().rec();
                      globals().CalendarTitle = Tr::tr("Select Order Date");
                      const Long picked =
                          co_await DATESELECT(c, o.OrdDate ? o.OrdDate : DateTime::today());
                      if (c.response() == Response::Completed)
                          o.OrdDate = picked;
                      co_return Outcome::Stays;
                  }}};
    d.setFields([&](FormFields<Orders> &f) {
        const auto money = [&](FieldId<Orders, Dec13_2> field, const QString &prompt,
                               const QString &picture) -> PictureEntry & {
            return f.number(field, prompt, picture);
        };
        const auto rate = [&](FieldId<Orders, Byte> exempt, Byte OrdersRecord::*flag,
                              FieldId<Orders, Dec13_4> percent, const QString &prompt) {
            f.row([&] {
                f.display(percent, {}, ratePicture).shownWhen([flag](UpdateForm &form) {
                    return form.record<Orders>().*flag == 0;
                });
                f.check(exempt, prompt);
            });
        };
        f.row([&] {
            f.column([&] {
                f.date(ORD::OrdDate, Tr::tr("Date:"))
                    .hint(Tr::tr("MMDDYY (use 0x for year 2000 and above)"));
                f.lookup(ORD::CustName, Tr::tr("Customer:"))
                    .over(LookupSource::of(CUS::Name, Customer::byName, CustomerBrowse)
                              .filtered(activeOnly<Customer>(CUS::Active)))
                    .required()
                    .hint(Tr::tr("Customer/Company Name"))
                    .onAccept(takeCustomer);
                f.text(ORD::REFERENCE, Tr::tr("Reference:"));
                f.lookup(ORD::Salesperson, Tr::tr("Salesperson:"))
                    .hint(Tr::tr("Salesperson Initials or Code"))
                    .over(LookupSource::of(SP::Initials, Salesmen::byInitials, SalespeopleBrowse));
                f.lookup(ORD::TERMS, Tr::tr("Terms:"))
                    .over(LookupSource::of(TER::Terms, Terms::byTerms, TermsBrowse));
                f.choice(
                     ORD::PRICECLASS, Tr::tr("Price Class:"),
                     QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"C"_s, u"R"_s})
                    .hint(Tr::tr("Price Class to be invoiced at"));
                f.text(ORD::PONUM, Tr::tr("PO#:"));
                f.lookup(ORD::SHIPVIA, Tr::tr("Ship Via:"))
                    .over(LookupSource::of(SHM::ShipVia, ShipMthd::byShipVia, BrowseShipVia));
                rate(ORD::TAX1EXEMPT, &OrdersRecord::TAX1EXEMPT, ORD::SLSTAXRATE1,
                     Tr::tr("Tax 1 Exempt"));
                rate(ORD::TAX2EXEMPT, &OrdersRecord::TAX2EXEMPT, ORD::SLSTAXRATE2,
                     Tr::tr("Tax 2 Exempt"));
            });
            f.column([&] {
                money(ORD::DOWNPAYMENT, Tr::tr("Down Payment:"), chargePicture)
                    .hint(Tr::tr("Payment at Invoice Time"));
                money(ORD::HANDLING, Tr::tr("Handling:"), chargePicture);
                money(ORD::SHIPPING, Tr::tr("Shipping:"), chargePicture);
                money(ORD::COD, Tr::tr("COD:"), chargePicture);
                money(ORD::DISCOUNTPCT, Tr::tr("Discount%:"), u"n7.2b"_s);
                money(ORD::SURCHARGEPCT, Tr::tr("Surcharge%:"), u"n7.2b"_s);
            });
        });
        f.group(Tr::tr("&Ship To"), [&] {
            f.note(Tr::tr("Only put Ship To information if different from customer "
                          "information.  These fields will override the customer fields."));
            // Two columns side by side keep the window low enough for the workspace.
            f.row([&] {
                f.column([&] {
                    f.text(ORD::ST_NAME, Tr::tr("Name:"));
                    f.text(ORD::ST_ADD1, Tr::tr("Add 1:"));
                    f.text(ORD::ST_ADD2, {});
                });
                f.column([&] {
                    f.row([&] {
                        f.text(ORD::ST_CITY, Tr::tr("City:"));
                        f.text(ORD::ST_STATE, Tr::tr("ST:"));
                        f.text(ORD::ST_ZIP, Tr::tr("Zip:"));
                    });
                    f.text(ORD::ST_ATTN, Tr::tr("ATTN:")).hint(Tr::tr("Ship To Attention"));
                    f.text(ORD::ST_PHONE, Tr::tr("Phone:"));
                });
            });
        });
    });
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, d);
    if (ctx.response() != Response::Completed)
        ord = copy;
}

QCoro::Task<> QuoteComments(ThreadContext &ctx) {
    static const FormDescription form =
        notesForm(u"QuoteComments"_s, Tr::tr("Quote Comments"), ORD::Notes,
                  Tr::tr("Order Comments to be printed on Invoices"));
    co_await editNotes(ctx, form);
}

// --- Serial numbers --------------------------------------------------------------------------

QCoro::Task<> SerialNumberForm(ThreadContext &ctx, LineSerialQueueEntry &serial) {
    FileUse files(ctx);
    File<Serials> &serials = files.use<Serials>();
    if (!files.ok()) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    serials.clear();
    serials.rec().SerialNumber = serial.SERIALNUMBER.str();
    static const FormDescription form = [] {
        auto d = FormDescription::of<Serials>(u"SerialNumberForm"_s);
        d.insertCaption = Tr::tr("Serial Number Form");
        d.changeCaption = d.insertCaption;
        d.writesNothing = true;
        d.allowDelete = false;
        d.okText = Tr::tr("&Save");
        d.setFields([](FormFields<Serials> &f) {
            f.note(Tr::tr("Part#:") + u' ' + globals().PartNum.str());
            f.text(SER::SerialNumber, Tr::tr("Serial#:"));
        });
        return d;
    }();
    co_await runForm(ctx, form);
    if (ctx.response() == Response::Completed)
        serial.SERIALNUMBER = serials.rec().SerialNumber.str();
}

QCoro::Task<> QuoteSerialList(ThreadContext &ctx) {
    QList<LineSerialQueueEntry> &numbers = globals().SERQ1;
    const auto sortNumbers = [&numbers] {
        std::stable_sort(numbers.begin(), numbers.end(), [](const auto &a, const auto &b) {
            return compareIgnoringCase(a.SERIALNUMBER.str(), b.SERIALNUMBER.str()) < 0;
        });
    };
    RowsModel model(
        {Tr::tr("Serial Numbers")}, [&numbers] { return int(numbers.size()); },
        [&numbers](int row, int) { return numbers.at(row).SERIALNUMBER.str(); });
    QPointer<QTableView> view;
    const auto rowOf = [&numbers](const QString &serial) {
        for (int row = 0; row < numbers.size(); ++row)
            if (numbers.at(row).SERIALNUMBER.str() == serial)
                return row;
        return -1;
    };
    const auto edit = [&](ThreadContext &c, Request request) -> QCoro::Task<Outcome> {
        const int row = highlightedRow(view);
        if (request == Request::Change && row < 0)
            co_return Outcome::Stays;
        LineSerialQueueEntry serial =
            request == Request::Change ? numbers.at(row) : LineSerialQueueEntry{};
        c.setRequest(request);
        co_await SerialNumberForm(c, serial);
        if (c.response() == Response::Completed) {
            if (request == Request::Change && row < numbers.size())
                numbers[row] = serial;
            else
                numbers.append(serial);
            sortNumbers();
            model.reset();
            highlight(view, rowOf(serial.SERIALNUMBER.str()));
        } else {
            highlight(view, row);
        }
        co_return Outcome::Stays;
    };
    const auto remove = [&](ThreadContext &) -> QCoro::Task<Outcome> {
        const int row = highlightedRow(view);
        if (row < 0 || row >= numbers.size())
            co_return Outcome::Stays;
        if (asked(Tr::tr("Delete Serial Number"), Tr::tr("Delete Highlighted Serial Number?"),
                  Message::Icon::Question, Button::Ok | Button::Cancel, Button::Cancel,
                  Button::Ok)) {
            numbers.removeAt(row);
            model.reset();
            highlight(view, row - 1);
        }
        co_return Outcome::Stays;
    };

    auto d = FormDescription::of<Orders>(u"QuoteSerialList"_s);
    d.changeCaption = Tr::tr("Serial Numbers");
    d.viewOnly = true;
    d.allowInsert = false;
    d.allowDelete = false;
    d.cancelText = Tr::tr("Cancel");
    d.buttons = {{.text = Tr::tr("&Insert"),
                  .key = Qt::Key_Insert,
                  .action = [&](ThreadContext &c) { return edit(c, Request::Insert); }},
                 {.text = Tr::tr("&Change"),
                  .action = [&](ThreadContext &c) { return edit(c, Request::Change); }},
                 {.text = Tr::tr("&Delete"), .key = Qt::Key_Delete, .action = remove},
                 {.text = Tr::tr("&Save"), .action = [](ThreadContext &) -> QCoro::Task<Outcome> {
                      co_return Outcome::Completes;
                  }}};
    d.setFields([&](FormFields<Orders> &f) {
        f.note(Tr::tr("Part#:") + u' ' + globals().PartNum.str());
        view = &f.table(model);
    });
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, d);
}

// --- The order entry form ----------------------------------------------------------------------

namespace {

// The buttons of the form, by their place in its description.
enum QuoteButton {
    Details,
    InsertLine,
    ChangeLine,
    DeleteLine,
    SerialNumbers,
    SaveTicket,
    SaveQuote,
    SaveInvoice,
    SaveStay,
    SaveClose,
    Notes,
    SaveAs,
    Profit
};

struct SaveFlags {
    bool invoice = false;
    bool print = false;
    bool stay = false;
};

// What the form keeps beside the Orders buffer and the shared queues.
struct QuoteState {
    explicit QuoteState(OrdersRecord &order)
        : entry(order, OrderQueues::shared()) {}
    OrderEntry entry;
    Request current = Request::Insert;
    QPointer<QTableView> view;
    QPointer<QLabel> charges;
    std::unique_ptr<RowsModel> model;
    bool saving = false;

    int row() const { return highlightedRow(view); }
    const OrderLineQueueEntry *highlighted() const {
        const int r = row();
        return r >= 0 && r < entry.lines().size() ? &entry.lines().at(r) : nullptr;
    }
    bool canSave() const { return entry.canWorkOnLines(); }

    // The serial-number button follows the highlighted line.
    void showSerialButton() const {
        UpdateForm *form = formOf(view);
        QPushButton *b = form ? form->formButton(SerialNumbers) : nullptr;
        if (!b)
            return;
        const OrderLineQueueEntry *line = highlighted();
        b->setVisible(!line || OrderEntry::offersSerials(*line));
        const bool has = line && entry.hasSerials(line->POSITION);
        b->setIcon(QApplication::style()->standardIcon(has ? QStyle::SP_DialogApplyButton
                                                           : QStyle::SP_DialogCancelButton));
        b->setProperty("hasSerials", has);
    }
    void refresh() const {
        if (model)
            model->reset();
        if (charges)
            charges->setText(
                Tr::tr("Shipping / Handling / COD:") + u' ' +
                Picture::formatNumber(entry.sums().shippingHandlingCod.value(), moneyPicture));
        UpdateForm *form = formOf(view);
        if (!form)
            return;
        const auto enable = [form](int index, bool on) {
            if (QPushButton *b = form->formButton(index))
                b->setEnabled(on);
        };
        enable(InsertLine, entry.hasCustomer());
        for (const int i : {ChangeLine, DeleteLine, SerialNumbers, SaveAs})
            enable(i, entry.canWorkOnLines());
        for (const int i : {SaveTicket, SaveQuote, SaveInvoice, SaveStay, SaveClose})
            enable(i, canSave());
        form->redisplay();
    }
};

QCoro::Task<> addLine(ThreadContext &ctx, QuoteState &state) {
    if (!state.entry.hasCustomer())
        co_return;
    const int remembered = state.row();
    OrderLineQueueEntry line;
    ctx.setRequest(Request::Insert);
    globals().PriceClass = state.entry.order().PRICECLASS.str();
    co_await ItemOrdForm(ctx, line);
    if (ctx.response() == Response::Completed) {
        state.entry.addLine(line);
        state.refresh();
        highlight(state.view, int(state.entry.lines().size()) - 1);
    } else {
        state.refresh();
        highlight(state.view, remembered);
    }
}

QCoro::Task<Outcome> changeLine(ThreadContext &ctx, QuoteState &state) {
    const int row = state.row();
    if (!state.entry.canWorkOnLines() || !state.highlighted())
        co_return Outcome::Stays;
    OrderLineQueueEntry line = *state.highlighted();
    ctx.setRequest(Request::Change);
    globals().PriceClass = state.entry.order().PRICECLASS.str();
    co_await ItemOrdForm(ctx, line);
    if (ctx.response() == Response::Completed)
        state.entry.replaceLine(line);
    state.refresh();
    highlight(state.view, row);
    co_return Outcome::Stays;
}

QCoro::Task<Outcome> deleteLine(ThreadContext &, QuoteState &state) {
    const OrderLineQueueEntry *line = state.highlighted();
    if (!state.entry.canWorkOnLines() || !line)
        co_return Outcome::Stays;
    if (asked(Tr::tr("Delete Line ITem"),
              Tr::tr("Highlighted Line Item will be deleted.  Do you wish to continue?"),
              Message::Icon::Exclamation, Button::Ok | Button::Cancel, Button::Cancel,
              Button::Ok)) {
        const int next = state.entry.removeLine(line->POSITION);
        state.refresh();
        highlight(state.view, next);
    }
    co_return Outcome::Stays;
}

QCoro::Task<Outcome> editSerials(ThreadContext &ctx, QuoteState &state) {
    const OrderLineQueueEntry *line = state.highlighted();
    if (!state.entry.canWorkOnLines() || !line || !OrderEntry::offersSerials(*line))
        co_return Outcome::Stays;
    const int row = state.row();
    const Long position = line->POSITION;
    Long iteNum = 0;
    Globals &glo = globals();
    glo.SERQ1 = state.entry.serialsOf(position, iteNum);
    glo.PartNum = line->PARTNUM.str();
    co_await QuoteSerialList(ctx);
    if (ctx.response() == Response::Completed)
        state.entry.setSerials(position, glo.SERQ1, iteNum);
    glo.SERQ1.clear();
    state.refresh();
    highlight(state.view, row);
    co_return Outcome::Stays;
}

// The order read again after a print moved the thread's buffers.
void rereadOrder(ThreadContext &ctx) {
    File<Orders> &orders = ctx.file<Orders>();
    orders.clear();
    orders.rec().OrdNum = ctx.OrdNum;
    static_cast<void>(orders.get(Orders::byOrdNum));
}

QCoro::Task<Outcome> saveOrder(ThreadContext &ctx, QuoteState &state, SaveFlags flags) {
    if (state.saving || !state.canSave())
        co_return Outcome::Stays;
    state.saving = true;
    UpdateForm *form = formOf(state.view);
    static_cast<void>(GETCOMPANYDEFAULTS(ctx, 1));
    state.entry.recompute();
    SaveOrderWindows dialogs;
    const OrderKind kind = flags.invoice ? OrderKind::Invoice : OrderKind::Quotation;
    const Response saved = co_await SaveOrder(ctx, dialogs, kind, state.current);
    state.saving = false;
    if (saved != Response::Completed) {
        state.refresh();
        co_return Outcome::Stays;
    }
    if (flags.print) {
        co_await vtrr1::QUOTEPRINT(ctx);
        rereadOrder(ctx);
    }
    state.entry.recompute();
    if (!flags.stay)
        co_return Outcome::Completes;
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
        state.entry.makeNewOrderCopy(ctx);
        state.current = Request::Insert;
        state.refresh();
        state.showSerialButton();
    }
    co_return Outcome::Stays;
}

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

} // namespace

QCoro::Task<> QuoteForm1(ThreadContext &ctx) {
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
    if (GETCOMPANYDEFAULTS(ctx, 1) != 0) {
        message(Tr::tr("ERROR"),
                Tr::tr("Company Defaults not set.  Please set company defaults before continuing"),
                Message::Icon::Exclamation);
        co_return end(Response::Cancelled);
    }
    Globals &glo = globals();
    glo.ITEQ.clear();
    glo.SERQ.clear();
    glo.SERQ1.clear();
    OrdersRecord &ord = orders.rec();
    QuoteState state(ord);
    state.current = request;
    switch (request) {
    case Request::Insert:
        primeNewQuotation(ord, DateTime::today());
        break;
    case Request::Change: {
        ctx.OrdNum = ord.OrdNum;
        glo.PriceClass = ord.PRICECLASS.str();
        const Status loaded = LoadOrderLines(ctx, ord.OrdNum, OrderQueues::shared());
        if (!loaded.ok()) {
            ctx.setLastError(loaded);
            static_cast<void>(ctx.warning(Warning::RecordRetrievalError, u"ItemsOrd"_s));
            co_return end(Response::Cancelled);
        }
        break;
    }
    case Request::Delete: {
        if (!deleteConfirmed())
            co_return end(Response::Cancelled);
        ctx.OrdNum = ord.OrdNum;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool deleted = DeleteQuotation(ctx, ctx.OrdNum);
        QGuiApplication::restoreOverrideCursor();
        co_return end(deleted ? Response::Completed : Response::Cancelled);
    }
    default:
        co_return end(Response::Cancelled);
    }
    state.entry.recompute();

    // A new order starts with its header, then its first line.
    if (request == Request::Insert) {
        co_await QuoteDetails(ctx);
        if (ctx.response() != Response::Completed)
            co_return end(Response::Cancelled);
        state.entry.recompute();
        co_await addLine(ctx, state);
    }

    const auto lineText = [&state](int row, int column) -> QString {
        const OrderLineQueueEntry &l = state.entry.lines().at(row);
        switch (column) {
        case 0:
            return l.PARTNUM.str();
        case 1:
            return l.DESCRIPTION.str();
        case 2:
            return Picture::formatNumber(l.QTY.value(), u"n-9.2").trimmed();
        case 3:
            return Picture::formatNumber(l.PRICE.value(), u"n$-13.4").trimmed();
        default:
            return Picture::formatNumber(l.TOTAL.value(), moneyPicture).trimmed();
        }
    };
    state.model = std::make_unique<RowsModel>(
        QStringList{Tr::tr("Part#"), Tr::tr("Description"), Tr::tr("Qty"), Tr::tr("Price Ea."),
                    Tr::tr("Total")},
        [&state] { return int(state.entry.lines().size()); }, lineText);

    const auto act = [&state](auto action) {
        return [&state, action](ThreadContext &c) { return action(c, state); };
    };
    const auto save = [&state](SaveFlags flags) {
        return [&state, flags](ThreadContext &c) { return saveOrder(c, state, flags); };
    };
    auto d = FormDescription::of<Orders>(u"QuoteForm1"_s);
    d.useFiles = [](FileUse &f) -> RecordFile & { return f.use<Orders>(); };
    d.insertCaption = Tr::tr("Quotation Form");
    d.changeCaption = d.insertCaption;
    d.viewOnly = true;
    d.allowInsert = false;
    d.allowDelete = false;
    d.cancelText = Tr::tr("Cancel");
    d.buttons = {
        {.text = Tr::tr("F2 - &Details"),
         .key = Qt::Key_F2,
         .action = [&state](ThreadContext &c) -> QCoro::Task<Outcome> {
             co_await QuoteDetails(c);
             state.entry.recompute();
             state.refresh();
             co_return Outcome::Stays;
         }},
        {.text = Tr::tr("&Insert"),
         .key = Qt::Key_Insert,
         .action = [&state](ThreadContext &c) -> QCoro::Task<Outcome> {
             co_await addLine(c, state);
             co_return Outcome::Stays;
         }},
        {.text = Tr::tr("&Change"), .action = act(changeLine)},
        {.text = Tr::tr("&Delete"), .key = Qt::Key_Delete, .action = act(deleteLine)},
        {.text = Tr::tr("F7 - Serial Numbers"), .key = Qt::Key_F7, .action = act(editSerials)},
        // Shown disabled: the detailed ticket is the build-ticket report's, which is not built.
        {.text = Tr::tr("F8 - Save / Print Dtl Ticket")},
        {.text = Tr::tr("F9 - Save / Print Quote"),
         .key = Qt::Key_F9,
         .action = save({.print = true, .stay = true})},
        {.text = Tr::tr("F10 - Invoice / Print"),
         .key = Qt::Key_F10,
         .action = save({.invoice = true, .print = true})},
        {.text = Tr::tr("Save"), .action = save({.stay = true})},
        {.text = Tr::tr("&Save && Close"), .action = save({})},
        {.text = Tr::tr("F4 - &Notes"),
         .key = Qt::Key_F4,
         .action = [](ThreadContext &c) -> QCoro::Task<Outcome> {
             co_await QuoteComments(c);
             co_return Outcome::Stays;
         }},
        {.text = Tr::tr("Save As ..."), .action = act(saveAs)},
        {.key = Qt::Key_F6, .action = act(showProfit)}};
    d.setFields([&state](FormFields<Orders> &f) {
        f.row([&] {
            f.display(ORD::OrdNum, Tr::tr("Quote#"), u"n_10"_s);
            f.display(ORD::OrdDate, Tr::tr("Date:"), u"d2"_s);
            f.display(ORD::CustName, Tr::tr("Customer:"));
        });
        QTableView &view = f.table(*state.model);
        state.view = &view;
        QObject::connect(&view, &QAbstractItemView::activated, &view, [&view] {
            if (UpdateForm *form = formOf(&view))
                form->press(ChangeLine);
        });
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto *saveClose = new QShortcut(QKeySequence(Qt::CTRL | key), &view);
            saveClose->setContext(Qt::WindowShortcut);
            QObject::connect(saveClose, &QShortcut::activated, &view, [&view] {
                if (UpdateForm *form = formOf(&view))
                    form->press(SaveClose);
            });
        }
        QObject::connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, &view,
                         [&state] { state.showSerialButton(); });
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
        state.charges = &f.note({});
        // Once the window stands: the buttons by the order, the first line highlighted.
        QTimer::singleShot(0, &view, [&state] {
            state.refresh();
            highlight(state.view, state.entry.lines().isEmpty() ? -1 : 0);
            state.showSerialButton();
        });
    });
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, d);
    glo.SERQ1.clear();
}

} // namespace vtrptd
