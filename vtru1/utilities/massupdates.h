// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/products.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/threadcontext.h"
#include "vtru1/vtru1_export.h"

#include <QList>
#include <QMap>

// The mass updates of the Utilities menu: every product's price classes, every customer's tax
// rates, from the company defaults. Each record is read again and written in a short transaction
// of its own, so what another station changed in its other fields meanwhile stays.

namespace vtru1 {

// The class-price rule on one product: each class with a method gets its price from the cost
// or the list price, then all six are rounded by DEF:ROUNDPC. A class without a method, or a
// MARGIN of 100 % or more (no price leaves anything for the cost), keeps its price, still
// rounded; the numbers of the latter classes are answered.
VTRU1_EXPORT QList<int> ComputePriceClasses(const vtrgl::DefaultsRecord &def,
                                            vtrgl::ProductsRecord &prd);

// The company's tax rates for a customer who is not exempt from them.
VTRU1_EXPORT void SetCustomerDefaultTaxes(const vtrgl::DefaultsRecord &def,
                                          vtrgl::CustomerRecord &cus);

// A walk of one file that a window drives one record at a time, serving other threads between
// records. start() reads the company defaults: false without them, after "Please set company
// defaults first". next() updates one record; false when the walk has ended.
class VTRU1_EXPORT RecordUpdate {
public:
    explicit RecordUpdate(vtrgl::ThreadContext &ctx);
    virtual ~RecordUpdate();
    RecordUpdate(const RecordUpdate &) = delete;
    RecordUpdate &operator=(const RecordUpdate &) = delete;

    bool start();
    bool next();
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    // Whole percent of the records done.
    int percent() const;
    // Reads, writes and deletes that failed.
    int failures() const { return m_failures; }

protected:
    virtual vtrgl::RecordFile &file() = 0;
    // Changes the record in the buffer, read again in the write transaction.
    virtual void update() = 0;
    // After a failed write: whether the walk goes on.
    virtual bool goOnAfterFailure() { return true; }

    vtrgl::ThreadContext &m_ctx;
    vtrgl::FileUse m_files;
    vtrgl::DefaultsRecord m_defaults;

private:
    bool write();
    qint64 m_done = 0;
    qint64 m_total = 0;
    int m_failures = 0;
    bool m_ended = false;
};

// MassUpdatePriceClasses over Products.
class VTRU1_EXPORT PriceClassUpdate final : public RecordUpdate {
public:
    explicit PriceClassUpdate(vtrgl::ThreadContext &ctx);
    QString partNum() const; // of the product last updated
    // Per class without a price: how many products kept their price.
    const QMap<int, int> &keptWithoutPrice() const { return m_kept; }
    // The closing box: "Update Complete", or how many reads and writes failed.
    vtrgl::Message closing() const;

protected:
    vtrgl::RecordFile &file() override;
    void update() override;

private:
    vtrgl::File<vtrgl::Products> &m_products;
    QMap<int, int> m_kept;
};

// UPDATECUSTSALESTAXES over Customer; the first failed write ends it with "Error Updating
// customer dbase", the customers before it updated.
class VTRU1_EXPORT CustomerTaxUpdate final : public RecordUpdate {
public:
    explicit CustomerTaxUpdate(vtrgl::ThreadContext &ctx);

protected:
    vtrgl::RecordFile &file() override;
    void update() override;
    bool goOnAfterFailure() override;

private:
    vtrgl::File<vtrgl::Customer> &m_customers;
};

} // namespace vtru1
