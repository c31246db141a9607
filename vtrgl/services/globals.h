// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/text.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/schema.h"

#include <QList>

namespace vtrgl {

// Entries of the process-wide queues.
struct ThreadQueueEntry {
    Text<20> PROC; // fixed name of the single-instance window
    Byte MULTIPLE = 0;
    Byte INSTANCES = 1;
    Long THREADID = 0;
};

struct ScheduleQueueEntry {
    Long EVENTDATE = 0;
    Long EVENTTIME = 0;
    Long EVENTID = 0;
    Long EVENTDONE = 0;
};

struct OrderLineQueueEntry {
    Text<20> PARTNUM;
    Text<35> DESCRIPTION;
    Dec13_2 QTY;
    Dec13_4 PRICE;
    Dec13_2 TOTAL;
    Long ITENUM = 0;
    Long ORDNUM = 0;
    Text<15> GROUP;
    Dec13_4 COST;
    Dec13_2 QTYDELIVERED;
    Byte SALESTAXABLE1 = 0;
    Byte SALESTAXABLE2 = 0;
    Long BACKORDDATE = 0;
    Long DUEDATE = 0;
    Long DELIVERYDATE = 0;
    Text<3> TRACKSERIAL;
    Byte MARKED = 0;
    Text<1000> COMMENTS;
    Byte DELETED = 0;
    Byte MARK = 0;
    Long POSITION = 0;
};

struct SerialQueueEntry {
    Long ITENUM = 0;
    Text<20> SERIALNUMBER;
    Long ITEQNUM = 0;
};

struct LineSerialQueueEntry {
    Text<20> SERIALNUMBER;
};

struct CustPickEntry {
    Text<35> NAME;
    Byte MARKED = 0;
};
struct PrdPickEntry {
    Text<20> PARTNUM;
    Text<35> DESCRIPTION;
    Byte MARKED = 0;
};
struct VenPickEntry {
    Text<35> NAME;
    Byte MARKED = 0;
};
struct SPPickEntry {
    Text<5> INITIALS;
    Text<35> NAME;
    Byte MARKED = 0;
};
struct GroupsPickEntry {
    Text<15> GROUP;
    Byte MARKED = 0;
};

// A pick queue: one entry per record of its list with a mark; Used counts the marked entries
// (0: no choice was made, a report takes every record).
template <class Entry> struct PickQueue {
    QList<Entry> rows;
    Long Used = 0;
    void clear() {
        rows.clear();
        Used = 0;
    }
};

// The variables and queues every thread shares, once for the process. The system runs one
// thread at a time on the GUI thread, so nothing here is locked.
struct VTRGL_EXPORT Globals {
    Text<35> CustName;
    Text<1> PriceClass;
    Text<20> PartNum;
    Text<5> CustType;
    Text<40> CalendarTitle;
    Text<1> Dollars;
    Text<20> UserID;
    Long MODPosition = 0;
    Byte MessageOfDay = 0;
    Long CurrentAlarmID = 0;
    Long AlarmActive = 0;
    Long NextEventDay = 0;
    Long NextEventTime = 0;
    Dec13_2 BalanceDue;
    Byte UseSurcharge = 0;
    Byte UseDiscount = 0;
    Byte OneLiner = 0;
    Byte Landscape = 0;
    Byte PrintComments = 0;
    Long LowDate1 = 0;
    Long HiDate1 = 0;
    Dec13_2 OrdCost;
    Dec13_2 ListSubTotal;
    Dec13_2 DiscountAmt;
    Long InvoiceNum = 0;

    QList<ThreadQueueEntry> ThreadQueue;
    QList<ScheduleQueueEntry> SCHQ;
    QList<OrderLineQueueEntry> ITEQ;
    QList<SerialQueueEntry> SERQ;
    QList<LineSerialQueueEntry> SERQ1;
    PickQueue<CustPickEntry> CustQueue;
    PickQueue<PrdPickEntry> PrdQueue;
    PickQueue<VenPickEntry> VenQueue;
    PickQueue<SPPickEntry> SPQueue;
    PickQueue<GroupsPickEntry> GroupsQueue;

    Long SCHQCount() const { return Long(SCHQ.size()); }
    Long ITEQCount() const { return Long(ITEQ.size()); }
    Long SERQCount() const { return Long(SERQ.size()); }
    Long SERQ1Count() const { return Long(SERQ1.size()); }

    // Start values: texts blank, numbers 0, queues empty.
    void init();
    // Frees the queues, in the order the library's unloading does.
    void release();
};

// The process's one set of globals.
VTRGL_EXPORT Globals &globals();

} // namespace vtrgl
