// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/windows/selections.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr3/reports/custbill.h"
#include "vtrr3/reports/paymentsreceived.h"
#include "vtrr3/reports/printaging.h"
#include "vtrr3/reports/prodanalysis.h"
#include "vtrr3/rules/analysisperiod.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Billing and aging: one end date, set at every opening to the last day of the previous month.
// The customer type is left as another window set it: these reports do not read it.
SelectionDescription endDateSelection(const Launcher &launcher, const QString &title,
                                      QCoro::Task<> (*report)(ThreadContext &)) {
    // The callers keep the result in a static, so whatever must be fresh at each opening belongs
    // in onOpen.
    SelectionDescription d;
    d.procedure = launcher.procedureName();
    d.title = title;
    // The field is bound to the global itself. The report gets just the thread context, so the
    // globals carry the user's choice to it.
    d.dates = {SelectionDate(Tr::tr("Invoice End Date:"), &Globals::HiDate1,
                             Tr::tr("Select Invoice End Date"),
                             Tr::tr("End Date Range Selection"))};
    d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
    d.onOpen = [](SelectionValues &) {
        const QDate today = DateTime::toDate(DateTime::today());
        // One day back from the first of this month needs no month lengths and also works in
        // January: on 15 March 2024 it gives 29 February.
        globals().HiDate1 = DateTime::dayNumber(QDate(today.year(), today.month(), 1)) - 1;
    };
    // Emptied on closing, not on opening, so customer marks left by another window are still there
    // when this one opens.
    d.emptyOnClose = {PickListKind::Customers};
    // The report pointer is captured by value because the lambda outlives this call.
    d.print = [report](ThreadContext &ctx, const SelectionValues &) { return report(ctx); };
    return d;
}

// Windows that start afresh: every pick list emptied and the sales options cleared.
void startAfresh(SelectionDescription &d) {
    d.emptyOnOpen = allPickLists;
    d.printText = Tr::tr("P&rint");
    d.closeText = Tr::tr("Cancel");
}

} // namespace

// Built on the first call and shared from then on. The texts are translated at that moment, so a
// translator installed later does not change them.
const SelectionDescription &custBillSelection() {
    static const SelectionDescription d = endDateSelection(
        CustBillSelectLauncher, Tr::tr("Customer Billing Selection"), CustBillReport);
    return d;
}

const SelectionDescription &printAgingSelection() {
    static const SelectionDescription d = endDateSelection(
        PrintAgingSelectLauncher, Tr::tr("Print Aging Selection"), PrintAgingReport);
    return d;
}

// The lambda is called on the spot, so the static is filled once, in full, before anyone sees it.
const SelectionDescription &prodAnalysisSelection() {
    static const SelectionDescription description = [] {
        SelectionDescription d;
        d.procedure = ProdAnalysisSelectLauncher.procedureName();
        d.title = Tr::tr("Product Analysis Report Selection");
        SelectionDate begin(Tr::tr("Begin Date:"), &Globals::LowDate1,
                            Tr::tr("Select Quote Begin Date"), Tr::tr("Beginning of Date Range"),
                            true);
        // Typing 3/15/2024 turns the begin date into 3/01/2024 and sets the end date to 2/28/2025.
        begin.accepted = NormalizeAnalysisPeriod;
        SelectionDate end(Tr::tr("End Date:"), &Globals::HiDate1, {});
        // The end date follows from the begin date, so the user can read it but not type it.
        end.displayOnly = true;
        // The dates are copied into the list, so their settings must be complete by this line.
        d.dates = {begin, end};
        d.choices = {SelectionChoice(Tr::tr("What To Total"),
                                     SelectionTarget::global(&Globals::Dollars),
                                     {{Tr::tr("Dollars"), QStringLiteral("D")},
                                      {Tr::tr("Quantity Sold"), QStringLiteral("Q")}})};
        d.picks = {{PickListKind::Products, Tr::tr("Pick &Products")},
                   {PickListKind::Groups, Tr::tr("Pick &Groups")},
                   {PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
        d.note = Tr::tr("This report generate a 12 month analysis beginning on the first of the "
                        "month specified in the begin date field.");
        // These globals are shared with other windows and keep their last values, so a "Q" left
        // behind would otherwise still select quantities.
        d.onOpen = [](SelectionValues &) {
            Globals &glo = globals();
            glo.UseDiscount = 0;
            glo.UseSurcharge = 0;
            glo.Dollars = QStringLiteral("D");
        };
        startAfresh(d);
        d.print = [](ThreadContext &ctx, const SelectionValues &) {
            return ProdAnalysisReport(ctx);
        };
        return d;
    }();
    return description;
}

const SelectionDescription &paymentsReceivedSelection() {
    static const SelectionDescription description = [] {
        SelectionDescription d;
        d.procedure = PaymentsReceivedSelectLauncher.procedureName();
        d.title = Tr::tr("Payments Received by Pay Type");
        d.dates = {
            SelectionDate(Tr::tr("Begin Date:"), &Globals::LowDate1,
                          Tr::tr("Select Quote Begin Date"), Tr::tr("Beginning of Date Range")),
            SelectionDate(Tr::tr("End Date:"), &Globals::HiDate1, Tr::tr("Select Quote End Date"),
                          Tr::tr("End Date Range Selection"))};
        d.presets = true;
        d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
        // The two dates are not reset here, unlike the end date of the billing and aging windows.
        d.onOpen = [](SelectionValues &) {
            globals().UseDiscount = 0;
            globals().UseSurcharge = 0;
        };
        startAfresh(d);
        // A range that ends before it begins is passed on as it stands; the report then finds
        // nothing.
        d.print = [](ThreadContext &ctx, const SelectionValues &) {
            return PaymentsReceivedReport(ctx);
        };
        return d;
    }();
    return description;
}

// The task holds on to the context while the window is open, so the context must outlive the task.
// The description is static and outlives both.
QCoro::Task<> CustBillSelect(ThreadContext &ctx) {
    return runSelection(ctx, custBillSelection());
}

QCoro::Task<> PrintAgingSelect(ThreadContext &ctx) {
    return runSelection(ctx, printAgingSelection());
}

QCoro::Task<> ProdAnalysisSelect(ThreadContext &ctx) {
    return runSelection(ctx, prodAnalysisSelection());
}

QCoro::Task<> PaymentsReceivedSelect(ThreadContext &ctx) {
    return runSelection(ctx, paymentsReceivedSelection());
}

} // namespace vtrr3
