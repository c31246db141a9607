// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/utilities/massupdates.h"

#include "vtru1/tr.h"

#include "vtrgl/core/text.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/pricing.h"

namespace vtru1 {

using namespace vtrgl;

namespace {

// k runs from 1 to 6 and is not checked here. The answer refers into def, so def must outlive it.
const Text<8> &methodOf(const DefaultsRecord &def, int k) {
    const Text<8> *methods[] = {&def.PC1METHOD, &def.PC2METHOD, &def.PC3METHOD,
                                &def.PC4METHOD, &def.PC5METHOD, &def.PC6METHOD};
    return *methods[k - 1];
}

// Same numbering as methodOf(): class 1 is the first entry.
Decimal percentOf(const DefaultsRecord &def, int k) {
    const Dec9_4 *percents[] = {&def.PRICECLASS1, &def.PRICECLASS2, &def.PRICECLASS3,
                                &def.PRICECLASS4, &def.PRICECLASS5, &def.PRICECLASS6};
    return percents[k - 1]->value();
}

// classPrice() answers 0 for such a margin; written over every product it would wipe the class.
bool marginWithoutPrice(const DefaultsRecord &def, int k) {
    // The limit itself is included: a MARGIN of 99.99 still goes to classPrice(), 100 does not.
    return methodOf(def, k).str() == u"MARGIN" && percentOf(def, k) >= Decimal::fromInt(100);
}

} // namespace

QList<int> ComputePriceClasses(const DefaultsRecord &def, ProductsRecord &prd) {
    QList<int> kept;
    for (int k = 1; k <= priceClassCount; ++k) {
        Dec13_4 &field = classPriceField(prd, k);
        // Stays empty for such a margin and also when classPrice() has no price to give. In both
        // cases the stored price is rounded instead, but only the margin classes are reported in
        // kept.
        std::optional<Decimal> price;
        if (marginWithoutPrice(def, k))
            kept.append(k);
        else
            price = classPrice(def, k, prd);
        const Dec13_4 rounded = roundClassPrice(price.value_or(field.value()), def.ROUNDPC.str());
        // A price too large for the field leaves the class as it was.
        if (rounded.isValid())
            field = rounded;
    }
    return kept;
}

// Each tax follows its own flag: a customer exempt from tax 1 only keeps SALESTAX1 and still takes
// the company's SALESTAX2.
void SetCustomerDefaultTaxes(const DefaultsRecord &def, CustomerRecord &cus) {
    if (cus.TAX1EXEMPT == 0)
        cus.SALESTAX1 = def.SALESTAX1.value();
    if (cus.TAX2EXEMPT == 0)
        cus.SALESTAX2 = def.SALESTAX2.value();
}

RecordUpdate::RecordUpdate(ThreadContext &ctx)
    : m_ctx(ctx)
    , m_files(ctx) {}

RecordUpdate::~RecordUpdate() = default;

// Must succeed before the first next(), which needs the defaults and the file position set here.
bool RecordUpdate::start() {
    File<Defaults> &defaults = m_files.use<Defaults>();
    if (!m_files.ok())
        return false;
    if (GETCOMPANYDEFAULTS(m_ctx, 1) != 0) {
        message(Tr::tr("Error"), Tr::tr("Please set company defaults first"));
        return false;
    }
    // A copy, so the whole walk uses the same defaults even if they are changed meanwhile.
    m_defaults = defaults.rec();
    RecordFile &f = file();
    m_total = f.records();
    // Still answers true: the first next() then ends the walk at once, and the failure shows in
    // failures().
    if (f.setPhysical() != Condition::Ok) {
        ++m_failures;
        m_ended = true;
    }
    return true;
}

int RecordUpdate::percent() const {
    // The total is taken once at the start, so records added during the walk could push the count
    // past it; qMin holds the result at 100. 250 of 300 gives 83, and an empty file counts as
    // complete.
    return m_total > 0 ? int(qMin<qint64>(m_done, m_total) * 100 / m_total) : 100;
}

bool RecordUpdate::next() {
    if (m_ended)
        return false;
    RecordFile &f = file();
    const Condition c = f.next();
    if (c != Condition::Ok) {
        // Past the last record the walk is done; any other read failure ends it too.
        if (c != Condition::NoRecord)
            ++m_failures;
        m_ended = true;
        return false;
    }
    // Counts records read, so one whose write fails still moves the percentage on.
    ++m_done;
    if (!write()) {
        ++m_failures;
        // The failure is already counted here; the derived class only decides whether the walk
        // continues.
        if (!goOnAfterFailure()) {
            m_ended = true;
            return false;
        }
    }
    return true;
}

// update() changes the buffer that reget() has just filled, which works because file() names the
// same file the derived class edits. Each early return leaves the transaction without a commit.
bool RecordUpdate::write() {
    RecordFile &f = file();
    Transaction t(m_ctx.database());
    if (!t.started())
        return false;
    // The record as it is now: only the fields this update sets are meant to change.
    if (f.reget() != Condition::Ok)
        return false;
    update();
    if (f.put() != Condition::Ok)
        return false;
    return t.commit().ok();
}

// m_files belongs to the base class and is built before m_products, which is taken from it.
PriceClassUpdate::PriceClassUpdate(ThreadContext &ctx)
    : RecordUpdate(ctx)
    , m_products(m_files.use<Products>()) {}

QString PriceClassUpdate::partNum() const {
    return m_products.rec().PartNum.str();
}

RecordFile &PriceClassUpdate::file() {
    return m_products;
}

// Adds one per product to each class that had no price, for the lines in closing().
void PriceClassUpdate::update() {
    for (int k : ComputePriceClasses(m_defaults, m_products.rec()))
        ++m_kept[k];
}

// The map is sorted by key, so the lines come in class order, with the overall result put in front
// of them. Classes that kept their price turn the icon to an exclamation mark even when no record
// failed.
Message PriceClassUpdate::closing() const {
    QStringList lines;
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        lines << Tr::tr("Price class %1 has no price at a MARGIN of 100 percent or more: %n "
                        "product(s) kept the price of that class.",
                        nullptr, it.value())
                     .arg(it.key());
    if (failures() > 0) {
        lines.prepend(Tr::tr("The update did not complete: %n record(s) could not be read or "
                             "written.",
                             nullptr, failures()));
        return {Tr::tr("WARNING"), lines.join(u'|'), Message::Icon::Exclamation};
    }
    lines.prepend(Tr::tr("Update Complete"));
    return {Tr::tr("SUCCESS"), lines.join(u'|'),
            m_kept.isEmpty() ? Message::Icon::Information : Message::Icon::Exclamation};
}

CustomerTaxUpdate::CustomerTaxUpdate(ThreadContext &ctx)
    : RecordUpdate(ctx)
    , m_customers(m_files.use<Customer>()) {}

RecordFile &CustomerTaxUpdate::file() {
    return m_customers;
}

void CustomerTaxUpdate::update() {
    SetCustomerDefaultTaxes(m_defaults, m_customers.rec());
}

// Answering false makes next() end the walk, so the message appears once, not for each remaining
// customer.
bool CustomerTaxUpdate::goOnAfterFailure() {
    message({}, Tr::tr("Error Updating customer dbase"));
    return false;
}

} // namespace vtru1
