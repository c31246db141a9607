// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/chargeform.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrptd/receivables/arrules.h"
#include "vtrptd/tr.h"

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

// Runs the form for one charge and lists the payments applied to it. The entry check decides
// whether the form may go on and, for an existing charge, reads its applications into a variable
// that the field rules share. Those rules then lock the date and amount once a payment is applied,
// and the amount's accept step works out the unpaid balance again from the same total. The
// description's callbacks hold references to locals of the coroutine, which stay alive because it
// awaits the form before it returns.
void refuse(const QString &text) {
    static_cast<void>(message(Tr::tr("Invalid Operation"), text, Message::Icon::Exclamation));
}

// The payments applied to the charge in the thread's Charges buffer, each read with its
// payment (left in the Payments buffer for the columns).
ListDescription appliedPayments(ThreadContext &ctx) {
    constexpr auto equal = Filter::Compare::Equal;
    auto d = ListDescription::of<Applied>(u"EditChargesPayments"_s);
    d.updates = false;
    d.file = [](FileUse &files) -> RecordFile & {
        files.use<Payments>();
        return files.use<Applied>();
    };
    d.setSortOrders(
        {ListSortOrderOf<Applied>{.key = Applied::byChgId, .thumbStops = false}
             .filtered(
                 [&ctx] { return Filter().where(APP::ChgId, equal, ctx.file<Charges>().rec().Id); })
             .primed([&ctx] { ctx.file<Applied>().rec().ChgId = ctx.file<Charges>().rec().Id; })});
    // A row whose payment is gone still shows its amount.
    d.rowTest = [&ctx] {
        File<Payments> &payments = ctx.file<Payments>();
        // The buffer still holds the payment of the row before. Clearing it ahead of the lookup,
        // and again after a failed one, keeps one row from showing another row's date, method or
        // check number.
        payments.clear();
        payments.rec().Id = ctx.file<Applied>().rec().PayId;
        if (payments.get(Payments::byId) != Condition::Ok)
            payments.clear();
        // True in every case: the test is used to fetch the payment, not to drop rows.
        return true;
    };
    const auto payment = [&ctx]() -> const PaymentsRecord & { return ctx.file<Payments>().rec(); };
    d.setColumns(
        {{.title = Tr::tr("Date"),
          .width = 10,
          .compute =
              [payment](const AppliedRecord &) {
                  return Picture::formatDate(payment().Date, u"d2");
              }},
         {.title = Tr::tr("Method"),
          .width = 10,
          .compute = [payment](const AppliedRecord &) { return payment().Method.str().left(10); }},
         {.title = Tr::tr("Amount"), .field = APP::AMOUNT, .width = 13, .picture = u"n$-13.2"_s},
         {.title = Tr::tr("Check#"), .width = 6, .compute = [payment](const AppliedRecord &) {
              return payment().CHECKNUM.str();
          }}});
    return d;
}

} // namespace

QCoro::Task<> EditCharges(ThreadContext &ctx, QString customerName) {
    const Request request = ctx.request();
    ChargeApplications applications;
    // A new charge leaves the entry check before any applications are read, so it works with this
    // 0.00.
    applications.total = Decimal::fromScaled(0, 2);

    const ListDescription payments = appliedPayments(ctx);
    auto d = FormDescription::of<Charges>(u"EditCharges"_s);
    d.insertCaption = Tr::tr("Charges Form");
    d.changeCaption = d.insertCaption;
    d.minimumSize = {260, 150};
    // The returned file is the one the form edits; the other three are opened beside it for the
    // list and the ledger routines.
    d.useFiles = [](FileUse &files) -> RecordFile & {
        File<Charges> &charges = files.use<Charges>();
        files.use<Applied>();
        files.use<Customer>();
        files.use<Payments>();
        return charges;
    };
    // An invoice's charge leaves only with its invoice, a charge with payments only once they
    // are taken back: both refused before any window.
    d.entryCheck = [request, &applications](ThreadContext &c) {
        ChargesRecord &charge = c.file<Charges>().rec();
        // An invoice number above 0 marks a charge that belongs to an invoice: 1042 is refused
        // here, 0 goes on to the payments test. The field rules below draw the line at the same
        // place.
        if (request == Request::Delete && charge.InvoiceNum > 0) {
            refuse(Tr::tr("Cannot delete charge from ticket.  To remove charge, re-open ticket."));
            return false;
        }
        if (request == Request::Insert)
            return true;
        // Read for Change as well as Delete, because the total and the any flag feed the field
        // rules and the balance later on.
        applications = applicationsOfCharge(c, charge.Id);
        if (!applications.ok()) {
            c.setLastError(applications.status);
            static_cast<void>(c.warning(Warning::RecordRetrievalError, Applied::def().label));
            return false;
        }
        if (request == Request::Delete && applications.any) {
            refuse(Tr::tr("Can't Delete charge with payments posted."));
            return false;
        }
        // Needs the total just read, so it comes after the applications.
        showUnpaidBalance(charge, applications.total);
        return true;
    };
    d.riSnap = RISnapCharges;
    d.riUpdate = [](ThreadContext &c, RICaller) { return RIUpdateCharges(c, RICaller::Procedure); };
    d.riDelete = RIDeleteCharges;
    d.setNumberKey(Charges::byId);
    d.setCheckedKeys({{.key = Charges::byId, .text = Tr::tr("by Charges &Id")},
                      {.key = Charges::byInvoiceNum, .text = Tr::tr("by In&voice#")}});
    // Whose charge it is comes from the caller, never from a name another window may have set.
    d.setPriming([customerName](ChargesRecord &charge) {
        charge.Customer = customerName;
        charge.Paid = 0;
        charge.Date = DateTime::today();
    });
    d.setFields([&payments, &applications](FormFields<Charges> &f) {
        // The reason stays open on a manual charge even when payments are applied; the date and
        // amount need the stricter rule that follows.
        const auto manual = [](UpdateForm &form) { return form.record<Charges>().InvoiceNum <= 0; };
        const auto unapplied = [manual, &applications](UpdateForm &form) {
            return manual(form) && !applications.any;
        };
        const QString money = u"n$-13.2"_s;
        f.tab(Tr::tr("C&harge"));
        f.display(CHG::Customer, Tr::tr("Name:"));
        f.display(CHG::InvoiceNum, Tr::tr("Invoice:"), u"n_10"_s);
        f.date(CHG::Date, Tr::tr("Date:"))
            .calendar(Tr::tr("Select Charge Date"))
            .hint(Tr::tr("Date of Charge or Credit"))
            .enabledWhen(unapplied);
        f.text(CHG::REASON, Tr::tr("Reason:"))
            .hint(Tr::tr("Reason for Charge"))
            .enabledWhen(manual);
        f.number(CHG::AMOUNT, Tr::tr("Amount:"), money)
            .hint(Tr::tr("Amount of Ticket or Charge"))
            .enabledWhen(unapplied)
            .onAccept([&applications](UpdateForm &form) {
                // The amount was just changed in the record, so the balance shown from it has to
                // be worked out again. The field can be edited only while nothing is applied.
                showUnpaidBalance(form.record<Charges>(), applications.total);
                return true;
            });
        f.display(CHG::UNPAIDBAL, Tr::tr("Unpaid Balance:"), money);
        f.tab(Tr::tr("&Payments"));
        f.list(payments);
    });
    co_await runForm(ctx, d);
}

} // namespace vtrptd
