// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/vendors.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/framework/activebox.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/services/names.h"
#include "vtrgl/ui/form/contactfields.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

// Lets the user browse, pick and edit vendors. The list offers three orders, each over all vendors
// or over the active ones as the Active box says, and hands its add, change and delete requests to
// the form. The form treats a vendor as a company, whose name is typed, or as a person, whose name
// is composed from the first and last names; either way the result ends up in the one name field
// that the list shows and sorts by. Both pass their record and request through the thread context,
// and the list's description is built per call while the form's is shared.
QCoro::Task<> VendorBrowse(ThreadContext &ctx) {
    // Loc:Active: the list opens on the active vendors. Each running list has its own, so
    // the description is built per call.
    Byte active = 1;
    const ActiveBox<Vendors> box(ctx, VEN::Active, active);
    // Takes the untranslated caption and translates it here, so one marked text serves both the
    // full and the active variant of an order.
    const auto order = [](const char *tab, Vendors::Key key) {
        return ListSortOrderOf<Vendors>{
            .tab = Tr::tr(tab), .key = key, .locator = LocatorKind::Incremental};
    };
    // The captions reach Tr::tr as variables, where the translation tools cannot see them; the
    // macro marks the literals for extraction and leaves them unchanged.
    const char *byName = QT_TRANSLATE_NOOP("vtrgl", "by &Vendor Name");
    const char *byFirst = QT_TRANSLATE_NOOP("vtrgl", "by &First Name");
    const char *byLast = QT_TRANSLATE_NOOP("vtrgl", "by &Last Name");

    auto d = ListDescription::of<Vendors>(VendorBrowseLauncher);
    d.title = Tr::tr("Vendor List");
    d.minimumSize = {350, 180};
    // Every caption stands for two keys, one over all vendors and one over the active ones. An
    // order added to one half needs its partner in the other.
    d.setSortOrders({
        box.all(order(byName, Vendors::byName)),
        box.all(order(byFirst, Vendors::byFirstName)),
        box.all(order(byLast, Vendors::byLastName)),
        box.active(order(byName, Vendors::byActiveName)),
        box.active(order(byFirst, Vendors::byActiveFirstName)),
        box.active(order(byLast, Vendors::byActiveLastName)),
    });
    d.setColumns({{.title = Tr::tr("Name / Company"), .field = VEN::Name, .width = 35},
                  {.title = Tr::tr("First Name"), .field = VEN::FirstName, .width = 15},
                  {.title = Tr::tr("Last Name"), .field = VEN::LastName, .width = 20},
                  {.title = Tr::tr("City"), .field = VEN::CITY, .width = 20},
                  {.title = Tr::tr("ST"), .field = VEN::STATE, .width = 3},
                  {.title = Tr::tr("Zip Code"), .field = VEN::ZIP, .width = 5}});
    // Has no column, so it is named here to be read with each row.
    d.setCarried({VEN::Active});
    d.checkBoxes = {box.checkBox(Tr::tr("Active"))};
    d.form = VendorForm;
    co_await runList(ctx, d);
}

QCoro::Task<> VendorForm(ThreadContext &ctx) {
    // Built once and shared by all calls, which works because its lambdas keep no state of a call:
    // they reach the record through the form they are handed.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Vendors>(u"VendorForm"_s);
        d.insertCaption = Tr::tr("Adding a Vendors Record");
        d.changeCaption = Tr::tr("Changing a Vendors Record");
        d.setCheckedKeys({{.key = Vendors::byName, .text = Tr::tr("by Vendor &Name")}});
        d.useIntegrity();
        // A new vendor starts active and so belongs to the set on which the list opens.
        d.setPriming([](VendorsRecord &ven) { ven.Active = 1; });
        d.setFields([](FormFields<Vendors> &f) {
            // Exact opposites, with any value but zero counting as a company, so a vendor is under
            // one set of rules or the other.
            const auto isCompany = [](UpdateForm &w) { return w.record<Vendors>().COMPANY != 0; };
            const auto isPerson = [](UpdateForm &w) { return w.record<Vendors>().COMPANY == 0; };
            // A person is known by the name composed of the last and first names; the
            // composed name may be longer than the field and is cut.
            const auto composeName = [](UpdateForm &w) {
                // Works on the form's record. A company's name is typed by the user and must not
                // be overwritten, so nothing happens for one.
                auto &ven = w.record<Vendors>();
                if (ven.COMPANY == 0) {
                    ven.Name = composePersonName(ven.LastName, ven.FirstName);
                    // The name was written to the record directly, so its field has to be told.
                    w.redisplay(VEN::Name);
                }
                return true;
            };
            // Sets up one phone field: the entry is put into phone format when it is accepted. The
            // reference to the field list is used only while the form is being laid out.
            const auto phone = [&f](FieldId<Vendors, Text<13>> field, const QString &prompt) {
                f.text(field, prompt).onAccept(formatsPhone(field));
            };
            f.tab(Tr::tr("Vendor &Information"));
            f.row([&] {
                f.check(VEN::Active, Tr::tr("Active"));
                f.check(VEN::COMPANY, Tr::tr("Company"));
            });
            // Hidden for a person, whose name comes from composeName instead of the keyboard.
            f.text(VEN::Name, Tr::tr("Name:"))
                .required()
                .shownWhen(isCompany)
                .hint(Tr::tr("Vendor Name"));
            f.row([&] {
                // Both name fields compose the name when accepted, so it follows whichever is
                // edited last. For a person the last name is required, which keeps the composed
                // name from being built on a first name alone.
                f.text(VEN::FirstName, Tr::tr("First Name:"))
                    .hint(Tr::tr("Contact First Name"))
                    .onAccept(composeName);
                f.text(VEN::LastName, Tr::tr("Last Name:"))
                    .requiredWhen(isPerson)
                    .hint(Tr::tr("Contact Last Name"))
                    .onAccept(composeName);
            });
            f.text(VEN::ADD1, Tr::tr("Address:"));
            f.text(VEN::ADD2, {});
            f.row([&] {
                f.text(VEN::CITY, Tr::tr("City:"));
                f.text(VEN::STATE, Tr::tr("St/Country:"));
                f.text(VEN::ZIPCODE, Tr::tr(" Zip/Postal Code:"));
            });
            f.row([&] {
                phone(VEN::PHONE1, Tr::tr(" Phone 1:"));
                phone(VEN::PHONE2, Tr::tr("Phone 2:"));
            });
            f.row([&] {
                phone(VEN::FAX, Tr::tr("Fax:"));
                phone(VEN::MOBILE, Tr::tr(" Mobile:"));
                phone(VEN::PAGER, Tr::tr("Pager:"));
            });
            f.text(VEN::TERMS, Tr::tr("Terms:")).hint(Tr::tr("Payment Terms"));
            f.text(VEN::EMAIL, Tr::tr("eMail:")).onDoubleClick(sendsEmail(VEN::EMAIL));
            f.text(VEN::WEBADR, Tr::tr("WWW:")).onDoubleClick(opensWebAddress(VEN::WEBADR));
            f.tab(Tr::tr("Co&mments"));
            f.memo(VEN::Comments, Tr::tr("Comments:"), 8).hint(Tr::tr("Vendor Comments"));
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

} // namespace vtrgl
