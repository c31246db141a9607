// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/framework/activebox.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/master/customers.h"
#include "vtrptd/orders/orderentry.h"
#include "vtrptd/orders/orderformparts.h"
#include "vtrptd/orders/orderwindows.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using namespace vtrgl;
using namespace vtrptd::orderforms;

namespace vtrptd {

namespace {

using Outcome = FormButton::Outcome;

// Edits the header and the notes of the order in the thread's Orders buffer. QuoteDetails opens
// the files, keeps a copy of the record, checks the customer's name, runs the form on the buffer
// itself and puts the copy back unless the form answers Completed. The form stores nothing in the
// Orders file; its result stays in the buffer for a later save. While it is open, the field
// callbacks share one OrderCustomer by reference, which remembers the last accepted customer to
// tell a real change from a retyped name.
const QString chargePicture = u"n$-13.2b"_s;
const QString ratePicture = u"n9.4~%~"_s;

// The order's customer: another one brings its price class, exemptions and rates along.
struct OrderCustomer {
    // Borrowed from the FileUse in QuoteDetails, which must stay open as long as the form runs.
    File<Customer> &customers;
    // The name last accepted; a different one makes take() copy the customer's values again.
    QString remembered;

    // Clears the buffer first so that nothing but the name takes part in the keyed read. On
    // success the callers pick the record up from customers.rec().
    bool read(const QString &name) {
        customers.clear();
        customers.rec().Name = name;
        return customers.get(Customer::byName) == Condition::Ok;
    }
    // The name as the customer file spells it, blank when the customer is gone.
    void check(OrdersRecord &ord) {
        // Set before the lookup, so it keeps the order's old name even when the customer is gone
        // and the field is blanked below.
        remembered = ord.CustName.str();
        if (ord.CustName.isBlank())
            return;
        // Active is not tested here, so an existing order of a customer made inactive since then
        // still opens with its name.
        if (read(ord.CustName.str())) {
            ord.CustName = customers.rec().Name.str();
        } else {
            customers.clear();
            ord.CustName.clear();
        }
    }
    // Answers whether the typed or picked name is accepted; false refuses it with a beep.
    bool take(UpdateForm &form) {
        auto &o = form.record<Orders>();
        if (o.CustName.isBlank())
            return true; // the entry is required
        // The read comes first because Active means something only once the record is in the
        // buffer.
        if (!read(o.CustName.str()) || customers.rec().Active != 1) {
            QApplication::beep();
            customers.clear();
            return false;
        }
        o.CustName = customers.rec().Name.str();
        // Retyping the same customer must not undo values set by hand: with "Acme" remembered,
        // "ACME" merely takes the file's spelling, while "Baker" brings in its own price class,
        // exemptions and rates.
        if (!sameTextIgnoringCase(o.CustName.str(), remembered)) {
            copyCustomerIntoOrder(customers.rec(), o);
            remembered = o.CustName.str();
            // These values changed in the buffer behind the form's back, so their fields have to
            // be drawn again.
            for (const FieldRef &field :
                 {FieldRef(ORD::PRICECLASS), FieldRef(ORD::TAX1EXEMPT), FieldRef(ORD::TAX2EXEMPT),
                  FieldRef(ORD::SLSTAXRATE1), FieldRef(ORD::SLSTAXRATE2)})
                form.redisplay(field);
        }
        return true;
    }
};

// The accept callback of the customer field keeps a reference to `customer`, which therefore has
// to outlive the form.
void headerFields(FormFields<Orders> &f, OrderCustomer &customer) {
    const auto money = [&](FieldId<Orders, Dec13_2> field, const QString &prompt,
                           const QString &picture) -> PictureEntry & {
        return f.number(field, prompt, picture);
    };
    // One row per tax: the rate is visible while the exemption flag is 0 and hidden otherwise.
    // Hiding it leaves the stored rate as it is.
    const auto rate = [&](FieldId<Orders, Byte> exempt, Byte OrdersRecord::*flag,
                          FieldId<Orders, Dec13_4> percent, const QString &prompt) {
        f.row([&] {
            // The member pointer is captured by value, since the test runs long after this helper
            // has returned.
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
                          .filtered(activeRecordsOnly<Customer>(CUS::Active)))
                .required()
                .hint(Tr::tr("Customer/Company Name"))
                .onAccept([&customer](UpdateForm &form) { return customer.take(form); });
            f.text(ORD::REFERENCE, Tr::tr("Reference:"));
            f.lookup(ORD::Salesperson, Tr::tr("Salesperson:"))
                .hint(Tr::tr("Salesperson Initials or Code"))
                .over(LookupSource::of(SP::Initials, Salesmen::byInitials, SalespeopleBrowse));
            f.lookup(ORD::TERMS, Tr::tr("Terms:"))
                .over(LookupSource::of(TER::Terms, Terms::byTerms, TermsBrowse));
            // Starts from the class copied with the customer and may be changed for this order
            // alone; it stays until another customer is accepted.
            f.choice(ORD::PRICECLASS, Tr::tr("Price Class:"),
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
}

void shipToFields(FormFields<Orders> &f) {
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
}

FormDescription detailsDescription(OrderCustomer &customer) {
    auto d = FormDescription::of<Orders>(u"QuoteDetails"_s);
    // Names the files behind the lookups and returns Orders, the file whose record the form edits.
    d.useFiles = [](FileUse &f) -> RecordFile & {
        f.use<Customer>();
        f.use<Salesmen>();
        f.use<ShipMthd>();
        f.use<Terms>();
        return f.use<Orders>();
    };
    d.changeCaption = Tr::tr("Order Details");
    // OK leaves the values in the buffer. A new quotation has no record in the file at this point;
    // SaveOrder writes it later.
    d.writesNothing = true;
    d.okText = Tr::tr("&Ok");
    // F2 opens the calendar on the order's date, or on today when the date is 0.
    d.buttons = {{.key = Qt::Key_F2, .action = [](ThreadContext &c) -> QCoro::Task<Outcome> {
                      OrdersRecord &o = c.file<Orders>().rec();
                      globals().CalendarTitle = Tr::tr("Select Order Date");
                      const Long picked =
                          co_await DATESELECT(c, o.OrdDate ? o.OrdDate : DateTime::today());
                      // A cancelled calendar leaves the order's date alone, whatever value it
                      // returned.
                      if (c.response() == Response::Completed)
                          o.OrdDate = picked;
                      co_return Outcome::Stays;
                  }}};
    d.setFields([&customer](FormFields<Orders> &f) {
        headerFields(f, customer);
        shipToFields(f);
    });
    return d;
}

} // namespace

QCoro::Task<> QuoteDetails(ThreadContext &ctx) {
    FileUse files(ctx);
    // Declared before `customer`, so the files are released after the object that refers to them.
    OrderCustomer customer{.customers = files.use<Customer>(), .remembered = {}};
    File<Orders> &orders = files.use<Orders>();
    files.use<Salesmen>();
    files.use<ShipMthd>();
    files.use<Terms>();
    // Tested once, after all files were asked for. The order is still untouched here, so nothing
    // has to be put back.
    if (!files.ok()) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    OrdersRecord &ord = orders.rec();
    // Taken before check(), so Cancel also undoes what check() did: a name blanked because its
    // customer is gone comes back.
    const OrdersRecord copy = ord;
    customer.check(ord);
    ctx.setRequest(Request::Change);
    // The description is a temporary that lives until the awaited form has ended, and so do the
    // callbacks in it.
    co_await runForm(ctx, detailsDescription(customer));
    if (ctx.response() != Response::Completed)
        ord = copy;
}

QCoro::Task<> QuoteComments(ThreadContext &ctx) {
    // Built on the first call and reused, which works because it refers to nothing belonging to
    // one call, unlike the description of the header form.
    static const FormDescription form =
        notesForm(u"QuoteComments"_s, Tr::tr("Quote Comments"), ORD::Notes,
                  Tr::tr("Order Comments to be printed on Invoices"));
    co_await editNotes(ctx, form);
}

} // namespace vtrptd
