// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/defaultsform.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/phone.h"
#include "vtrgl/ui/form/contactfields.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/singleinstance.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// The form edits whatever record comes first in the file, whatever its number.
std::optional<Request> firstRecord(ThreadContext &ctx, RecordFile &file) {
    // Goes by the file's physical order, not by a key, so a single record numbered 7 is found just
    // as well as one numbered 1.
    Condition c = file.setPhysical();
    // Reads only if the positioning worked; otherwise its failure stays in c and ends in the
    // warning below.
    if (c == Condition::Ok)
        c = file.next();
    if (c == Condition::Ok)
        return Request::Change;
    // Only a plain "no record" counts as an empty file. The buffer is cleared so that the insert
    // starts without leftovers.
    if (c == Condition::NoRecord) {
        file.clear();
        return Request::Insert;
    }
    // An unreadable record must not pass for an empty file: an insert would put a second
    // company record beside it.
    ctx.setLastError(file.status());
    static_cast<void>(ctx.warning(Warning::RecordRetrievalError, Defaults::def().label));
    // No value means neither change nor insert, so the form has no record to work on.
    return std::nullopt;
}

// Starting values for the first company record. The letters must be among the codes offered by the
// choices in defaultsForm: "I" is Ignore for both credit limit and inventory, and "C" is Cents for
// rounding.
void PrimeCompanyDefaults(DefaultsRecord &def) {
    def.CREDITLIMIT = u"I"_s;
    def.LOWINVENTORY = u"I"_s;
    def.PRINTNAME = 1;
    def.PRINTADDRESS = 1;
    def.DEFAULTTOAR = 1;
    def.ROUNDPC = u"C"_s;
}

// The check itself belongs to the phone service; its answer decides whether the typed area code is
// accepted.
bool usableAreaCode(UpdateForm &form) {
    return acceptAreaCode(form.record<Defaults>().DEFAREACODE.str());
}

