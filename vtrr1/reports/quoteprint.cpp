// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/quoteprint.h"

#include "vtrgl/records/applied.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/store/installation.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr1/tr.h"

namespace vtrr1 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Prints one order as a quotation or an invoice. The start hook reads the order, its customers and
// the company defaults and turns them into the titles, letterhead, address blocks and contact name
// that the later hooks print, so it has to succeed first. The run then walks the order's items:
// the group header prints addresses and column headings, the detail hook an item with its comments
// and serial numbers, and the group footer the totals, payments, company text and signature line.
// These steps share the members and the thread's record buffers.
constexpr int letterheadLines = 7;
constexpr int letterheadWidth = 50;
// An address can offer six lines: name, two address lines, city, attention and phone. When all six
// are present the block is full after the attention line, and add() drops the phone.
constexpr int blockLines = 5;
constexpr int blockWidth = 35;
constexpr int commentLength = 1000;
constexpr int paymentLineWidth = 75;

// The body's width in report units: 7.5 inches.
constexpr qreal rightX = 7500;
constexpr qreal ruleSpace = 30;
// The values index m_lines, so their order has to match the order of the columns in the
// constructor; setPicture, cellX, cellWidth and edge are called with them.
enum LineColumn { QtyColumn, PartColumn, DescriptionColumn, PriceColumn, ExtendedColumn };

const QString money = QStringLiteral("n$-13.2");
const QString wideMoney = QStringLiteral("n$-15.2");

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

// Adds a line to a block of fixed size: cut to the block's width and kept without trailing
// blanks, as its text fields are; dropped once the block is full.
void add(QStringList &block, int lines, int width, const QString &line) {
    if (block.size() < lines)
        block.append(rightTrimmed(line.left(width)));
}

void addToAddress(QStringList &block, const QString &line) {
    add(block, blockLines, blockWidth, line);
}

// Unlike the mailing label's city line, this one puts a single blank before the zip code and does
// not cut; add() cuts it to the width of the block it joins.
QString cityLine(const QString &city, const QString &state, const QString &zip) {
    return rightTrimmed(city) + QStringLiteral(", ") + rightTrimmed(state) + u' ' + zip;
}

QString phones(const QString &phone1, const QString &phone2) {
    return rightTrimmed(phone1) + QStringLiteral(" - ") + rightTrimmed(phone2);
}

// The first name, a blank and the last name.
QString personOf(const CustomerRecord &cus) {
    return cus.FNAME.str() + u' ' + cus.LNAME.str();
}

// A customer's address lines. The bill-to customer's attention line stands for every company,
// named or not; the ship-to customer's only for a company with a contact.
QStringList customerBlock(const CustomerRecord &cus, bool attentionForEveryCompany) {
    QStringList block;
    addToAddress(block, cus.Name);
    addToAddress(block, cus.ADDRESS1);
    if (!cus.ADDRESS2.isBlank())
        addToAddress(block, cus.ADDRESS2);
    addToAddress(block, cityLine(cus.CITY, cus.STATE, cus.ZipCode));
    // Either half of the name is enough to count as a contact. A bill-to company with neither
    // still gets the attention line, which add() trims to its bare label.
    const bool named = !cus.FNAME.isBlank() || !cus.LNAME.isBlank();
    if (cus.COMPANY != 0 && (named || attentionForEveryCompany))
        addToAddress(block, Tr::tr("ATTN: ") + personOf(cus));
    addToAddress(block, phones(cus.PHONE1, cus.PHONE2));
    return block;
}

