// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/codelists.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/groups.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/shipmthd.h"
#include "vtrgl/records/terms.h"
#include "vtrgl/services/names.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

// Describes four code lists and their edit forms as data and hands them to runList() and
// runForm(), which do the work. Each procedure builds its description once, in a static filled by
// a lambda at the first call, and then waits for the runner to finish. A list names its launcher,
// sort orders, columns and the form that edits its records; the form names the key to check, its
// captions and its fields. List and form are tied to the same record file by the type given to
// of<>(). The statics matter because a description must outlive the coroutine that uses it.
QCoro::Task<> TermsBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        auto d = ListDescription::of<Terms>(TermsBrowseLauncher);
        d.title = Tr::tr("Terms List");
        d.minimumSize = {200, 180};
        d.setSortOrders({{.tab = Tr::tr("by &Terms"), .key = Terms::byTerms}});
        d.setColumns({{.title = Tr::tr("Terms"), .field = TER::Terms, .width = 15}});
        d.form = TermsForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> BrowseShipVia(ThreadContext &ctx) {
    // Later calls reuse this description, so its texts keep the translation in force when the list
    // was first opened.
    static const ListDescription list = [] {
        auto d = ListDescription::of<ShipMthd>(BrowseShipViaLauncher);
        d.title = Tr::tr("Browse Shipping Methods");
        d.minimumSize = {205, 185};
        // Without an "&" this tab has no Alt shortcut, unlike those of the Terms and Groups lists.
        d.setSortOrders({{.tab = Tr::tr("by Ship Via"), .key = ShipMthd::byShipVia}});
        d.setColumns({{.title = Tr::tr("Ship Via"), .field = SHM::ShipVia, .width = 20}});
        d.form = ShipViaForm;
        return d;
    }();
    co_await runList(ctx, list);
}

