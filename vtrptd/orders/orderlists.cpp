// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/fieldtext.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/orders/serialsearch.h"
#include "vtrptd/tr.h"

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

// The copy button of both lists: the highlighted order is the pattern of the new quotation.
QCoro::Task<> copyHighlighted(ThreadContext &ctx) {
    ctx.OrdNum = ctx.file<Orders>().rec().OrdNum;
    co_await CopyOrder(ctx);
}

// The twins over Orders: the orders of one status by customer name and by number. The
// description reads the thread's buffer, so it lives in the list procedure's frame.
ListDescription orderList(ThreadContext &ctx, const QString &procedure, const char *status) {
    const bool invoices = status == std::string_view("I");
    auto d = ListDescription::of<Orders>(procedure);
    const auto filter = [status] {
        return Filter().where(ORD::Status, Filter::Compare::Equal, QString::fromLatin1(status));
    };
    // The keys begin with the status: a located value starts in the list's own range.
    const auto prime = [&ctx, status] { ctx.file<Orders>().rec().Status = status; };
    constexpr auto incremental = LocatorKind::Incremental;
    const auto numbers = invoices ? Orders::byStatInvNum : Orders::byStatOrdNum;
    d.setSortOrders({ListSortOrderOf<Orders>{.tab = Tr::tr("by Customer &Name"),
                                             .key = Orders::byStatCustName,
                                             .locator = incremental}
                         .filtered(filter)
                         .primed(prime),
                     ListSortOrderOf<Orders>{.tab = invoices ? Tr::tr("by &Invoice Number")
                                                             : Tr::tr("by &Quote Number"),
                                             .key = numbers,
                                             .locator = incremental}
                         .filtered(filter)
                         .primed(prime)});
    d.setColumns(
        {{.title = invoices ? Tr::tr("Invoice#") : Tr::tr("Quote#"),
          .field = invoices ? FieldOf<Orders>(ORD::InvoiceNum) : FieldOf<Orders>(ORD::OrdNum),
          .width = 10,
          .picture = u"n_10"_s},
         {.title = Tr::tr("Date"), .field = ORD::OrdDate, .width = 10, .picture = u"d2"_s},
         {.title = Tr::tr("Customer Name"), .field = ORD::CustName, .width = 35},
         {.title = Tr::tr("Reference"), .field = ORD::REFERENCE, .width = 30},
         {.title = Tr::tr("Total"), .field = ORD::TOTAL, .width = 13, .picture = u"n$-13.2"_s}});
    d.setCarried({ORD::OrdNum, ORD::Status});
    d.primeInsert = prime;
    return d;
}

// A column of a record the row test read alongside the list's own serial number.
template <class F, class T>
ListColumnOf<Serials> joinedColumn(ThreadContext &ctx, const QString &title, FieldId<F, T> field,
                                   int width, const QString &picture = {}) {
    return {.title = title,
            .width = width,
            .picture = picture,
            .compute = [&ctx, field, picture](const SerialsRecord &) {
                return fieldText(F::def(), field.index, &ctx.file<F>().rec(), picture);
            }};
}

} // namespace

QCoro::Task<> InvoiceBrowse(ThreadContext &ctx) {
    using B = ListDescription::Button;
    ListDescription d = orderList(ctx, InvoiceBrowseLauncher.procedureName(), "I");
    d.title = Tr::tr("Invoices");
    d.singleInstance = InvoiceBrowseLauncher.singleInstanceName();
    // Invoices are made by saving quotations and leave by conversion: nothing is added or
    // deleted here.
    d.hiddenButtons = {B::Insert, B::Delete};
    d.updatesInMenu = false;
    d.changeText = Tr::tr("&View");
    d.form = InvoiceForm1;
    d.buttons = {{.text = Tr::tr("F4 - Copy I&nvoice"),
                  .key = Qt::Key_F4,
                  .action = copyHighlighted,
                  .needsRow = true},
                 {.text = Tr::tr("&Find Invoice by Serial Number"), .action = InvoiceSerialBrowse}};
    co_await runList(ctx, d);
}

QCoro::Task<> QuoteBrowse(ThreadContext &ctx) {
    ListDescription d = orderList(ctx, QuoteBrowseLauncher.procedureName(), "Q");
    d.title = Tr::tr("Quotations");
    d.singleInstance = QuoteBrowseLauncher.singleInstanceName();
    d.form = QuoteForm1;
    d.buttons = {{.text = Tr::tr("F4 - Copy Q&uote"), .action = copyHighlighted, .needsRow = true}};
    co_await runList(ctx, d);
}

QCoro::Task<> InvoiceSerialBrowse(ThreadContext &ctx) {
    using B = ListDescription::Button;
    auto d = ListDescription::of<Serials>(u"InvoiceSerialBrowse"_s);
    d.file = [](FileUse &files) -> RecordFile & {
        files.use<ItemsOrd>();
        files.use<Orders>();
        return files.use<Serials>();
    };
    d.title = Tr::tr("Invoice Search by Serial Number");
    // The locator types the serial number and starts at its first line.
    d.setSortOrders({ListSortOrderOf<Serials>{.key = Serials::bySerialIte,
                                              .locator = LocatorKind::Incremental,
                                              .thumbStops = false,
                                              .orderField = SER::SerialNumber}
                         .primed([&ctx] { ctx.file<Serials>().rec().IteNum = 0; })});
    d.rowTest = [&ctx] { return readInvoiceOfSerial(ctx); };
    d.setColumns({{.title = Tr::tr("Serial#"), .field = SER::SerialNumber, .width = 20},
                  joinedColumn(ctx, Tr::tr("Part#"), ITE::PartNum, 20),
                  joinedColumn(ctx, Tr::tr("Description"), ITE::DESCRIPTION, 30),
                  joinedColumn(ctx, Tr::tr("Invoice#"), ORD::InvoiceNum, 10, u"n_10"_s),
                  joinedColumn(ctx, Tr::tr("Date"), ORD::OrdDate, 10, u"d2"_s),
                  joinedColumn(ctx, Tr::tr("Cust Name"), ORD::CustName, 35)});
    d.hiddenButtons = {B::Insert, B::Delete};
    d.changeText = Tr::tr("&View");
    d.form = InvoiceForm1;
    co_await runList(ctx, d);
}

} // namespace vtrptd