QString paymentLine(const PaymentsRecord &pay) {
    const QString date = ReportPicture::format(qint64(pay.Date), u"d2");
    // The stored method is compared with fixed English words, while the printed words are
    // translated. For a credit payment the card number, expiry date and authorization all pass
    // through maskCardNumber before they join the line.
    const QString method = pay.Method.str();
    QString line;
    if (method == u"Cash")
        line = date + Tr::tr("  Cash");
    else if (method == u"Check")
        line = date + Tr::tr("  Check#") + pay.CHECKNUM.str();
    else if (method == u"Credit")
        line = date + Tr::tr("  Credit Card# ") + maskCardNumber(pay.CCNUM) + Tr::tr("  Exp: ") +
               maskCardNumber(ReportPicture::format(qint64(pay.EXPDATE), u"d13")) +
               Tr::tr("  Auth# ") + maskCardNumber(pay.CCAUTH);
    else if (method == u"Accounting")
        line = date + Tr::tr("  Accounting Adjustment");
    else if (method == u"Other")
        line = date + Tr::tr("  Other");
    else
        // A method of its own still says what the amount beside it was.
        line = date + QStringLiteral("  ") + method;
    return line.left(paymentLineWidth);
}

// Calls `each` for the records whose first component of `key` is `value`, in key order. A read
// that fails ends the walk as the group's end does: the print shows what it read.
template <class F, class Each> void forEachLinked(File<F> &file, int key, Long value, Each each) {
    // Returning true keeps the walk going to the end of the group. The walk's own result is
    // dropped on purpose, so a caller cannot tell a failed read from a finished group.
    static_cast<void>(walkTogether(file, key, {value}, [&](File<F> &linked) {
        each(linked.rec());
        return true;
    }));
}

} // namespace

// The column table is bound to the ItemsOrd buffer, so printDetail prints whichever item the run
// has just read. The second value of a column grows up to rightX, the body's width: Description
// lies between 2300 and 5300.
QuotePrint::QuotePrint(ThreadContext &ctx)
    : description(ReportDescription::of<ItemsOrd>(QStringLiteral("QUOTEPRINT")))
    , m_ctx(ctx)
    , m_lines(
          {{Tr::tr("Qty."), 800, fieldValue(ctx.file<ItemsOrd>(), ITE::QTY), u"n-10.2"_s},
           {Tr::tr("Part#"), 2300, fieldValue(ctx.file<ItemsOrd>(), ITE::PartNum), u"s20"_s},
           {Tr::tr("Description"), 5300, fieldValue(ctx.file<ItemsOrd>(), ITE::DESCRIPTION),
            u"s35"_s},
           {Tr::tr("Unit Price"), 6400, fieldValue(ctx.file<ItemsOrd>(), ITE::PRICE), u"n$-14.2"_s},
           {Tr::tr("Ext."), rightX, fieldValue(ctx.file<ItemsOrd>(), ITE::TOTAL), money}},
          {.ruleSpace = ruleSpace})
    , m_payments(Decimal::fromScaled(0, 2))
    , m_balanceDue(Decimal::fromScaled(0, 2)) {
    auto &d = description;
    d.recordsPerTick = 10;
    d.printerCheck = true;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    d.progress = ReportDescription::Progress::Spinner;
    d.otherFiles = [](FileUse &use) {
        use.use<OrderRef>();
        use.use<Products>();
        use.use<Serials>();
        use.use<Customer>();
        use.use<CustRef>();
        use.use<Charges>();
        use.use<Applied>();
        use.use<Payments>();
    };
    d.order = ItemsOrd::byOrdNum;
    // The join brings in the product that matches the item's part number, and line() relies on it:
    // it takes the product's comments from the Products buffer without a lookup of its own.
    d.view = [this](ViewOf<ItemsOrd> &view) {
        view.where(ITE::OrdNum, Filter::Compare::Equal, m_ctx.OrdNum)
            .join(m_ctx.file<Products>(), Products::byPartNum, ITE::PartNum);
        return true;
    };
    // The title can only be set after start(), which fills m_word and m_number; returning false
    // there ends the run without a print.
    d.start = [this](ReportRun &run) {
        if (!start())
            return false;
        run.pages().setTitle(m_word + u' ' + m_number);
        return true;
    };
    // The view admits a single order number, so the group value does not change during the run and
    // the header and footer print once, around all the items.
    d.groups.append(ReportGroup{[this] { return QVariant(m_ctx.file<ItemsOrd>().rec().OrdNum); },
                                [this](ReportRun &run) { orderHeader(run); },
                                [this](ReportRun &run) { orderFooter(run); }});
    d.detail = [this](ReportRun &run) { line(run); };
    d.pageHeader = [this](Band &band, ReportRun &) { pageHeader(band); };
    d.pageFooter = [this](Band &band, ReportRun &run) { pageFooter(band, run); };
}

