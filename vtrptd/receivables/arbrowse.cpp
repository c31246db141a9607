// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/arbrowse.h"

#include "vtrgl/records/records.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrptd/receivables/arrules.h"
#include "vtrptd/receivables/custaccount.h"
#include "vtrptd/tr.h"

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

// "&View": the account window of the customer the list read into the buffer. The window
// stores the balance due on "Close", so the list reads its page again when it returns.
QCoro::Task<> viewAccount(ThreadContext &ctx) {
    const QString customer = ctx.file<Customer>().rec().Name.str();
    ctx.setRequest(Request::None);
    co_await BrwsCustAccount(ctx, customer);
}

} // namespace

QCoro::Task<> ARBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        using B = ListDescription::Button;
        constexpr auto incremental = LocatorKind::Incremental;
        auto d = ListDescription::of<Customer>(ARBrowseLauncher);
        d.title = Tr::tr("Accounts Receivable");
        d.minimumSize = {400, 180};
        // The account window and the forms it calls work on this thread's files.
        d.file = [](FileUse &files) -> RecordFile & {
            files.use<Applied>();
            files.use<Charges>();
            files.use<Payments>();
            return files.use<Customer>();
        };
        d.setSortOrders(
            {{.tab = Tr::tr("by C&ompany"), .key = Customer::byName, .locator = incremental},
             {.tab = Tr::tr("by &Last Name"), .key = Customer::byLastName, .locator = incremental},
             {.tab = Tr::tr("by &First Name"),
              .key = Customer::byFirstName,
              .locator = incremental},
             {.tab = Tr::tr("By &Bill To"), .key = Customer::byBillTo, .locator = incremental}});
        d.setColumns({{.title = Tr::tr("Company"), .field = CUS::Name, .width = 35},
                      {.title = Tr::tr("First Name"), .field = CUS::FNAME, .width = 15},
                      {.title = Tr::tr("Last Name"), .field = CUS::LNAME, .width = 20},
                      {.title = Tr::tr("Bill To"), .field = CUS::BillTo, .width = 35},
                      {.title = Tr::tr("Balance Due"),
                       .field = CUS::BALANCEDUE,
                       .width = 15,
                       .picture = u"n$-15.2"_s}});
        // Customers are kept in the customer list; here they are only looked at.
        d.hiddenButtons = {B::Insert, B::Delete};
        d.changeText = Tr::tr("&View");
        d.form = viewAccount;
        d.totals = {{.prompt = Tr::tr("Outstanding Balance:"), .compute = outstandingBalanceText}};
        d.totalsNote = Tr::tr("Calculating Totals");
        return d;
    }();
    co_await runList(ctx, list);
}

} // namespace vtrptd
