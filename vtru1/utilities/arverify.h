// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/threadcontext.h"
#include "vtru1/vtru1_export.h"

#include <QString>
#include <memory>
#include <optional>

// The receivables verification (AnalyzeARFiles): six passes that remove charges, payments and
// applications pointing to nothing, restore every unpaid and unapplied amount from the
// applications and store every customer's balance due. A repair is a short transaction that
// reads again what it sums, so a posting another station makes meanwhile is never overwritten.

namespace vtru1 {

class VTRU1_EXPORT ARAnalysis {
public:
    explicit ARAnalysis(vtrgl::ThreadContext &ctx);
    ~ARAnalysis();
    ARAnalysis(const ARAnalysis &) = delete;
    ARAnalysis &operator=(const ARAnalysis &) = delete;

    // Charges and payments that name no customer yet still hold money (unpaid or unapplied):
    // how many, and how much together. Read before the passes.
    struct Orphans {
        int count = 0;
        vtrgl::Decimal total;
    };
    Orphans orphansHoldingMoney();
    // Asks once, when there are such records, whether they go with the rest ("No" keeps them).
    void askAboutOrphans();
    void keepOrphansHoldingMoney(bool keep) { m_keepOrphans = keep; }

    // One step: a pass starts, or one record is read and checked. False once pass 6 ended.
    bool next();
    int pass() const { return m_pass; }          // 1 to 6; 7 when done
    QString status() const;                      // the running pass's status text
    qint64 records() const { return m_records; } // read in all passes together
    int failures() const { return m_failures; }  // failed reads, writes, deletes and sums
    // "Analysis complete" under "DONE", or how many operations failed.
    vtrgl::Message closing() const;

private:
    struct Files;
    bool startPass();
    void checkCharge();
    void checkPayment();
    void checkApplication();
    void repairPayment();
    void repairCharge();
    void storeBalance();
    // Whether a customer has the name (case ignored); unset when the lookup failed.
    std::optional<bool> customerExists(const QString &name);
    void remove(vtrgl::RecordFile &file);
    void fail() { ++m_failures; }

    vtrgl::ThreadContext &m_ctx;
    std::unique_ptr<Files> m_files;
    int m_pass = 0;
    bool m_walking = false;
    qint64 m_records = 0;
    int m_failures = 0;
    bool m_keepOrphans = false;
    QString m_lastFound; // the customer found for the previous record
};

// The whole verification on the caller's thread, without a window: asks about the orphans
// holding money, runs the passes and answers the closing box (not shown).
VTRU1_EXPORT vtrgl::Message AnalyzeARFiles(vtrgl::ThreadContext &ctx);

} // namespace vtru1