// Prepares what does not change from item to item. It leaves the order in the OrderRef buffer,
// where readAddresses(), pageHeader(), orderFooter() and totals() read it again without a lookup,
// so a hook must not move that buffer.
bool QuotePrint::start() {
    auto &odr = m_ctx.file<OrderRef>();
    odr.clear();
    odr.rec().OrdNum = m_ctx.OrdNum;
    if (odr.get(OrderRef::byOrdNum) != Condition::Ok) {
        message(Tr::tr("ERROR"), Tr::tr("Invalid Global Order Number"), Message::Icon::Exclamation);
        return false;
    }
    const OrdersRecord &order = odr.rec();
    if (order.Status == QStringLiteral("I")) {
        m_word = Tr::tr("Invoice");
        m_number = QString::number(order.InvoiceNum);
        m_title = Tr::tr("Invoice# ") + m_number;
    } else {
        m_word = Tr::tr("Quote");
        m_number = QString::number(order.OrdNum);
        m_title = Tr::tr("Quote# ") + m_number;
    }

    // The defaults are taken from the buffer as it stands, with no lookup here, so the company's
    // record has to be loaded before this point.
    const DefaultsRecord &def = m_ctx.file<Defaults>().rec();
    m_letterhead.clear();
    // The seven lines allowed are just what the settings can ask for: name, two address lines,
    // city, phones, e-mail and web address.
    const auto letterhead = [this](const QString &line) {
        add(m_letterhead, letterheadLines, letterheadWidth, line);
    };
    if (def.PRINTNAME != 0)
        letterhead(def.COMPANYNAME);
    if (def.PRINTADDRESS != 0) {
        if (!def.ADD1.isBlank())
            letterhead(def.ADD1);
        if (!def.ADD2.isBlank())
            letterhead(def.ADD2);
        letterhead(cityLine(def.CITY, def.STATE, def.ZIPCODE));
    }
    if (def.PRINTPHONE != 0) {
        QString line = phones(def.PHONE1, def.PHONE2);
        if (!def.FAX.isBlank())
            line += Tr::tr(" - Fax ") + def.FAX.str();
        letterhead(line);
    }
    if (def.PRINTEMAIL != 0 && !def.EMAIL.isBlank())
        letterhead(def.EMAIL);
    if (def.PRINTWWW != 0 && !def.WEBADR.isBlank())
        letterhead(def.WEBADR);

    // Codes D and C print unit prices with two decimals, any other value with four: 12.5 shows as
    // 12.50 or as 12.5000.
    const QString rounding = def.ROUNDPC.str();
    m_lines.setPicture(PriceColumn, rounding == u"D" || rounding == u"C"
                                        ? QStringLiteral("n$-14.2")
                                        : QStringLiteral("n$-14.4"));

    // Two empty strings, so that without the advertisement the page footer prints blank lines and
    // keeps its height.
    m_referral = QStringList(2);
    if (def.INVOICEAD != 0) {
        Installation installation;
        // A failed load does not stop the print; the status is dropped and the referral line uses
        // whatever number the installation object then returns.
        const Status loaded = installation.load(m_ctx.database().folder());
        Q_UNUSED(loaded)
        m_referral = {Tr::tr("This %1 was generated with Vantorra.").arg(m_word),
                      Tr::tr("Referral # ") + installation.referralNumber().left(8)};
    }

    // The addresses print with the first line, so a missing customer only matters for an
    // order that has lines; the run then ends before anything is shown.
    auto &ite = m_ctx.file<ItemsOrd>();
    ite.clear();
    ite.rec().OrdNum = m_ctx.OrdNum;
    if (ite.get(ItemsOrd::byOrdNum) == Condition::Ok && !readAddresses()) {
        message(Tr::tr("Error"), Tr::tr("Referential Integrity error finding ShipTo Information"),
                Message::Icon::Exclamation);
        return false;
    }
    return true;
}

