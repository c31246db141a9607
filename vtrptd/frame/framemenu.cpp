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
#include "vtru1/utilitywindows/utilitywindows.h"

namespace vtrptd {

namespace {

using K = FrameEntry::Kind;
constexpr const char *file = QT_TRANSLATE_NOOP("vtrptd", "&File");
constexpr const char *edit = QT_TRANSLATE_NOOP("vtrptd", "&Edit");
constexpr const char *orders = QT_TRANSLATE_NOOP("vtrptd", "&Orders");
constexpr const char *lists = QT_TRANSLATE_NOOP("vtrptd", "&Master Lists");
constexpr const char *schedule = QT_TRANSLATE_NOOP("vtrptd", "&Schedule");
constexpr const char *reports = QT_TRANSLATE_NOOP("vtrptd", "&Reports");
constexpr const char *utilities = QT_TRANSLATE_NOOP("vtrptd", "&Utilities");
constexpr const char *window = QT_TRANSLATE_NOOP("vtrptd", "&Window");
constexpr const char *help = QT_TRANSLATE_NOOP("vtrptd", "&Help");
constexpr const char *customer = QT_TRANSLATE_NOOP("vtrptd", "&Customer");
constexpr const char *inventory = QT_TRANSLATE_NOOP("vtrptd", "&Inventory");
constexpr const char *vendor = QT_TRANSLATE_NOOP("vtrptd", "&Vendor");
constexpr const char *ar = QT_TRANSLATE_NOOP("vtrptd", "&A/R");
constexpr const char *sales = QT_TRANSLATE_NOOP("vtrptd", "&Sales and Tax");

FrameEntry standard(const char *menu, const char *text, const char *action) {
    return {K::Standard, menu, nullptr, text, action, {}, nullptr};
}

// Not built yet: only its name.
FrameEntry item(const char *menu, const char *text, const char *procedure) {
    return {K::Procedure, menu, nullptr, text, procedure, {}, nullptr};
}

FrameEntry item(const char *menu, const char *text, const vtrgl::Launcher &launcher) {
    return {.kind = K::Procedure,
            .menu = menu,
            .text = text,
            .procedure = launcher.procedure,
            .start = launcher.start,
            .singleInstance = launcher.singleInstance};
}

FrameEntry report(const char *submenu, const char *text, const char *procedure) {
    return {K::Procedure, reports, submenu, text, procedure, {}, nullptr};
}

FrameEntry separator(const char *menu) {
    return {K::Separator, menu, nullptr, nullptr, nullptr, {}, nullptr};
}

QList<FrameEntry> table() {
    return {
        standard(file, QT_TRANSLATE_NOOP("vtrptd", "P&rint Setup..."), "PrintSetup"),
        standard(file, QT_TRANSLATE_NOOP("vtrptd", "E&xit"), "Exit"),
        standard(edit, QT_TRANSLATE_NOOP("vtrptd", "Cu&t"), "cut"),
        standard(edit, QT_TRANSLATE_NOOP("vtrptd", "&Copy"), "copy"),
        standard(edit, QT_TRANSLATE_NOOP("vtrptd", "&Paste"), "paste"),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&Quotes"), QuoteBrowseLauncher),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&Invoices"), InvoiceBrowseLauncher),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&New PO"), "NewPOForm"),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "&Modify New PO's"), "BrowseNewPOs"),
        item(orders, QT_TRANSLATE_NOOP("vtrptd", "View / Receive &POs"), "BrowsePOs"),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&Customers"), vtrgl::CustomerBrowseLauncher),
        item(lists, QT_TRANSLATE_NOOP("vtrptd", "&A/R"), "ARBrowse"),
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
        report(customer, QT_TRANSLATE_NOOP("vtrptd", "&List"), "CustListRptSelect"),
        report(customer, QT_TRANSLATE_NOOP("vtrptd", "&Mailing Labels"), "CustMailLblRptSelect"),
        report(customer, QT_TRANSLATE_NOOP("vtrptd", "1-Line L&ist"), "Cust1LineSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "&Count Sheets"), "CountSheetsSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Count Sheets by &Group"),
               "CountSheetsByGrpSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "&Below Minimum Qty"), "InvBelowMinSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "B&elow Min Qty by Group"),
               "InvBelowMinByGrpSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "C&atalog"), "PrdCatSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Ca&talog by Group"), "PrdCatByGrpSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "&Price Lists"), "PriceListSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Inventory Co&st Report"), "InvCostSelect"),
        report(inventory, QT_TRANSLATE_NOOP("vtrptd", "Product &Analysis Report"),
               "ProdAnalysisSelect"),
        report(vendor, QT_TRANSLATE_NOOP("vtrptd", "&List"), "VendorListSelect"),
        report(ar, QT_TRANSLATE_NOOP("vtrptd", "&Billing"), "CustBillSelect"),
        report(ar, QT_TRANSLATE_NOOP("vtrptd", "&Aging Report"), "PrintAgingSelect"),
        report(ar, QT_TRANSLATE_NOOP("vtrptd", "&Cash Flow Report"), "PaymentsReceivedSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales &Tax Collected"), "SalesTaxCollRptSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales by &Date"), "SalesByDateSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales by &Customer"), "SalesByCustSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Sales by &Salesperson"), "SalesBySpSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "&Quotes by Date"), "QuotesByDateSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Q&uotes by Customer"), "QuotesByCustSelect"),
        report(sales, QT_TRANSLATE_NOOP("vtrptd", "Qu&otes by Salesperson"), "QuotesBySpSelect"),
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

QList<FrameEntry> &frameEntries() {
    static QList<FrameEntry> entries = table();
    return entries;
}

FrameEntry *frameEntry(const QString &procedure) {
    for (FrameEntry &entry : frameEntries())
        if (entry.procedure && procedure == QLatin1String(entry.procedure))
            return &entry;
    return nullptr;
}

} // namespace vtrptd