const FormDescription &defaultsForm() {
    // Built once and shared by later calls. None of its callbacks holds a ThreadContext; they work
    // on what they are passed.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Defaults>(DefaultsFormLauncher.procedureName());
        d.insertCaption = Tr::tr("Company Defaults");
        d.changeCaption = d.insertCaption;
        d.setCheckedKeys({{.key = Defaults::byCompanyNum, .text = Tr::tr("by Company Number")}});
        d.setNumberKey(Defaults::byCompanyNum);
        // The file, not the caller's request, decides what the form does: a record on file gives
        // Change, an empty file gives Insert.
        d.chooseRequest = firstRecord;
        d.useIntegrity();
        d.setPriming(PrimeCompanyDefaults);
        d.setFields([](FormFields<Defaults> &f) {
            const QString percent = u"n-10.4~%~"_s;
            f.tab(Tr::tr("&Company Information"));
            f.text(DEF::COMPANYNAME, Tr::tr("Company Name:"))
                .hint(Tr::tr("Company Name to be printed on Invoices"));
            f.text(DEF::ADD1, Tr::tr("Address:"));
            f.text(DEF::ADD2, Tr::tr("Address 2:"));
            f.row([&] {
                f.text(DEF::CITY, Tr::tr("City:"));
                f.text(DEF::STATE, Tr::tr("ST:"));
                QLineEdit *zip = f.text(DEF::ZIPCODE, Tr::tr(" Zip Code:")).lineEdit();
                // Each part of the pattern is optional, so a code can be typed digit by digit:
                // "123", "12345" and "12345-6789" pass, while letters or a sixth digit before the
                // hyphen do not. The entry is the validator's parent and deletes it.
                zip->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(u"\\d{0,5}(-\\d{0,4})?"_s), zip));
            });
            f.text(DEF::DEFAREACODE, Tr::tr(" Default Area Code:")).onAccept(usableAreaCode);
            f.row([&] {
                f.text(DEF::PHONE1, Tr::tr("Phone:")).onAccept(formatsPhone(DEF::PHONE1));
                f.text(DEF::PHONE2, Tr::tr("Phone 2:")).onAccept(formatsPhone(DEF::PHONE2));
                f.text(DEF::FAX, Tr::tr(" Fax:")).onAccept(formatsPhone(DEF::FAX));
            });
            f.text(DEF::EMAIL, Tr::tr("E-Mail:"));
            f.text(DEF::WEBADR, Tr::tr("Web Address:"));

            f.tab(Tr::tr("&Defaults"));
            f.check(DEF::DEFAULTTOAR, Tr::tr("&Default Invoices To Accounts Receivable"));
            f.check(DEF::UPDATECOSTSATINV, Tr::tr("&Update Costs When Invoicing"));
            // Each pair is a translated label and the code that is stored. Only the label may vary
            // with the language; records on file rely on the code.
            f.choice(DEF::CREDITLIMIT, Tr::tr("&Customer Credit Limit"),
                     {{Tr::tr("Ignore"), u"I"_s},
                      {Tr::tr("Warn"), u"W"_s},
                      {Tr::tr("Enforce"), u"E"_s}});
            f.choice(DEF::LOWINVENTORY, Tr::tr("&Low Inventory"),
                     {{Tr::tr("Ignore"), u"I"_s}, {Tr::tr("Warn"), u"W"_s}});

            f.tab(Tr::tr("&Taxes"));
            // CustomerCall copies these rates into a customer when it is added, so a change here
            // leaves the customers already on file as they are.
            const QString taxNote =
                Tr::tr("These are the default tax values used when adding new customers.");
            f.number(DEF::SALESTAX1, Tr::tr("Sales Tax 1:"), percent).hint(taxNote);
            f.number(DEF::SALESTAX2, Tr::tr("Sales Tax 2:"), percent).hint(taxNote);

            f.tab(Tr::tr("Pric&e Classes"));
            f.choice(DEF::ROUNDPC, Tr::tr("Round Price Classes"),
                     {{Tr::tr("Dollars"), u"D"_s},
                      {Tr::tr("Cents"), u"C"_s},
                      {Tr::tr("Hundredths/Cent"), u"H"_s}});
            // These words are stored as they stand and so are not translated. The method fields
            // are Text<8>, which "DISCOUNT" fills exactly; a longer word would not fit.
            const QStringList methods = {u"DISCOUNT"_s, u"MARKUP"_s, u"MARGIN"_s};
            // By these rules, 25 percent on a cost of 80 gives 100 with MARKUP and about 106.67
            // with MARGIN (80 / 0.75). DISCOUNT looks at the retail price instead: 25 percent off
            // 120 is 90.
            const QString methodNote =
                Tr::tr("MARKUP adds the percentage to the cost; MARGIN sets the price so that "
                       "the profit is the percentage of the price; DISCOUNT takes the "
                       "percentage off the retail price.");
            // Pairs each percentage with its method. The position gives the label, so entry 0 is
            // shown as "1:"; keep the order, and keep the loop's bound of 6 equal to the number of
            // pairs.
            const std::pair<FieldId<Defaults, Dec9_4>, FieldId<Defaults, Text<8>>> classes[] = {
                {DEF::PRICECLASS1, DEF::PC1METHOD}, {DEF::PRICECLASS2, DEF::PC2METHOD},
                {DEF::PRICECLASS3, DEF::PC3METHOD}, {DEF::PRICECLASS4, DEF::PC4METHOD},
                {DEF::PRICECLASS5, DEF::PC5METHOD}, {DEF::PRICECLASS6, DEF::PC6METHOD}};
            for (int i = 0; i < 6; ++i) {
                f.row([&] {
                    f.number(classes[i].first, QString::number(i + 1) + u':', percent)
                        .hint(Tr::tr("Percent"));
                    f.choice(classes[i].second, Tr::tr("Method"), methods).hint(methodNote);
                });
            }

            f.tab(Tr::tr("&Invoices"));
            f.group(Tr::tr("&Print on All Quotes and Invoices"), [&] {
                f.row([&] {
                    f.check(DEF::PRINTNAME, Tr::tr("Name"));
                    f.check(DEF::PRINTADDRESS, Tr::tr("Address"));
                    f.check(DEF::PRINTWWW, Tr::tr("Web Addr."));
                    f.check(DEF::PRINTPHONE, Tr::tr("Phones"))
                        .hint(Tr::tr("Print (non blank) Phone/Fax/Modem #s"));
                    f.check(DEF::PRINTEMAIL, Tr::tr("E-Mail"));
                });
            });
            f.check(DEF::INVOICEAD, Tr::tr("Print the referral footer"));
            f.memo(DEF::InvComments, Tr::tr("Invoice Comments:"))
                .hint(Tr::tr("(These comments will print on all quotes and invoices)"));

            f.tab(Tr::tr("&Billing Comments"));
            f.memo(DEF::BillingComments, Tr::tr("Billing Comments:"))
                .hint(Tr::tr("Comments to print on current bills"));
            f.tab(Tr::tr("P&astDue Comments"));
            f.memo(DEF::Bill30Comments, Tr::tr("Past Due 30:"));
            f.memo(DEF::Bill60Comments, Tr::tr("Past Due 60:"));
            f.memo(DEF::Bill90Comments, Tr::tr("Past Due 90+:"));
            f.tab(Tr::tr("&PO Comments"));
            f.memo(DEF::POComment, Tr::tr("Purchase Order Comments:"));
        });
        return d;
    }();
    return form;
}

} // namespace

// When the single-instance claim fails, no form is opened and the caller gets Cancelled, the same
// answer as when the user gives up.
QCoro::Task<> DefaultsForm(ThreadContext &ctx) {
    if (!claimSingleInstance(ctx, DefaultsFormLauncher.singleInstanceName())) {
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    co_await runForm(ctx, defaultsForm());
}

} // namespace vtrgl