// Needs the order that start() left in the OrderRef buffer. The bill-to customer is read through
// CustRef, not Customer, so that both records are held at once and cus still refers to the order's
// customer when the blocks are built.
bool QuotePrint::readAddresses() {
    const OrdersRecord &order = m_ctx.file<OrderRef>().rec();
    auto &customer = m_ctx.file<Customer>();
    customer.clear();
    customer.rec().Name = order.CustName;
    if (customer.get(Customer::byName) != Condition::Ok)
        return false;
    const CustomerRecord &cus = customer.rec();

    auto &billTo = m_ctx.file<CustRef>();
    billTo.clear();
    bool billToFound = false;
    if (!cus.BillTo.isBlank()) {
        billTo.rec().Name = cus.BillTo;
        billToFound = billTo.get(CustRef::byName) == Condition::Ok;
        if (!billToFound)
            billTo.clear();
    }

    m_contact.clear();
    // A ship-to name on the order replaces the customer's address as a whole; the two sources are
    // not mixed line by line.
    if (!order.ST_NAME.isBlank()) {
        m_shipTo.clear();
        addToAddress(m_shipTo, order.ST_NAME);
        addToAddress(m_shipTo, order.ST_ADD1);
        if (!order.ST_ADD2.isBlank())
            addToAddress(m_shipTo, order.ST_ADD2);
        addToAddress(m_shipTo, cityLine(order.ST_CITY, order.ST_STATE, order.ST_ZIP));
        if (!order.ST_ATTN.isBlank()) {
            addToAddress(m_shipTo, Tr::tr("ATTN: ") + order.ST_ATTN.str());
            m_contact = order.ST_ATTN;
        }
        addToAddress(m_shipTo, order.ST_PHONE);
    } else {
        m_shipTo = customerBlock(cus, false);
        if (!cus.FNAME.isBlank() || !cus.LNAME.isBlank())
            m_contact = personOf(cus).trimmed();
    }
    // The customer's name is the last resort for the signature line. It also stands in when the
    // order has its own ship-to address without an attention name, since the customer's contact is
    // not consulted in that case.
    if (m_contact.trimmed().isEmpty())
        m_contact = cus.Name;
    // Without a bill-to customer, or when the one named is not found, the bill-to block repeats
    // the ship-to block, including an address entered on the order.
    m_billTo = billToFound ? customerBlock(billTo.rec(), true) : m_shipTo;
    return true;
}

void QuotePrint::pageHeader(Band &band) const {
    constexpr qreal letterheadWidthUnits = 4600;
    constexpr qreal titleX = 4800;
    constexpr qreal titleWidth = rightX - titleX;
    qreal y = 0;
    for (int i = 0; i < m_letterhead.size(); ++i) {
        // The large bold font goes to whichever line comes first, so the street address takes it
        // when the company name is switched off. The font is set before lineHeight() is read
        // because lines of different fonts differ in height.
        band.font(i == 0 ? font(14, true) : ReportFont());
        band.text(0, y, letterheadWidthUnits, m_letterhead.at(i));
        y += band.lineHeight();
    }
    // The letterhead keeps its seven lines' room when some are empty.
    band.font(ReportFont());
    // With three lines printed, four more of the ordinary height are added, which keeps the body's
    // start from moving up.
    y += (letterheadLines - m_letterhead.size()) * band.lineHeight();

    band.font(font(22, true)).text(titleX, 0, titleWidth, m_word, Qt::AlignRight);
    qreal titleY = band.lineHeight();
    band.font(font(11, true)).text(titleX, titleY, titleWidth, m_title, Qt::AlignRight);
    titleY += band.lineHeight();
    const auto &order = m_ctx.file<OrderRef>().rec();
    band.font(ReportFont())
        .text(titleX, titleY, titleWidth, ReportPicture::format(qint64(order.OrdDate), u"d4"),
              Qt::AlignRight);
    titleY += band.lineHeight();
    // Letterhead and title are two independent columns from the top of the band; the taller one
    // decides its height, with 200 units of space below.
    band.setHeight(qMax(y, titleY) + 200);
}

