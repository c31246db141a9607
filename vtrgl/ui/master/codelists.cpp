// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/codelists.h"

#include "vtrgl/records/groups.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/shipmthd.h"
#include "vtrgl/records/terms.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/services/names.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listdescription.h"
#include "vtrgl/ui/list/listwindow.h"

#include <QCoreApplication>

namespace vtrgl {

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("vtrgl::CodeLists", text);
}

template <class F> int field(QStringView name) {
    return F::def().fieldIndex(name);
}

} // namespace

QCoro::Task<> TermsBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        ListDescription d;
        d.procedure = QStringLiteral("TermsBrowse");
        d.title = tr("Terms List");
        d.minimumSize = {200, 180};
        d.singleInstance = QStringLiteral("TermsList");
        d.useFile<Terms>();
        d.sortOrders = {ListSortOrder(tr("by &Terms"), Terms::byTerms)};
        d.columns = {ListColumn(tr("Terms"), field<Terms>(u"Terms"), 15)};
        d.form = TermsForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> BrowseShipVia(ThreadContext &ctx) {
    static const ListDescription list = [] {
        ListDescription d;
        d.procedure = QStringLiteral("BrowseShipVia");
        d.title = tr("Browse Shipping Methods");
        d.minimumSize = {205, 185};
        d.singleInstance = QStringLiteral("ShipViaList");
        d.useFile<ShipMthd>();
        d.sortOrders = {ListSortOrder(tr("by Ship Via"), ShipMthd::byShipVia)};
        d.columns = {ListColumn(tr("Ship Via"), field<ShipMthd>(u"ShipVia"), 20)};
        d.form = ShipViaForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> GroupsBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        ListDescription d;
        d.procedure = QStringLiteral("GroupsBrowse");
        d.title = tr("Product Group List");
        d.minimumSize = {200, 180};
        d.singleInstance = QStringLiteral("GroupsList");
        d.useFile<Groups>();
        d.sortOrders = {ListSortOrder(tr("by &Group"), Groups::byGroup)};
        d.columns = {ListColumn(tr("Group"), field<Groups>(u"Group"), 15)};
        d.form = GroupForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> SalespeopleBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        ListDescription d;
        d.procedure = QStringLiteral("SalespeopleBrowse");
        d.title = tr("Salesperson List");
        d.minimumSize = {260, 190};
        d.singleInstance = QStringLiteral("SalespeopleList");
        d.useFile<Salesmen>();
        d.sortOrders = {
            ListSortOrder(tr("by Salesperson &Initials"), Salesmen::byInitials,
                          LocatorKind::Incremental),
            ListSortOrder(tr("by Salesperson &Name"), Salesmen::byName, LocatorKind::Incremental),
            ListSortOrder(tr("by &First Name of Salesperson"), Salesmen::byFirstName,
                          LocatorKind::Incremental)};
        d.columns = {ListColumn(tr("Initials"), field<Salesmen>(u"Initials"), 5),
                     ListColumn(tr("Name"), field<Salesmen>(u"Name"), 35),
                     ListColumn(tr("First Name"), field<Salesmen>(u"FirstName"), 15)};
        d.form = SalespersonForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> TermsForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Terms>(QStringLiteral("TermsForm"));
        d.insertCaption = tr("Adding a Terms Record");
        d.changeCaption = tr("Changing a Terms Record");
        d.minimumSize = {150, 50};
        d.checkedKeys = {{Terms::byTerms, QStringLiteral("TER:byTerms")}};
        d.riSnap = RISnapTerms;
        d.riUpdate = RIUpdateTerms;
        d.riDelete = RIDeleteTerms;
        d.fields = [](FormBuilder &f) {
            f.tab(tr("General"));
            f.text(u"Terms", tr("Terms:")).hint(tr("Payment Terms"));
        };
        return d;
    }();
    co_await runForm(ctx, form);
}

QCoro::Task<> ShipViaForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<ShipMthd>(QStringLiteral("ShipViaForm"));
        d.insertCaption = tr("Adding a ShipMthd Record");
        d.changeCaption = tr("Changing a ShipMthd Record");
        d.minimumSize = {165, 50};
        d.checkedKeys = {{ShipMthd::byShipVia, QStringLiteral("SHM:byShipVia")}};
        d.riSnap = RISnapShipMthd;
        d.riUpdate = RIUpdateShipMthd;
        d.riDelete = RIDeleteShipMthd;
        d.fields = [](FormBuilder &f) {
            f.tab(tr("General"));
            f.text(u"ShipVia", tr("Ship Via:"));
        };
        return d;
    }();
    co_await runForm(ctx, form);
}

QCoro::Task<> GroupForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Groups>(QStringLiteral("GroupForm"));
        d.insertCaption = tr("Adding a Groups Record");
        d.changeCaption = tr("Changing a Groups Record");
        d.minimumSize = {185, 65};
        d.checkedKeys = {{Groups::byGroup, tr("by &Group")}};
        d.setPriming<Groups>([](GroupsRecord &grp) { grp.ACTIVE = 1; });
        d.riSnap = RISnapGroups;
        d.riUpdate = RIUpdateGroups;
        d.riDelete = RIDeleteGroups;
        d.fields = [](FormBuilder &f) {
            f.tab(tr("General"));
            f.check(u"ACTIVE", tr("Active"));
            f.text(u"Group", tr("Group:")).hint(tr("Group"));
        };
        return d;
    }();
    co_await runForm(ctx, form);
}

QCoro::Task<> SalespersonForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Salesmen>(QStringLiteral("SalespersonForm"));
        d.insertCaption = tr("Adding a Salesmen Record");
        d.changeCaption = tr("Changing a Salesmen Record");
        d.minimumSize = {210, 95};
        d.checkedKeys = {{Salesmen::byInitials, tr("by Salesperson Initials")}};
        d.riSnap = RISnapSalesmen;
        d.riUpdate = RIUpdateSalesmen;
        d.riDelete = RIDeleteSalesmen;
        // BuildSalespersonName: the name always follows the last and first names.
        const auto buildName = [](UpdateForm &window) {
            auto &sp = window.record<SalesmenRecord>();
            sp.Name = composePersonName(sp.LASTNAME, sp.FirstName);
            window.redisplay(u"Name");
            return true;
        };
        d.fields = [buildName](FormBuilder &f) {
            f.tab(tr("General"));
            f.text(u"Initials", tr("Initials:")).hint(tr("Salesperson's Initials or Code"));
            f.text(u"Name", tr("Name:"));
            f.text(u"FirstName", tr("First Name:"))
                .hint(tr("Salesperson's First Name"))
                .onAccept(buildName);
            f.text(u"LASTNAME", tr("Last Name:"))
                .hint(tr("Salesperson's Last Name"))
                .onAccept(buildName);
        };
        return d;
    }();
    co_await runForm(ctx, form);
}

} // namespace vtrgl
