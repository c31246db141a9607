// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/itemsord.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"

#include <QList>

namespace vtrptd {

// An order's lines and serial numbers while it is edited: the order form hands the shared
// ITEQ and SERQ; another station (or a test) may hand lists of its own.
struct OrderQueues {
    QList<vtrgl::OrderLineQueueEntry> &lines;
    QList<vtrgl::SerialQueueEntry> &serials;

    // The process's ITEQ and SERQ.
    static OrderQueues shared();
};

// The line as the form holds it; only the first 1000 characters of the notes come along.
void LineRecordToQueue(const vtrgl::ItemsOrdRecord &record, vtrgl::OrderLineQueueEntry &entry);
// The line as it is stored for order `ordNum`, with the entry's own cost and line number.
void LineQueueToRecord(const vtrgl::OrderLineQueueEntry &entry, vtrgl::Long ordNum,
                       vtrgl::ItemsOrdRecord &record);

// Empties the queues, then loads the lines of order `ordNum` in key order at positions 1, 2, ...
// with each line's serial numbers. The thread's ItemsOrd and Serials buffers are moved; a
// failed read stops the load and is returned.
vtrgl::Status LoadOrderLines(vtrgl::ThreadContext &ctx, vtrgl::Long ordNum,
                             const OrderQueues &queues);

} // namespace vtrptd