void QuotePrint::pageFooter(Band &band, const ReportRun &run) const {
    band.font(ReportFont());
    const qreal lineHeight = band.lineHeight();
    band.line(0, 0, rightX, 0);
    band.text(0, 50, 5500, m_referral.value(0));
    band.text(0, 50 + lineHeight, 5500, m_referral.value(1));
    band.text(6000, 50, 600, Tr::tr("Page:"));
    band.field(6600, 50, 900, run.pageNumber(), u"N4");
    band.setHeight(50 + 2 * lineHeight + 50);
}

void QuotePrint::orderHeader(ReportRun &run) const {
    Band address = run.band(0);
    constexpr qreal shipToX = 3800;
    constexpr qreal blockWidthUnits = 3500;
    address.font(font(9, true));
    address.text(0, 0, blockWidthUnits, Tr::tr("Bill To:"));
    address.text(shipToX, 0, blockWidthUnits, Tr::tr("Ship To:"));
    const qreal lineHeight = address.lineHeight();
    address.font(ReportFont());
    // Five rows are laid out however short the blocks are, since value() gives an empty string
    // past a list's end. The rule below therefore stays put: at a line height of 150, one heading
    // and five rows take 900, and the rule lies at 1000.
    for (int i = 0; i < blockLines; ++i) {
        const qreal y = lineHeight * (i + 1);
        address.text(0, y, blockWidthUnits, m_billTo.value(i));
        address.text(shipToX, y, blockWidthUnits, m_shipTo.value(i));
    }
    const qreal ruleY = lineHeight * (blockLines + 1) + 100;
    address.line(0, ruleY, rightX, ruleY);
    address.setHeight(ruleY + 100);
    run.print(address);

    m_lines.printHeading(run);
}

// The bands follow one another down the page, so the order of calls is the order on paper: item
// row, product comment, serial numbers, the item's own comment and a closing rule.
void QuotePrint::line(ReportRun &run) {
    const ItemsOrdRecord &ite = m_ctx.file<ItemsOrd>().rec();
    m_lines.printDetail(run);
    comment(run, m_ctx.file<Products>().rec().Comments);
    forEachLinked(m_ctx.file<Serials>(), Serials::byIteNum, ite.IteNum,
                  [&](const SerialsRecord &ser) { serialNumber(run, ser.SerialNumber); });
    comment(run, ite.Comments);

    Band closing = run.band(ruleSpace);
    closing.line(0, 0, rightX, 0);
    run.print(closing);
}

void QuotePrint::comment(ReportRun &run, const QString &text) const {
    if (text.trimmed().isEmpty())
        return;
    Band band = run.band(0);
    band.font(ReportFont());
    // The text is wrapped first because its height is known only then, and the column rules have
    // to be drawn to that same height to join those of the neighbouring bands.
    const qreal height =
        band.wrapped(m_lines.cellX(DescriptionColumn), 0, m_lines.cellWidth(DescriptionColumn),
                     text.left(commentLength)) +
        ruleSpace;
    m_lines.rules(band, height);
    band.setHeight(height);
    run.print(band);
}

