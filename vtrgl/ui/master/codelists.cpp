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
#include "vtrgl/framework/listdescription.h"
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

// A one-column code list: one sort order with a step locator over the file's key field.
template <class F>
ListDescription codeList(const char *procedure, const QString &title, QSize minimumSize,
                         const char *singleInstance, const QString &tab, int key,
                         QStringView column, const QString &heading, int width,
                         ThreadProcedure form) {
    ListDescription d;
    d.procedure = QString::fromLatin1(procedure);
    d.title = title;
    d.minimumSize = minimumSize;
    d.singleInstance = QString::fromLatin1(singleInstance);
    d.useFile<F>();
    d.sortOrders = {ListSortOrder(tab, key)};
    d.columns = {ListColumn(heading, field<F>(column), width)};
    d.form = std::move(form);
    return d;
}

// What every code form says: its captions, size, checked key and integrity procedures.
template <class F>
FormDescription codeForm(const char *procedure, const QString &insertCaption,
                         const QString &changeCaption, QSize minimumSize, int key,
                         const QString &keyText, FormDescription::SnapHook snap,
                         FormDescription::UpdateHook update, FormDescription::DeleteHook remove,
                         std::function<void(FormBuilder &)> fields) {
    auto d = FormDescription::of<F>(QString::fromLatin1(procedure));
    d.insertCaption = insertCaption;
    d.changeCaption = changeCaption;
    d.minimumSize = minimumSize;
    d.checkedKeys = {{key, keyText}};
    d.riSnap = std::move(snap);
    d.riUpdate = std::move(update);
    d.riDelete = std::move(remove);
    d.fields = [fields = std::move(fields)](FormBuilder &f) {
        f.tab(tr("General"));
        fields(f);
    };
    return d;
}

} // namespace

QCoro::Task<> TermsBrowse(ThreadContext &ctx) {
    static const ListDescription list =
        codeList<Terms>("TermsBrowse", tr("Terms List"), {200, 180}, "TermsList", tr("by &Terms"),
                        Terms::byTerms, u"Terms", tr("Terms"), 15, TermsForm);
    co_await runList(ctx, list);
}

QCoro::Task<> BrowseShipVia(ThreadContext &ctx) {
    static const ListDescription list = codeList<ShipMthd>(
        "BrowseShipVia", tr("Browse Shipping Methods"), {205, 185}, "ShipViaList",
        tr("by Ship Via"), ShipMthd::byShipVia, u"ShipVia", tr("Ship Via"), 20, ShipViaForm);
    co_await runList(ctx, list);
}

QCoro::Task<> GroupsBrowse(ThreadContext &ctx) {
    static const ListDescription list =
        codeList<Groups>("GroupsBrowse", tr("Product Group List"), {200, 180}, "GroupsList",
                         tr("by &Group"), Groups::byGroup, u"Group", tr("Group"), 15, GroupForm);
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
    static const FormDescription form = codeForm<Terms>(
        "TermsForm", tr("Adding a Terms Record"), tr("Changing a Terms Record"), {150, 50},
        Terms::byTerms, QStringLiteral("TER:byTerms"), RISnapTerms, RIUpdateTerms, RIDeleteTerms,
        [](FormBuilder &f) { f.text(u"Terms", tr("Terms:")).hint(tr("Payment Terms")); });
    co_await runForm(ctx, form);
}

QCoro::Task<> ShipViaForm(ThreadContext &ctx) {
    static const FormDescription form = codeForm<ShipMthd>(
        "ShipViaForm", tr("Adding a ShipMthd Record"), tr("Changing a ShipMthd Record"), {165, 50},
        ShipMthd::byShipVia, QStringLiteral("SHM:byShipVia"), RISnapShipMthd, RIUpdateShipMthd,
        RIDeleteShipMthd, [](FormBuilder &f) { f.text(u"ShipVia", tr("Ship Via:")); });
    co_await runForm(ctx, form);
}

QCoro::Task<> GroupForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = codeForm<Groups>("GroupForm", tr("Adding a Groups Record"),
                                  tr("Changing a Groups Record"), {185, 65}, Groups::byGroup,
                                  tr("by &Group"), RISnapGroups, RIUpdateGroups, RIDeleteGroups,
                                  [](FormBuilder &f) {
                                      f.check(u"ACTIVE", tr("Active"));
                                      f.text(u"Group", tr("Group:")).hint(tr("Group"));
                                  });
        d.setPriming<Groups>([](GroupsRecord &grp) { grp.ACTIVE = 1; });
        return d;
    }();
    co_await runForm(ctx, form);
}

QCoro::Task<> SalespersonForm(ThreadContext &ctx) {
    // BuildSalespersonName: the name always follows the last and first names.
    static const auto buildName = [](UpdateForm &window) {
        auto &sp = window.record<SalesmenRecord>();
        sp.Name = composePersonName(sp.LASTNAME, sp.FirstName);
        window.redisplay(u"Name");
        return true;
    };
    static const FormDescription form = codeForm<Salesmen>(
        "SalespersonForm", tr("Adding a Salesmen Record"), tr("Changing a Salesmen Record"),
        {210, 95}, Salesmen::byInitials, tr("by Salesperson Initials"), RISnapSalesmen,
        RIUpdateSalesmen, RIDeleteSalesmen, [](FormBuilder &f) {
            f.text(u"Initials", tr("Initials:")).hint(tr("Salesperson's Initials or Code"));
            f.text(u"Name", tr("Name:"));
            f.text(u"FirstName", tr("First Name:"))
                .hint(tr("Salesperson's First Name"))
                .onAccept(buildName);
            f.text(u"LASTNAME", tr("Last Name:"))
                .hint(tr("Salesperson's Last Name"))
                .onAccept(buildName);
        });
    co_await runForm(ctx, form);
}

} // namespace vtrgl
