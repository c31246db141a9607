// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderqueues.h"

#include "vtrgl/records/serials.h"
#include "vtrgl/services/keywalk.h"

using namespace vtrgl;

namespace vtrptd {

OrderQueues OrderQueues::shared() {
    return {globals().ITEQ, globals().SERQ};
}

const FieldMap<OrderLineQueueEntry, ItemsOrd> &orderLineFields() {
    using E = OrderLineQueueEntry;
    static const FieldMap<E, ItemsOrd> map{{&E::ITENUM, ITE::IteNum},
                                           {&E::ORDNUM, ITE::OrdNum},
                                           {&E::PARTNUM, ITE::PartNum},
                                           {&E::GROUP, ITE::Group},
                                           {&E::DESCRIPTION, ITE::DESCRIPTION},
                                           {&E::COST, ITE::COST},
                                           {&E::QTY, ITE::QTY},
                                           {&E::QTYDELIVERED, ITE::QTYDELIVERED},
                                           {&E::PRICE, ITE::PRICE},
                                           {&E::TOTAL, ITE::TOTAL},
                                           {&E::SALESTAXABLE1, ITE::SALESTAXABLE1},
                                           {&E::SALESTAXABLE2, ITE::SALESTAXABLE2},
                                           {&E::BACKORDDATE, ITE::BACKORDDATE},
                                           {&E::DUEDATE, ITE::DUEDATE},
                                           {&E::DELIVERYDATE, ITE::DELIVERYDATE},
                                           {&E::TRACKSERIAL, ITE::TRACKSERIAL},
                                           {&E::MARKED, ITE::MARKED},
                                           {&E::COMMENTS, ITE::Comments}};
    return map;
}

void LineRecordToQueue(const ItemsOrdRecord &record, OrderLineQueueEntry &entry) {
    orderLineFields().toEntry(record, entry);
}

void LineQueueToRecord(const OrderLineQueueEntry &entry, Long ordNum, ItemsOrdRecord &record) {
    record = ItemsOrdRecord{};
    orderLineFields().toRecord(entry, record);
    record.OrdNum = ordNum;
}

Status LoadOrderLines(ThreadContext &ctx, Long ordNum, const OrderQueues &queues) {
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
        return serialsRead.ok();
    });
    return linesRead.ok() ? serialsRead : linesRead;
}

} // namespace vtrptd
