// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/products.h"
#include "vtrgl/services/globals.h"

#include <QString>
#include <array>
#include <optional>

namespace vtrgl {

// Price classes are numbered 1 to 6.
inline constexpr int priceClassCount = 6;

// PRD:PRICECLASS1 .. PRD:PRICECLASS6 by k (1..6).
VTRGL_EXPORT Dec13_4 &classPriceField(ProductsRecord &prd, int k);
VTRGL_EXPORT const Dec13_4 &classPriceField(const ProductsRecord &prd, int k);

// The price of class k (1..6) of the company for the product before the company's rounding,
// with 4 places. The class's method is compared exactly, without trailing blanks: "MARKUP" puts
// the percentage on the cost, "MARGIN" makes the cost (100 - percentage) % of the price,
// "DISCOUNT" takes the percentage off the retail price; any other method (blank, "markup")
// gives nullopt, which callers treat as they need (the product form shows 0, the mass update
// keeps the class as it is). A margin of 100 % or more leaves nothing for the cost and has no
// price: 0, never a division by zero.
VTRGL_EXPORT std::optional<Decimal> classPrice(const DefaultsRecord &def, int k,
                                               const ProductsRecord &prd);

// A class price rounded by DEF:ROUNDPC: 'D' to whole units, 'C' to cents, any other value
// (including 'H') keeps the 4 places. Held with 4 places either way.
VTRGL_EXPORT Decimal roundClassPrice(const Decimal &price, QStringView rounding);

// The six default prices of the product by the company's classes, rounded; a class without a
// method gives 0 (rounded like the rest), a price with more digits than the field holds an
// invalid field. Never changes the product's own price classes.
VTRGL_EXPORT std::array<Dec13_4, priceClassCount> CalcDefaultPrices(const DefaultsRecord &def,
                                                                    const ProductsRecord &prd);

// "Set Price Classes to Default": each default price goes into its price class of the product,
// all six, except one too large for the field (an invalid default): that class keeps its
// price, and one message names every such class.
VTRGL_EXPORT void setPriceClassesToDefault(const std::array<Dec13_4, priceClassCount> &defaults,
                                           ProductsRecord &prd);

// The product's price for a one-character price class: '1' to '6' that class, 'C' the cost, any
// other code (lower-case 'c', 'R', blank) the retail price. Only the first character counts.
VTRGL_EXPORT Decimal priceByCode(const ProductsRecord &prd, QStringView code);

// The picture of a price entry or shown price by DEF:ROUNDPC: whole units for 'D', cents for
// 'C', otherwise four places ("n$-14.4" for the retail price, "n$-13.4" for the others). It
// changes only what is shown and typed: the prices keep their 4 places.
VTRGL_EXPORT QString pricePicture(QStringView rounding, bool retailPrice);

// A line's extended price: quantity times unit price, to the cent.
VTRGL_EXPORT Decimal extendedPrice(const Decimal &qty, const Decimal &price);

// What an order line takes from its product: description, group, cost, tax flags and serial
// tracking every time; the price of the order's price class only when the line's part number is
// not the one it was last priced for. `pricedPartNum` is that part number, kept by the caller for
// the life of the line's form and moved on here, so that a price typed or set by a price key
// stays until another product is chosen.
VTRGL_EXPORT void takeProductIntoLine(OrderLineQueueEntry &line, const ProductsRecord &prd,
                                      QStringView priceClass, QString &pricedPartNum);

} // namespace vtrgl
