// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/counts/prodcounts.h"

#include "vtrgl/records/products.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrptd/tr.h"

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

// Lists products with their stock counts and lets the user overwrite those counts in a form. Each
// of the two coroutines builds its description once, at the first call, and hands it to a shared
// runner, runList or runForm. The list names ProdCountsForm as its form, so Change leads there.
QCoro::Task<> BrowseProdCounts(ThreadContext &ctx) {
    static const ListDescription list = [] {
        using B = ListDescription::Button;
        constexpr auto incremental = LocatorKind::Incremental;
        auto d = ListDescription::of<Products>(BrowseProdCountsLauncher);
        d.title = Tr::tr("Product Counts");
        d.minimumSize = {390, 170};
        d.setSortOrders(
            {{.tab = Tr::tr("by &Part#"), .key = Products::byPartNum, .locator = incremental},
             {.tab = Tr::tr("by &Description"),
              .key = Products::byDescription,
              .locator = incremental}});
        const QString count = u"n-13.2"_s;
        d.setColumns(
            {{.title = Tr::tr("Part#"), .field = PRD::PartNum, .width = 20},
             {.title = Tr::tr("Description"), .field = PRD::Description, .width = 35},
             {.title = Tr::tr("On Hand"), .field = PRD::OnHand, .width = 13, .picture = count},
             {.title = Tr::tr("On Order"), .field = PRD::OnOrder, .width = 13, .picture = count},
             {.title = Tr::tr("Min Qty"), .field = PRD::MinQty, .width = 13, .picture = count}});
        // Insert and Delete get no button, yet their keys still lead to the form, where
        // allowInsert and allowDelete turn them away.
        d.keyOnlyButtons = {B::Insert, B::Delete};
        d.form = ProdCountsForm;
        return d;
    }();
    // The description is static, so it outlives every suspension here and serves several windows
    // at once; its translated texts are fixed at the first call.
    co_await runList(ctx, list);
}

QCoro::Task<> ProdCountsForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Products>(u"ProdCountsForm"_s);
        d.insertCaption = Tr::tr("Change Product Counts");
        d.changeCaption = d.insertCaption;
        d.minimumSize = {200, 130};
        d.allowInsert = false;
        d.allowDelete = false;
        d.confirmCancel = true;
        d.useIntegrity();
        // Saved as a procedure: a count lost to another station says "Update Operation Error".
        d.riUpdate = [](ThreadContext &c, RICaller) {
            // The caller passed in is ignored, hence the unnamed parameter: RIUpdateProducts is
            // told Procedure whoever asks.
            return RIUpdateProducts(c, RICaller::Procedure);
        };
        // The first three fields only identify the product; the four numbers are for typing. On
        // Backorder is one of them, though the list has no column for it.
        d.setFields([](FormFields<Products> &f) {
            const QString count = u"n-13.2"_s;
            f.display(PRD::PartNum, Tr::tr("Part#:"));
            f.display(PRD::Group, Tr::tr("Group:"), u"s10"_s);
            f.display(PRD::Description, Tr::tr("Description:"));
            f.number(PRD::OnHand, Tr::tr("On Hand:"), count).hint(Tr::tr("Quantity On Hand"));
            f.number(PRD::OnOrder, Tr::tr("On Order:"), count).hint(Tr::tr("Quantity On Order"));
            f.number(PRD::ONBKORD, Tr::tr("On Backorder:"), count);
            f.number(PRD::MinQty, Tr::tr("Min Qty:"), count)
                .hint(Tr::tr("Minimum On Hand Quantity"));
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

} // namespace vtrptd