void QuotePrint::serialNumber(ReportRun &run, const QString &number) const {
    constexpr qreal labelWidth = 800;
    constexpr qreal numberOffset = 850;
    Band band = run.band(0);
    band.font(ReportFont());
    const qreal height = band.lineHeight() + ruleSpace;
    const qreal x = m_lines.cellX(DescriptionColumn);
    band.text(x, 0, labelWidth, Tr::tr("Serial #:"));
    // The number starts 50 units after the label's 800 and takes the rest of the description cell:
    // a cell 3000 wide would leave it 2150.
    band.field(x + numberOffset, 0, m_lines.cellWidth(DescriptionColumn) - numberOffset, number,
               u"s20");
    m_lines.rules(band, height);
    band.setHeight(height);
    run.print(band);
}

// Walks the applied amounts twice. The first walk adds them up, because the payments total and the
// balance print above the payment list; the second prints the list itself.
void QuotePrint::orderFooter(ReportRun &run) {
    const OrdersRecord &order = m_ctx.file<OrderRef>().rec();
    const bool invoice = order.Status == QStringLiteral("I");
    m_payments = Decimal::fromScaled(0, 2);
    // Zero stands for no charge. It stays zero for a quote and for an invoice whose charge is not
    // found, and then no payments are listed.
    Long chargeId = 0;
    if (invoice) {
        auto &charges = m_ctx.file<Charges>();
        charges.clear();
        charges.rec().InvoiceNum = order.InvoiceNum;
        if (charges.get(Charges::byInvoiceNum) == Condition::Ok) {
            chargeId = charges.rec().Id;
            forEachLinked(m_ctx.file<Applied>(), Applied::byChgId, chargeId,
                          [this](const AppliedRecord &app) { m_payments += app.AMOUNT; });
        }
    }
    // An order of 500.00 with 120.00 and 80.00 applied leaves 300.00. This has to be set before
    // totals() prints it.
    m_balanceDue = order.TOTAL.value() - m_payments;
    totals(run, invoice);

    if (chargeId != 0) {
        bool headingPrinted = false;
        const qreal amountX = m_lines.edge(ExtendedColumn);
        auto &payments = m_ctx.file<Payments>();
        forEachLinked(
            m_ctx.file<Applied>(), Applied::byChgId, chargeId, [&](const AppliedRecord &app) {
                payments.clear();
                payments.rec().Id = app.PayId;
                // An application whose payment is gone counts in the total but prints
                // nothing.
                if (payments.get(Payments::byId) != Condition::Ok)
                    return;
                // The heading waits for the first payment that is found, so it never stands above
                // an empty list.
                if (!headingPrinted) {
                    Band heading = run.band(0);
                    heading.font(font(9, true));
                    heading.text(0, 100, 5000, Tr::tr("Payment Information"));
                    heading.text(amountX, 100, rightX - amountX, Tr::tr("Amount"), Qt::AlignRight);
                    const qreal ruleY = 100 + heading.lineHeight() + ruleSpace;
                    heading.line(0, ruleY, rightX, ruleY);
                    heading.setHeight(ruleY + ruleSpace);
                    run.print(heading);
                    headingPrinted = true;
                }
                Band payment = run.band(0);
                payment.font(ReportFont());
                payment.text(0, 0, 6000, paymentLine(payments.rec()));
                // This is the amount applied to this charge, not the payment's own amount, so the
                // list agrees with the sum in m_payments.
                payment.field(amountX, 0, rightX - amountX, app.AMOUNT.value(), money);
                payment.setHeight(payment.lineHeight());
                run.print(payment);
            });
    }

    // The text prints on quotes as well as invoices, as nothing here depends on the status.
    const QString invoiceText = m_ctx.file<Defaults>().rec().InvComments;
    if (!invoiceText.trimmed().isEmpty()) {
        Band text = run.band(0);
        text.font(ReportFont());
        text.line(0, 100, rightX, 100);
        text.setHeight(150 + text.wrapped(0, 150, rightX, invoiceText));
        run.print(text);
    }
    signature(run);
}

