// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/manufacturers.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/manufact.h"
#include "vtrgl/ui/form/contactfields.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

// Lists the manufacturers by name and edits one of them. ManufactBrowse names ManufactForm as the
// form of its list, so runList can call it for the highlighted record, and both work on the
// buffers of the same ThreadContext. Each description is a static built at the first call and
// reused, so it must not hold anything that belongs to one call.
QCoro::Task<> ManufactBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        auto d = ListDescription::of<Manufact>(ManufactBrowseLauncher);
        d.title = Tr::tr("Manufacturer List");
        d.minimumSize = {200, 180};
        d.setSortOrders({{.tab = Tr::tr("by &Name"), .key = Manufact::byName}});
        d.setColumns({{.title = Tr::tr("Name"), .field = MFC::Name, .width = 35}});
        d.form = ManufactForm;
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> ManufactForm(ThreadContext &ctx) {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Manufact>(u"ManufactForm"_s);
        d.insertCaption = Tr::tr("Adding a Manufact Record");
        d.changeCaption = Tr::tr("Changing a Manufact Record");
        d.minimumSize = {345, 155};
        d.setCheckedKeys({{.key = Manufact::byName, .text = Tr::tr("by &Name")}});
        d.useIntegrity();
        d.setFields([](FormFields<Manufact> &f) {
            // Passes one field to both the entry and its formatter, so the two cannot come to
            // differ. It takes Text<13> fields only.
            const auto phone = [&f](FieldId<Manufact, Text<13>> field, const QString &prompt) {
                f.text(field, prompt).onAccept(formatsPhone(field));
            };
            // The one entry that must be filled in; it is also the field the list shows and sorts
            // by.
            f.text(MFC::Name, Tr::tr("Name:")).required();
            f.text(MFC::ADDRESS1, Tr::tr("Address 1:"));
            f.text(MFC::ADDRESS2, Tr::tr("Address 2:"));
            f.row([&] {
                f.text(MFC::CITY, Tr::tr("City:"));
                f.text(MFC::STATE, Tr::tr("ST/Country:"));
                f.text(MFC::ZIPCODE, Tr::tr(" Zip/Postal Code:"));
            });
            f.row([&] {
                phone(MFC::PHONE1, Tr::tr(" Phone 1:"));
                phone(MFC::PHONE2, Tr::tr(" Phone 2:"));
                phone(MFC::FAX, Tr::tr(" Fax:"));
            });
            f.text(MFC::CONTACT, Tr::tr(" Contact:"));
            f.text(MFC::EMAIL, Tr::tr("eMail:")).onDoubleClick(sendsEmail(MFC::EMAIL));
            f.text(MFC::WEBADR, Tr::tr("Web Address:")).onDoubleClick(opensWebAddress(MFC::WEBADR));
        });
        return d;
    }();
    co_await runForm(ctx, form);
}

} // namespace vtrgl
