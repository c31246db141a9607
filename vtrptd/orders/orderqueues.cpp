// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderqueues.h"

#include "vtrgl/records/serials.h"
#include "vtrgl/services/keywalk.h"

using namespace vtrgl;

namespace vtrptd {

// Copies order lines between stored ItemsOrd records and the queue entries that are edited, and
// loads a stored order into a pair of queues. The load walks the order's lines and, nested in that
// walk, the serial numbers of the line at hand. A queued serial number refers to its line by
// position in ITEQNUM, because a line not yet saved has no number of its own. OrderQueues holds
// references, so filling it changes the lists of whoever made it.
OrderQueues OrderQueues::shared() {
    return {globals().ITEQ, globals().SERQ};
}

void LineRecordToQueue(const ItemsOrdRecord &record, OrderLineQueueEntry &entry) {
    entry.ITENUM = record.IteNum;
    entry.ORDNUM = record.OrdNum;
    entry.PARTNUM = record.PartNum.str();
    entry.GROUP = record.Group.str();
    entry.DESCRIPTION = record.DESCRIPTION.str();
    entry.COST = record.COST;
    entry.QTY = record.QTY;
    entry.QTYDELIVERED = record.QTYDELIVERED;
    entry.PRICE = record.PRICE;
    entry.TOTAL = record.TOTAL;
    entry.SALESTAXABLE1 = record.SALESTAXABLE1;
    entry.SALESTAXABLE2 = record.SALESTAXABLE2;
    entry.BACKORDDATE = record.BACKORDDATE;
    entry.DUEDATE = record.DUEDATE;
    entry.DELIVERYDATE = record.DELIVERYDATE;
    entry.TRACKSERIAL = record.TRACKSERIAL.str();
    entry.MARKED = record.MARKED;
    entry.COMMENTS = record.Comments.str();
}

void LineQueueToRecord(const OrderLineQueueEntry &entry, Long ordNum, ItemsOrdRecord &record) {
    // Starts from an empty record, so nothing of the line last held in this buffer is stored with
    // the new one.
    record = ItemsOrdRecord{};
    record.IteNum = entry.ITENUM;
    record.OrdNum = ordNum;
    record.PartNum = entry.PARTNUM.str();
    record.Group = entry.GROUP.str();
    record.DESCRIPTION = entry.DESCRIPTION.str();
    record.COST = entry.COST;
    record.QTY = entry.QTY;
    record.QTYDELIVERED = entry.QTYDELIVERED;
    record.PRICE = entry.PRICE;
    record.TOTAL = entry.TOTAL;
    record.SALESTAXABLE1 = entry.SALESTAXABLE1;
    record.SALESTAXABLE2 = entry.SALESTAXABLE2;
    record.BACKORDDATE = entry.BACKORDDATE;
    record.DUEDATE = entry.DUEDATE;
    record.DELIVERYDATE = entry.DELIVERYDATE;
    record.TRACKSERIAL = entry.TRACKSERIAL.str();
    record.MARKED = entry.MARKED;
    record.Comments = entry.COMMENTS.str();
}

Status LoadOrderLines(ThreadContext &ctx, Long ordNum, const OrderQueues &queues) {
    // Emptied before the files are opened: a failed open leaves no lines of an earlier order
    // behind.
    queues.lines.clear();
    queues.serials.clear();
    FileUse files(ctx);
    File<ItemsOrd> &lines = files.use<ItemsOrd>();
    File<Serials> &serials = files.use<Serials>();
    if (!files.ok())
        return lines.status();

    Status serialsRead;
    const Status linesRead = walkTogether(lines, ItemsOrd::byOrdNum, {ordNum}, [&](auto &line) {
        OrderLineQueueEntry entry;
        LineRecordToQueue(line.rec(), entry);
        entry.POSITION = Long(queues.lines.size()) + 1;
        queues.lines.append(entry);
        const Long iteNum = line.rec().IteNum;
        serialsRead = walkTogether(serials, Serials::byIteNum, {iteNum}, [&](auto &serial) {
            SerialQueueEntry s;
            s.ITENUM = iteNum;
            s.SERIALNUMBER = serial.rec().SerialNumber.str();
            s.ITEQNUM = entry.POSITION;
            queues.serials.append(s);
            return true;
        });
        // Ending the walk here keeps the failed status from being overwritten by the next line's
        // read.
        return serialsRead.ok();
    });
    return linesRead.ok() ? serialsRead : linesRead;
}

} // namespace vtrptd