void QuotePrint::totals(ReportRun &run, bool invoice) const {
    const OrdersRecord &order = m_ctx.file<OrderRef>().rec();
    Band band = run.band(0);
    band.font(ReportFont());
    constexpr qreal top = 100;
    // Two stacks share this one band and start at the same height: order details on the left,
    // amounts on the right. The band is closed only after both are filled, at the lower of their
    // two ends.
    ValueStack info(band, {.labelWidth = 1300, .valueX = 1350, .valueWidth = 2500}, top);
    info.text(Tr::tr("Shipped Via:"), order.SHIPVIA)
        .text(Tr::tr("Shipment Track#:"), order.SHIPTRAK)
        .text(Tr::tr("Terms:"), order.TERMS)
        .text(Tr::tr("Purchase Order#:"), order.PONUM)
        .wrapped(Tr::tr("Comments:"), order.Notes);

    ValueStack amounts(band,
                       {.labelX = 4000,
                        .labelWidth = 1200,
                        .valueX = 6100,
                        .valueWidth = rightX - 6100,
                        .noteX = 5200,
                        .noteWidth = 900},
                       top);
    const auto percent = [](const Decimal &value, QStringView picture) {
        return ReportPicture::format(value, picture).trimmed();
    };
    amounts.value(Tr::tr("Sub Total:"), order.LISTSUB, money)
        .value(Tr::tr("Shipping:"), order.SHIPPING, money)
        .value(Tr::tr("Handling:"), order.HANDLING, money)
        .value(Tr::tr("COD:"), order.COD, money)
        .value(Tr::tr("Discount:"), order.DISCOUNT, money, percent(order.DISCOUNTPCT, u"n-7.2~%~"))
        .value(Tr::tr("Surcharge:"), order.SURCHARGE, money,
               percent(order.SURCHARGEPCT, u"n-7.2~%~"))
        .value(Tr::tr("Sales Tax 1:"), order.SALESTAX1, money,
               percent(order.SLSTAXRATE1, u"n-9.4~%~"))
        .value(Tr::tr("Sales Tax 2:"), order.SALESTAX2, money,
               percent(order.SLSTAXRATE2, u"n-9.4~%~"))
        .rule(rightX, ruleSpace);
    // The font changes between rows, so the order total and the two invoice rows after it are bold
    // while the amounts above stay plain.
    band.font(font(9, true));
    amounts.value(Tr::tr("Order Total:"), order.TOTAL, wideMoney);
    if (invoice)
        amounts.value(Tr::tr("Payments:"), m_payments, wideMoney)
            .value(Tr::tr("Balance Due:"), m_balanceDue, wideMoney);
    band.setHeight(qMax(info.bottom(), amounts.bottom()) + 100);
    run.print(band);
}

void QuotePrint::signature(ReportRun &run) const {
    Band band = run.band(0);
    band.font(ReportFont());
    constexpr qreal ruleY = 700;
    constexpr qreal signatureWidth = 4000;
    constexpr qreal dateX = 4500;
    // The rules lie 700 units down to leave room for signing above them; the contact chosen by
    // readAddresses() is printed underneath.
    band.line(0, ruleY, signatureWidth, ruleY);
    band.line(dateX, ruleY, rightX, ruleY);
    band.text(0, ruleY + 30, signatureWidth, m_contact);
    band.text(dateX, ruleY + 30, rightX - dateX, Tr::tr("Date"));
    band.setHeight(ruleY + 30 + band.lineHeight());
    run.print(band);
}

QCoro::Task<> QUOTEPRINT(ThreadContext &ctx) {
    // The object must outlive the awaited run, since the description's hooks point back to it; the
    // coroutine's frame holds it until then.
    QuotePrint print(ctx);
    co_await runReport(ctx, print.description);
}

} // namespace vtrr1
