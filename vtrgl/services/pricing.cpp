// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/pricing.h"

#include "vtrgl/core/text.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/services/messages.h"

#include <QStringList>

namespace vtrgl {

namespace {

// Works out product prices by class: the company record gives each of six classes a percentage and
// a method, and the product gives the cost and retail price they work on. A table of member
// pointers ties a class number to its three fields, so one code path serves all six.
// CalcDefaultPrices() fills an array of rounded prices, which setPriceClassesToDefault() copies
// into a product, passing over invalid entries. Order lines read a price by its one-character
// code.
constexpr int pricePlaces = 4;

struct ClassFields {
    Dec9_4 DefaultsRecord::*percent;
    Text<8> DefaultsRecord::*method;
    Dec13_4 ProductsRecord::*price;
};

constexpr std::array<ClassFields, priceClassCount> classFields{{
    {&DefaultsRecord::PRICECLASS1, &DefaultsRecord::PC1METHOD, &ProductsRecord::PRICECLASS1},
    {&DefaultsRecord::PRICECLASS2, &DefaultsRecord::PC2METHOD, &ProductsRecord::PRICECLASS2},
    {&DefaultsRecord::PRICECLASS3, &DefaultsRecord::PC3METHOD, &ProductsRecord::PRICECLASS3},
    {&DefaultsRecord::PRICECLASS4, &DefaultsRecord::PC4METHOD, &ProductsRecord::PRICECLASS4},
    {&DefaultsRecord::PRICECLASS5, &DefaultsRecord::PC5METHOD, &ProductsRecord::PRICECLASS5},
    {&DefaultsRecord::PRICECLASS6, &DefaultsRecord::PC6METHOD, &ProductsRecord::PRICECLASS6},
}};

// A k outside 1 to 6 stops a debug build; in a release build it is pulled to the nearest class, so
// the table is not read out of bounds.
const ClassFields &fieldsOf(int k) {
    Q_ASSERT(k >= 1 && k <= priceClassCount);
    return classFields[std::size_t(qBound(1, k, priceClassCount) - 1)];
}

Decimal hundred() {
    return Decimal::fromInt(100);
}

enum class PriceMethod { None, Markup, Margin, Discount };

PriceMethod priceMethod(QStringView method) {
    const QString m = rightTrimmed(method.toString());
    if (m == u"MARKUP")
        return PriceMethod::Markup;
    if (m == u"MARGIN")
        return PriceMethod::Margin;
    if (m == u"DISCOUNT")
        return PriceMethod::Discount;
    return PriceMethod::None;
}

// With 25 %, a cost of 75 and a retail price of 200, markup gives 1.25 x 75 = 93.75, margin 75 /
// 0.75 = 100 and discount 200 x 0.75 = 150.
std::optional<Decimal> classPrice(PriceMethod method, const Decimal &percent, const Decimal &cost,
                                  const Decimal &retail) {
    const Decimal one = Decimal::fromInt(1);
    switch (method) {
    case PriceMethod::Markup:
        return Decimal::multiply(percent / hundred() + one, cost, pricePlaces);
    case PriceMethod::Margin: {
        // A margin is a share of the price, not of the cost: at 40 % the cost is 60 % of the
        // price, so a cost of 30 gives 30 / 0.6 = 50.
        const Decimal costShare = (hundred() - percent) / hundred();
        // At 100 % the cost is no share of any price, above it a negative one.
        if (!costShare.isValid() || costShare <= Decimal())
            return Decimal::fromScaled(0, pricePlaces);
        return Decimal::divide(cost, costShare, pricePlaces);
    }
    case PriceMethod::Discount:
        return Decimal::multiply(retail, (hundred() - percent) / hundred(), pricePlaces);
    case PriceMethod::None:
        break;
    }
    return std::nullopt;
}

} // namespace

Dec13_4 &classPriceField(ProductsRecord &prd, int k) {
    return prd.*fieldsOf(k).price;
}

const Dec13_4 &classPriceField(const ProductsRecord &prd, int k) {
    return prd.*fieldsOf(k).price;
}

// Picks the class's method and percentage through the table and leaves the arithmetic to the
// overload above. The cost and retail price are the same for each class.
std::optional<Decimal> classPrice(const DefaultsRecord &def, int k, const ProductsRecord &prd) {
    const ClassFields &fields = fieldsOf(k);
    return classPrice(priceMethod((def.*fields.method).str()), def.*fields.percent, prd.COST,
                      prd.MSRP);
}

Decimal roundClassPrice(const Decimal &price, QStringView rounding) {
    // The price was stored with 4 places first; the company's rounding works on that value.
    const Decimal stored = price.rounded(pricePlaces);
    // For 12.3456, "D" gives 12.0000, "C" gives 12.3500 and any other value keeps 12.3456. The
    // second rounding brings the result back to four places.
    if (rounding == u"D")
        return stored.rounded(0).rounded(pricePlaces);
    if (rounding == u"C")
        return stored.rounded(2).rounded(pricePlaces);
    return stored;
}

std::array<Dec13_4, priceClassCount> CalcDefaultPrices(const DefaultsRecord &def,
                                                       const ProductsRecord &prd) {
    std::array<Dec13_4, priceClassCount> prices;
    for (int k = 1; k <= priceClassCount; ++k) {
        const Decimal price = classPrice(def, k, prd).value_or(Decimal::fromScaled(0, pricePlaces));
        prices[std::size_t(k - 1)] = roundClassPrice(price, def.ROUNDPC.str());
    }
    return prices;
}

void setPriceClassesToDefault(const std::array<Dec13_4, priceClassCount> &defaults,
                              ProductsRecord &prd) {
    QStringList refused;
    for (int k = 1; k <= priceClassCount; ++k) {
        const Dec13_4 &price = defaults[std::size_t(k - 1)];
        if (price.isValid())
            classPriceField(prd, k) = price;
        else
            refused << Tr::tr("The default price of price class %1 is too large to be stored; "
                              "the class keeps its price.")
                           .arg(k);
    }
    // The "|" between the texts becomes a line break in the box, so several refused classes share
    // one message.
    if (!refused.isEmpty())
        message(Tr::tr("Price Classes"), refused.join(u'|'), Message::Icon::Exclamation);
}

Decimal priceByCode(const ProductsRecord &prd, QStringView code) {
    // An empty code is read as a blank, which ends at the retail price; front() needs a view that
    // is not empty. A digit becomes its class number by subtraction: '3' - '0' = 3.
    const char16_t c = code.isEmpty() ? u' ' : code.front().unicode();
    if (c >= u'1' && c <= u'6')
        return classPriceField(prd, c - u'0');
    if (c == u'C')
        return prd.COST;
    return prd.MSRP;
}

QString pricePicture(QStringView rounding, bool retailPrice) {
    if (rounding == u"D")
        return QStringLiteral("n$-9.0");
    if (rounding == u"C")
        return QStringLiteral("n$-11.2");
    return retailPrice ? QStringLiteral("n$-14.4") : QStringLiteral("n$-13.4");
}

Decimal extendedPrice(const Decimal &qty, const Decimal &price) {
    return Decimal::multiply(qty, price, 2);
}

void takeProductIntoLine(OrderLineQueueEntry &line, const ProductsRecord &prd,
                         QStringView priceClass, QString &pricedPartNum) {
    line.DESCRIPTION = prd.Description;
    line.GROUP = prd.Group;
    line.COST = prd.COST;
    line.SALESTAXABLE1 = prd.SALESTAXABLE1;
    line.SALESTAXABLE2 = prd.SALESTAXABLE2;
    line.TRACKSERIAL = prd.TRACKSERIAL;
    // Part numbers differing in letter case alone name the same product, which keeps the
    // line's price.
    if (!sameTextIgnoringCase(line.PARTNUM.str(), pricedPartNum)) {
        line.PRICE = priceByCode(prd, priceClass);
        // The part number moves on together with the price. Without this the next call for the
        // same part would price the line again and overwrite what the user typed.
        pricedPartNum = line.PARTNUM;
    }
}

} // namespace vtrgl
