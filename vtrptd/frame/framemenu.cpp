// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/framemenu.h"

#include "vtrptd/counts/prodcounts.h"
#include "vtrptd/frame/infowindows.h"
#include "vtrptd/tr.h"

#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/master/customers.h"
#include "vtrgl/ui/master/defaultsform.h"
#include "vtrgl/ui/master/manufacturers.h"
#include "vtrgl/ui/master/products.h"
#include "vtrgl/ui/master/vendors.h"
#include "vtrgl/ui/schedule/alarmloading.h"
#include "vtrgl/ui/schedule/schedule.h"
#include "vtrgl/ui/utilities/backupdata.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/receivables/arbrowse.h"
#include "vtrr1/reports/customerlist.h"
#include "vtrr1/reports/customeroneline.h"
#include "vtrr1/reports/mailinglabels.h"
#include "vtrr1/reports/salesselect.h"
#include "vtrr1/reports/vendorlist.h"
#include "vtrr2/reports/quotereports.h"
#include "vtrr2/reports/stockselect.h"
#include "vtrr3/windows/selections.h"
#include "vtru1/powindows/powindows.h"
#include "vtru1/utilitywindows/utilitywindows.h"

namespace vtrptd {

namespace {

using K = FrameEntry::Kind;
// Builds the frame's table of menu entries and finds procedures in it by name. The helpers
// standard, item, report and separator each make one FrameEntry, and table lists them menu by
// menu, with the procedures that have no menu at the end. frameEntries builds the list at its
// first call and hands out that same modifiable list from then on; frameEntry searches it and
// returns a pointer into it. A procedure entry carries over the name, start function and
// single-instance name of its Launcher, so a reader of the table can start the procedure from the
// entry alone.
constexpr const char *file = QT_TRANSLATE_NOOP("vtrptd", "&File");
// The titles are kept untranslated: QT_TRANSLATE_NOOP only marks the literal for the translation
// tools under the context vtrptd, and the translation has to be looked up where the text is shown.
// The ampersand stands before the shortcut letter.
constexpr const char *edit = QT_TRANSLATE_NOOP("vtrptd", "&Edit");
constexpr const char *orders = QT_TRANSLATE_NOOP("vtrptd", "&Orders");
constexpr const char *lists = QT_TRANSLATE_NOOP("vtrptd", "&Master Lists");
constexpr const char *schedule = QT_TRANSLATE_NOOP("vtrptd", "&Schedule");
constexpr const char *reports = QT_TRANSLATE_NOOP("vtrptd", "&Reports");
constexpr const char *utilities = QT_TRANSLATE_NOOP("vtrptd", "&Utilities");
constexpr const char *window = QT_TRANSLATE_NOOP("vtrptd", "&Window");
constexpr const char *help = QT_TRANSLATE_NOOP("vtrptd", "&Help");
// From here on the titles are submenus of Reports, passed to report() as its first argument; those
// above are top-level menus.
constexpr const char *customer = QT_TRANSLATE_NOOP("vtrptd", "&Customer");
constexpr const char *inventory = QT_TRANSLATE_NOOP("vtrptd", "&Inventory");
constexpr const char *vendor = QT_TRANSLATE_NOOP("vtrptd", "&Vendor");
constexpr const char *ar = QT_TRANSLATE_NOOP("vtrptd", "&A/R");
constexpr const char *sales = QT_TRANSLATE_NOOP("vtrptd", "&Sales and Tax");

// The action is a word such as Exit or cut that the reader of the table has to know, since no
// start function comes with it. The values are given by position, so they must follow the member
// order of FrameEntry; a member added in the middle would shift them.
FrameEntry standard(const char *menu, const char *text, const char *action) {
    return {K::Standard, menu, nullptr, text, action, {}, nullptr};
}

// Takes the names from the launcher, so the table repeats none by hand. ScheduleBrowseLauncher,
// for one, gives procedure ScheduleBrowse and single-instance name ScheduleList, while
// BACKUPLauncher sets no single-instance name and passes its default on. The submenu is not set
// here and keeps its default. Menu and text may be null, as they are for the entries the frame
// starts on its timer.
FrameEntry item(const char *menu, const char *text, const vtrgl::Launcher &launcher) {
    return {.kind = K::Procedure,
            .menu = menu,
            .text = text,
            .procedure = launcher.procedure,
            .start = launcher.start,
            .singleInstance = launcher.singleInstance};
}

// Differs from item in fixing the menu to Reports and asking for the submenu instead:
// report(vendor, "&List", ...) makes the entry Reports, Vendor, List.
FrameEntry report(const char *submenu, const char *text, const vtrgl::Launcher &launcher) {
    return {.kind = K::Procedure,
            .menu = reports,
            .submenu = submenu,
            .text = text,
            .procedure = launcher.procedure,
            .start = launcher.start,
            .singleInstance = launcher.singleInstance};
}

// Has neither text nor procedure, so only its place in the table gives it meaning: the two in
// Utilities stand on either side of Tip Of The Day.
FrameEntry separator(const char *menu) {
    return {K::Separator, menu, nullptr, nullptr, nullptr, {}, nullptr};
}

// Keep a new entry beside the others of its menu and on the right side of any separator. A new
// procedure needs its header included above and one line here with its Launcher.
QList<FrameEntry> table() {
    // QT_TRANSLATE_NOOP has to stand around each literal here and cannot move into the helpers,
    // because the translation tools read the source text and would find only a variable there. The
    // same text may appear twice, as "&List" does under Customer and Vendor; the submenu tells
    // them apart.
    return {
        standard(file, QT_TRANSLATE_NOOP("vtrptd", "P&rint Setup..."), "PrintSetup"),
        standard(file, QT_TRANSLATE_NOOP("vtrptd", "E&xit"), "Exit"),
        standard(edit, QT_TRANSLATE_NOOP("vtrptd", "Cu&t"), "cut"),
        standard(edit, QT_TRANSLATE_NOOP("vtrptd", "&Copy"), "copy"),
        standard(edit, QT_TRANSLATE_NOOP("vtrptd", "&Paste"), "paste"),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&Quotes"), QuoteBrowseLauncher),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&Invoices"), InvoiceBrowseLauncher),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&New PO"), vtru1::NewPOFormLauncher),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&Modify New PO's"), vtru1::BrowseNewPOsLauncher),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "View / Receive &POs"), vtru1::BrowsePOsLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Customers"), vtrgl::CustomerBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&A/R"), ARBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Inventory"), vtrgl::ProductBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Product Counts"), BrowseProdCountsLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Vendors"), vtrgl::VendorBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Manufacturers"), vtrgl::ManufactBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "Product &Groups"), vtrgl::GroupsBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Salespeople"), vtrgl::SalespeopleBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "S&hipping Methods"), vtrgl::BrowseShipViaLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Terms"), vtrgl::TermsBrowseLauncher),
        item(schedule, QT_TRANSLATE_NOOP("vtrptd", "&Schedule List"),
             vtrgl::ScheduleBrowseLauncher),
        report(customer, QT_TRANSLATE_NOOP("vtrptd", "&List"), vtrr1::CustListRptSelectLauncher),
        report(customer, QT_TRANSLATE_NOOP("vtrptd", "&Mailing Labels"),
               vtrr1::CustMailLblRptSelectLauncher),
        report(customer, QT_TRANSLATE_NOOP("vtrptd", "1-Line L&ist"),
               vtrr1::Cust1LineSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "&Count Sheets"),
               vtrr2::CountSheetsSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Count Sheets by &Group"),
               vtrr2::CountSheetsByGrpSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "&Below Minimum Qty"),
               vtrr2::InvBelowMinSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "B&elow Min Qty by Group"),
               vtrr2::InvBelowMinByGrpSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "C&atalog"), vtrr2::PrdCatSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Ca&talog by Group"),
               vtrr2::PrdCatByGrpSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "&Price Lists"),
               vtrr2::PriceListSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Inventory Co&st Report"),
               vtrr2::InvCostSelectLauncher),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Product &Analysis Report"),
               vtrr3::ProdAnalysisSelectLauncher),
        report(vendor, QT_TRANSLATE_NOOP("vtrptd", "&List"), vtrr1::VendorListSelectLauncher),
        report(ar, QT_TRANSLATE_NOOP("vtrptd", "&Billing"), vtrr3::CustBillSelectLauncher),
        report(ar, QT_TRANSLATE_NOOP("vtrptd", "&Aging Report"), vtrr3::PrintAgingSelectLauncher),
        report(ar, QT_TRANSLATE_NOOP("vtrptd", "&Cash Flow Report"),
               vtrr3::PaymentsReceivedSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales &Tax Collected"),
               vtrr1::SalesTaxCollRptSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales by &Date"),
               vtrr1::SalesByDateSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales by &Customer"),
               vtrr1::SalesByCustSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales by &Salesperson"),
               vtrr1::SalesBySpSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "&Quotes by Date"),
               vtrr2::QuotesByDateSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Q&uotes by Customer"),
               vtrr2::QuotesByCustSelectLauncher),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Qu&otes by Salesperson"),
               vtrr2::QuotesBySpSelectLauncher),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "&Defaults"), vtrgl::DefaultsFormLauncher),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "Delete &All Data"),
             vtru1::DeleteAllDataLauncher),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "&Mass Update Product Price Classes"),
             vtru1::MassUpdatePriceClassesLauncher),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "M&ass Update Customer Sales Taxes"),
             vtru1::UPDATECUSTSALESTAXESLauncher),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "&Verify AR Data Files"),
             vtru1::VerifyARFilesLauncher),
        separator(utilities),
        standard(utilities, QT_TRANSLATE_NOOP("vtrptd", "&Tip Of The Day"), "TipOfDay"),
        separator(utilities),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "&Backup Data"), vtrgl::BACKUPLauncher),
        item(utilities, QT_TRANSLATE_NOOP("vtrptd", "&Restore Data"), vtrgl::RESTORELauncher),
        standard(window, QT_TRANSLATE_NOOP("vtrptd", "T&ile"), "Tile"),
        standard(window, QT_TRANSLATE_NOOP("vtrptd", "&Cascade"), "Cascade"),
        standard(window, QT_TRANSLATE_NOOP("vtrptd", "&Arrange Icons"), "ArrangeIcons"),
        standard(help, QT_TRANSLATE_NOOP("vtrptd", "&Contents"), "HelpContents"),
        standard(help, QT_TRANSLATE_NOOP("vtrptd", "&Search for Help On..."), "HelpSearch"),
        standard(help, QT_TRANSLATE_NOOP("vtrptd", "&How to Use Help"), "HelpHowTo"),
        item(help, QT_TRANSLATE_NOOP("vtrptd", "&About....."), ProgramInfoWindowLauncher),
        // Started by the frame on its timer.
        item(nullptr, nullptr, vtrgl::LOADALARMQUEUELauncher),
        item(nullptr, nullptr, vtru1::DisplayTipOfDayLauncher),
        item(nullptr, nullptr, vtru1::ALARMWINDOWLauncher),
    };
}

} // namespace

// The reference is not const, so a change made through it is seen by every later caller,
// frameEntry included.
QList<FrameEntry> &frameEntries() {
    // A local static is built at the first call, and C++ guarantees that this happens once even
    // when threads arrive together. That guarantee covers the building only, not later changes to
    // the list.
    static QList<FrameEntry> entries = table();
    return entries;
}

// Compares the whole name, case included, and returns the first match: BACKUP finds the Backup
// Data entry, backup does not. Entries without a menu are found as well. The pointer leads into
// the shared list, so it must not be deleted, and it should not be kept across a change that adds
// or removes entries, which can move them.
FrameEntry *frameEntry(const QString &procedure) {
    // Goes by reference, so the address returned is that of the entry in the list and not of a
    // loop copy. The test for a null procedure passes over separators before the name is compared.
    for (FrameEntry &entry : frameEntries())
        if (entry.procedure && procedure == QLatin1String(entry.procedure))
            return &entry;
    // An unknown name ends here, so a caller has to test the pointer before using it.
    return nullptr;
}

} // namespace vtrptd
