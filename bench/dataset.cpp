// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dataset.h"

#include "vtrgl/store/serverfile.h"

#include <libpq-fe.h>
#include <vector>

#include "vtrgl/records/customer.h"
#include "vtrgl/records/payments.h"

#include <algorithm>
#include <random>
#include <vector>

namespace vtrgl::bench {

namespace {
// Generates a repeatable bookkeeping data set through the store and opens a plain libpq connection
// for comparison. buildDataSet writes customers, then charges, then payments, each through
// inChunks, and returns the counts and two customer names to measure. Rows are tied together only
// by the text customerName makes from an index, so each table must take its names from there.
constexpr int chunk = 50000; // rows per write transaction

template <class F> File<F> &openFile(FileContext &files) {
    File<F> &f = files.file<F>();
    if (!f.isOpen())
        f.open();
    return f;
}

// Runs fill(i) for i in [0, count) in write transactions of `chunk` rows.
template <class Fill> void inChunks(Database &db, int count, Fill fill) {
    // A count of 120000 commits 50000, 50000 and 20000 rows; a count of 0 opens no transaction.
    for (int start = 0; start < count; start += chunk) {
        Transaction t(db);
        for (int i = start; i < std::min(count, start + chunk); ++i)
            fill(i);
        t.commit();
    }
}
} // namespace

QString customerName(int n) {
    return QStringLiteral("Customer %1").arg(n, 7, 10, QLatin1Char('0'));
}

// Each value follows from n alone, apart from the customer. For n = 8, 8 % 10 is not below 7, so
// the charge is unpaid and both AMOUNT and UNPAIDBAL are 1000 + 296 = 1296 scaled units.
void fillCharge(ChargesRecord &rec, int n, int customer) {
    rec.Id = n + 1;
    rec.Customer = customerName(customer);
    rec.InvoiceNum = n + 1;
    rec.Paid = Byte(n % 10 < 7);
    rec.Date = 80000 + n / 100;
    rec.REASON = QStringLiteral("Invoice %1").arg(n + 1);
    rec.AMOUNT.setScaled(1000 + (n * 37) % 50000);
    rec.UNPAIDBAL.setScaled(rec.Paid ? 0 : rec.AMOUNT.scaled());
}

DataSet buildDataSet(FileContext &files, int charges) {
    DataSet set;
    set.charges = charges;
    // At least 3, so that the modulo by customers - 2 below never divides by zero.
    set.customers = std::max(3, charges / 10);
    set.payments = charges * 3 / 10;
    set.bigCustomer = customerName(0);
    set.smallCustomer = customerName(1);
    Database &db = files.database();
    // The fixed seed repeats the same owners and payments on each run with the same standard
    // library. The shuffle draws first, so changing it also changes the payments.
    std::mt19937 random(20261217);

    auto &cus = openFile<Customer>(files);
    inChunks(db, set.customers, [&](int i) {
        cus.clear();
        cus.rec().Name = customerName(i);
        cus.rec().Active = 1;
        cus.rec().CITY = QStringLiteral("City %1").arg(i % 97);
        cus.rec().STATE = QStringLiteral("CA");
        cus.add();
    });

    // Whose each charge is: the big customer's share, ten for the small one, the rest spread.
    std::vector<int> owner;
    owner.reserve(size_t(charges));
    // With 1000 charges, 500 go to customer 0, 10 to customer 1 and 490 in turn to customers 2 to
    // 99. Below 20 charges customer 1 gets fewer than 10.
    const int big = std::min(10000, charges / 2);
    owner.insert(owner.end(), size_t(big), 0);
    for (int i = 0; i < 10 && int(owner.size()) < charges; ++i)
        owner.push_back(1);
    for (int i = 0; int(owner.size()) < charges; ++i)
        owner.push_back(2 + i % (set.customers - 2));
    // Dates rise with the charge index, so shuffling the owners spreads a customer's charges over
    // the whole period.
    std::shuffle(owner.begin(), owner.end(), random);

    auto &chg = openFile<Charges>(files);
    inChunks(db, charges, [&](int i) {
        chg.clear();
        fillCharge(chg.rec(), i, owner[size_t(i)]);
        chg.add();
    });

    auto &pay = openFile<Payments>(files);
    inChunks(db, set.payments, [&](int i) {
        pay.clear();
        pay.rec().Id = i + 1;
        // The small customer's balance reads every charge and payment it has.
        pay.rec().Customer = customerName(i < 3 ? 1 : int(random() % unsigned(set.customers)));
        pay.rec().Applied = Byte(i % 2);
        pay.rec().Date = 80000 + i / 30;
        pay.rec().Method = QStringLiteral("Check");
        pay.rec().CHECKNUM = QString::number(100000 + i % 900000);
        pay.rec().AMOUNT.setScaled(2500 + (i * 53) % 40000);
        pay.rec().UNAPPAMT.setScaled(pay.rec().Applied ? 0 : pay.rec().AMOUNT.scaled() / 2);
        pay.add();
    });
    return set;
}

// A failed login still gives a non-null connection, so the caller must check PQstatus and call
// PQfinish either way.
pg_conn *connectBare(const QString &folder) {
    ServerFile file;
    if (!file.load(folder).ok())
        return nullptr;
    std::vector<const char *> keywords, values;
    for (const auto &[keyword, value] : file.parameters()) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    // libpq reads the keywords up to a null entry, so the terminator is required.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keywords.data(), values.data(), 0);
}

} // namespace vtrgl::bench