// The group's ACTIVE flag has no column and no filter in this description; it is seen and changed
// in GroupForm.
QCoro::Task<> GroupsBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        auto d = ListDescription::of<Groups>(GroupsBrowseLauncher);
        d.title = Tr::tr("Product Group List");
        d.minimumSize = {200, 180};
        d.setSortOrders({{.tab = Tr::tr("by &Group"), .key = Groups::byGroup}});
        d.setColumns({{.title = Tr::tr("Group"), .field = GRP::Group, .width = 15}});
        d.form = GroupForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> SalespeopleBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        // Shared by the three sort orders below. The other lists in these procedures name no
        // locator and keep the default kind.
        constexpr auto incremental = LocatorKind::Incremental;
        auto d = ListDescription::of<Salesmen>(SalespeopleBrowseLauncher);
        d.title = Tr::tr("Salesperson List");
        d.minimumSize = {260, 190};
        d.setSortOrders({{.tab = Tr::tr("by Salesperson &Initials"),
                          .key = Salesmen::byInitials,
                          .locator = incremental},
                         {.tab = Tr::tr("by Salesperson &Name"),
                          .key = Salesmen::byName,
                          .locator = incremental},
                         {.tab = Tr::tr("by &First Name of Salesperson"),
                          .key = Salesmen::byFirstName,
                          .locator = incremental}});
        // One column for each sort order, so the value sorted by can be seen on every tab.
        // LASTNAME has no column; it shows only as part of Name.
        d.setColumns({{.title = Tr::tr("Initials"), .field = SP::Initials, .width = 5},
                      {.title = Tr::tr("Name"), .field = SP::Name, .width = 35},
                      {.title = Tr::tr("First Name"), .field = SP::FirstName, .width = 15}});
        d.form = SalespersonForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> TermsForm(ThreadContext &ctx) {
    // Static for the same reason as the lists: runForm() is awaited while it still refers to the
    // description.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Terms>(u"TermsForm"_s);
        d.insertCaption = Tr::tr("Adding a Terms Record");
        d.changeCaption = Tr::tr("Changing a Terms Record");
        d.minimumSize = {150, 50};
        // The key's text is a plain literal, not passed through Tr::tr(), so it reads the same in
        // every language.
        d.setCheckedKeys({{.key = Terms::byTerms, .text = u"TER:byTerms"_s}});
        d.useIntegrity();
        // The lambda captures nothing, so it stays valid after this initializer has returned.
        d.setFields([](FormFields<Terms> &f) {
            f.text(TER::Terms, Tr::tr("Terms:")).hint(Tr::tr("Payment Terms"));
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

// Started by BrowseShipVia through its form member. A single text field edits the column that the
// list shows and sorts by.
QCoro::Task<> ShipViaForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<ShipMthd>(u"ShipViaForm"_s);
        d.insertCaption = Tr::tr("Adding a ShipMthd Record");
        d.changeCaption = Tr::tr("Changing a ShipMthd Record");
        d.minimumSize = {165, 50};
        d.setCheckedKeys({{.key = ShipMthd::byShipVia, .text = u"SHM:byShipVia"_s}});
        d.useIntegrity();
        d.setFields([](FormFields<ShipMthd> &f) { f.text(SHM::ShipVia, Tr::tr("Ship Via:")); });
        return d;
    }();
    co_await runForm(ctx, form);
}

QCoro::Task<> GroupForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Groups>(u"GroupForm"_s);
        d.insertCaption = Tr::tr("Adding a Groups Record");
        d.changeCaption = Tr::tr("Changing a Groups Record");
        d.minimumSize = {185, 65};
        d.setCheckedKeys({{.key = Groups::byGroup, .text = Tr::tr("by &Group")}});
        d.useIntegrity();
        // A primed record begins with ACTIVE at 1, so its box is ticked unless the user clears it.
        d.setPriming([](GroupsRecord &grp) { grp.ACTIVE = 1; });
        d.setFields([](FormFields<Groups> &f) {
            f.check(GRP::ACTIVE, Tr::tr("Active"));
            f.text(GRP::Group, Tr::tr("Group:")).hint(Tr::tr("Group"));
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

// Name is derived here: accepting the first or the last name rebuilds it from both, and the list
// then sorts and shows the result.
QCoro::Task<> SalespersonForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Salesmen>(u"SalespersonForm"_s);
        d.insertCaption = Tr::tr("Adding a Salesmen Record");
        d.changeCaption = Tr::tr("Changing a Salesmen Record");
        d.minimumSize = {210, 95};
        // Of the three keys the list sorts by, only byInitials is named for checking; the two name
        // keys are left out.
        d.setCheckedKeys(
            {{.key = Salesmen::byInitials, .text = Tr::tr("by Salesperson Initials")}});
        d.useIntegrity();
        d.setFields([](FormFields<Salesmen> &f) {
            // BuildSalespersonName: the name always follows the last and first names.
            const auto buildName = [](UpdateForm &window) {
                // Must be a reference: the new name has to reach the window's own record, and a
                // copy would be lost on return.
                auto &sp = window.record<Salesmen>();
                // Replaces whatever Name held, including text typed there by hand. Either part may
                // still be empty and is passed on as it is.
                sp.Name = composePersonName(sp.LASTNAME, sp.FirstName);
                // The record was changed behind the field's back, so the field has to be told to
                // show the new value.
                window.redisplay(SP::Name);
                return true;
            };
            f.text(SP::Initials, Tr::tr("Initials:"))
                .hint(Tr::tr("Salesperson's Initials or Code"));
            // Has no onAccept, so a name typed here stands until the first or last name is next
            // accepted.
            f.text(SP::Name, Tr::tr("Name:"));
            // The lambda borrows f and buildName from the enclosing one, so it must run before
            // that one returns. Both fields get buildName because a change to either part alters
            // the full name.
            f.row([&] {
                f.text(SP::FirstName, Tr::tr("First Name:"))
                    .hint(Tr::tr("Salesperson's First Name"))
                    .onAccept(buildName);
                f.text(SP::LASTNAME, Tr::tr("Last Name:"))
                    .hint(Tr::tr("Salesperson's Last Name"))
                    .onAccept(buildName);
            });
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

} // namespace vtrgl
