// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/salesselect.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/reports/salesreports.h"
#include "vtrr1/reports/salestaxcoll.h"
#include "vtrr1/tr.h"

#include <QDate>

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace vtrr1 {

namespace {

// Describes the selection windows that come before the sales tax report and the three sales
// analyses, and opens them. A description is built on first use and kept for the program's life;
// the window fills in the thread's globals and its own values, and printing hands over to the
// report procedure. The key below ties together the tax choice, its starting value and the value
// passed on to the report.
const QString taxChoice = u"Tax"_s;

// The window of one sales analysis; Cancel empties no pick list.
SelectionDescription salesWindow(const Launcher &launcher, const QString &title,
                                 QCoro::Task<> (*report)(ThreadContext &)) {
    return analysisSelection(launcher.procedureName(), title, report,
                             Tr::tr("Select Sales Begin Date"), Tr::tr("Select Sales End Date"));
}

} // namespace

// The dates live in the globals, while the tax choice is the window's own value and reaches the
// report as an argument.
const SelectionDescription &salesTaxCollRptSelect() {
    static const SelectionDescription description = [] {
        SelectionDescription d;
        d.procedure = SalesTaxCollRptSelectLauncher.procedureName();
        d.title = Tr::tr("Sales Tax Collected Reports");
        d.dates = {{Tr::tr("Begin Date:"), &Globals::LowDate1, Tr::tr("Select Sales Begin Date"),
                    Tr::tr("Beginning of Date Range"), true},
                   {Tr::tr("End Date:"), &Globals::HiDate1, Tr::tr("Select Sales End Date"),
                    Tr::tr("End Date Range Selection"), true}};
        d.presets = true;
        d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
        // The translated text is what the user sees; the untranslated "Tax 1" or "Tax 2" is what
        // is stored and passed on, so the report does not depend on the language.
        d.choices = {
            SelectionChoice(Tr::tr("Tax"), SelectionTarget::own(taxChoice),
                            {{Tr::tr("Tax 1"), u"Tax 1"_s}, {Tr::tr("Tax 2"), u"Tax 2"_s}})};
        d.choices[0].required = true;
        d.checksDateOrder = true;
        // The range starts afresh: this month up to today.
        d.onOpen = [](SelectionValues &own) {
            // Opened on 18 June, the window offers 1 June to 18 June, whatever range the globals
            // held before.
            const Long today = DateTime::today();
            globals().LowDate1 = presetRange(DatePreset::MTD, today).begin;
            globals().HiDate1 = today;
            own.insert(taxChoice, u"Tax 1"_s);
        };
        d.emptyOnClose = {PickListKind::Customers};
        d.print = [](ThreadContext &ctx, const SelectionValues &own) {
            return SalesTaxCollReport(ctx, own.value(taxChoice), u"Invoices"_s);
        };
        return d;
    }();
    return description;
}

const SelectionDescription &salesByDateSelect() {
    static const SelectionDescription d = salesWindow(
        SalesByDateSelectLauncher, Tr::tr("Sales Report by Date Selection"), SalesByDateReport);
    return d;
}

const SelectionDescription &salesByCustSelect() {
    static const SelectionDescription d = salesWindow(
        SalesByCustSelectLauncher, Tr::tr("Sales Report by Customer Selection"), SalesByCustReport);
    return d;
}

const SelectionDescription &salesBySpSelect() {
    static const SelectionDescription d = salesWindow(
        SalesBySpSelectLauncher, Tr::tr("Sales Report by Salesperson Selection"), SALESBYSPREPORT);
    return d;
}

// Not a coroutine itself: it hands back the task of runSelection. The description it passes by
// reference is static, so it outlasts that task.
QCoro::Task<> SalesTaxCollRptSelect(ThreadContext &ctx) {
    return runSelection(ctx, salesTaxCollRptSelect());
}

QCoro::Task<> SalesByDateSelect(ThreadContext &ctx) {
    return runSelection(ctx, salesByDateSelect());
}

QCoro::Task<> SalesByCustSelect(ThreadContext &ctx) {
    return runSelection(ctx, salesByCustSelect());
}

QCoro::Task<> SalesBySpSelect(ThreadContext &ctx) {
    return runSelection(ctx, salesBySpSelect());
}

} // namespace vtrr1
