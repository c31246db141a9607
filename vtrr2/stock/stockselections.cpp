// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/stock/stockselections.h"

#include "vtrr2/reports/stockprint.h"
#include "vtrr2/reports/stockselect.h"
#include "vtrr2/tr.h"

namespace vtrr2 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Builds what the stock windows have in common; the builders below add the choices, the checks and
// the print action. `print` stays unset here, so each builder has to set it. The title arrives
// already translated.
SelectionDescription stockWindow(const Launcher &launcher, const QString &title,
                                 bool clearsComments) {
    SelectionDescription d;
    d.procedure = launcher.procedureName();
    d.title = title;
    d.picks = {{PickListKind::Products, Tr::tr("Pick &Products")},
               {PickListKind::Groups, Tr::tr("Pick &Groups")}};
    // The handler outlives this call, so it holds its own copy of `clearsComments`. The window's
    // own values are left alone here; withClassCode() wraps the handler to fill them.
    d.onOpen = [clearsComments](SelectionValues &) {
        globals().UseDiscount = 0;
        globals().UseSurcharge = 0;
        // The count sheets windows pass false and leave the comments option as it stands; the
        // catalogue, price list and inventory cost windows clear it.
        if (clearsComments)
            globals().PrintComments = 0;
    };
    d.emptyOnOpen = allPickLists;
    d.printText = Tr::tr("P&rint");
    d.closeText = Tr::tr("Cancel");
    return d;
}

// The class code the window keeps for itself, 'R' when it opens.
void withClassCode(SelectionDescription &d, const QStringList &codes, const QString &hint) {
    QList<SelectionOption> options;
    for (const QString &code : codes)
        options.append({code, code});
    SelectionChoice choice(Tr::tr("Price Class"), SelectionTarget::own(classCodeValue), options,
                           hint);
    choice.dropDown = true;
    d.choices = {choice};
    // The capture copies the existing handler before the assignment replaces it, so opening still
    // clears the globals and then presets the code. This is why stockWindow() has to fill `onOpen`
    // first.
    d.onOpen = [open = d.onOpen](SelectionValues &own) {
        open(own);
        // Both callers list "R" among their codes, so the preset matches one of the options.
        own.insert(classCodeValue, u"R"_s);
    };
}

// Takes the report as a plain function pointer, since these reports need nothing but the thread
// context.
SelectionDescription countSheets(const Launcher &launcher, const QString &title,
                                 QCoro::Task<> (*report)(ThreadContext &)) {
    SelectionDescription d = stockWindow(launcher, title, false);
    d.print = [report](ThreadContext &ctx, const SelectionValues &) { return report(ctx); };
    return d;
}

SelectionDescription catalog(const Launcher &launcher,
                             QCoro::Task<> (*report)(ThreadContext &, QString)) {
    SelectionDescription d = stockWindow(launcher, Tr::tr("Product Catalog Selection"), true);
    withClassCode(d, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"C"_s, u"R"_s},
                  Tr::tr("Select Price Class"));
    d.checks = {{Tr::tr("Print Comments"), SelectionTarget::global(&Globals::PrintComments)}};
    d.print = [report](ThreadContext &ctx, const SelectionValues &own) {
        return report(ctx, own.value(classCodeValue));
    };
    return d;
}

SelectionDescription priceList() {
    SelectionDescription d =
        stockWindow(PriceListSelectLauncher, Tr::tr("Price List Selection"), true);
    withClassCode(d, {u"A"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"C"_s, u"R"_s},
                  Tr::tr("A=All, C=Cost, R=MSRP, #=PriceClass"));
    d.print = [](ThreadContext &ctx, const SelectionValues &own) {
        const QString code = own.value(classCodeValue);
        // "A" picks another report and is handled here: as a class code it would fall to the MSRP,
        // like any code other than '1' to '6' and 'C'.
        return code == u"A" ? PriceListAllReport(ctx) : PriceListReport(ctx, code);
    };
    return d;
}

SelectionDescription invCost() {
    SelectionDescription d =
        stockWindow(InvCostSelectLauncher, Tr::tr("Inventory Cost Selection"), true);
    d.print = [](ThreadContext &ctx, const SelectionValues &) { return InvCostReport(ctx); };
    return d;
}

} // namespace

// Returns a reference into a list built at the first call and kept to the program's end. The
// titles and captions are therefore translated once, at that first call.
const SelectionDescription &stockSelection(StockSelect window) {
    // The enumerator is the index, so the rows must keep the order of StockSelect: PrdCat is 4 and
    // takes the fifth row, the catalogue by part number. A window added in one place needs its row
    // at the same position here.
    static const QList<SelectionDescription> windows = {
        countSheets(CountSheetsSelectLauncher, Tr::tr("Count Sheets Report Selection"),
                    CountSheetsReport),
        countSheets(CountSheetsByGrpSelectLauncher,
                    Tr::tr("Count Sheets by Group Report Selection"), CountSheetsByGrpReport),
        countSheets(InvBelowMinSelectLauncher, Tr::tr("Below Minimum Qty Selection"),
                    InvBelowMinReport),
        countSheets(InvBelowMinByGrpSelectLauncher, Tr::tr("Below Minimum Qty by Group Selection"),
                    InvBelowMinByGrpReport),
        catalog(PrdCatSelectLauncher, PrdCatReport),
        catalog(PrdCatByGrpSelectLauncher, PRDCATBYGRPREPORT),
        priceList(),
        invCost(),
    };
    return windows.at(int(window));
}

} // namespace vtrr2
