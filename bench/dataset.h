// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/charges.h"
#include "vtrgl/store/filecontext.h"

#include <QString>

struct pg_conn;

namespace vtrgl::bench {

// What a generated data set holds, and two customers whose balances the benchmarks take.
struct DataSet {
    int customers = 0;
    int charges = 0;
    int payments = 0;
    QString smallCustomer; // with 10 charges
    QString bigCustomer;   // with 10,000 charges (half the charges on a small set)
};

QString customerName(int n);

// Fills a fresh data folder through the store: a customer for every 10 charges, 3 payments
// for every 10 charges, charges added in date order with customers scattered, most paid.
DataSet buildDataSet(FileContext &files, int charges);

// Fills the buffer with the n-th generated charge of a set of `customers` customers.
void fillCharge(ChargesRecord &rec, int n, int customer);

// A bare libpq connection to the server a data folder names (null when it has none), for the
// benchmarks' bare side; the caller finishes it.
pg_conn *connectBare(const QString &folder);

} // namespace vtrgl::bench
