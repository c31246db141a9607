// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Events of each user's schedule, with an optional alarm. No VALUE or MARKED fields.
#define VTR_SCHEDULE_FIELDS(F, G)                                                                  \
    F(Long, SchID)                                                                                 \
    F(Text<20>, UserID)                                                                            \
    F(Text<35>, Customer)                                                                          \
    F(Text<35>, VENDOR)                                                                            \
    F(Text<20>, PRODUCT)                                                                           \
    F(Long, QUOTENUM)                                                                              \
    F(Long, INVOICENUM)                                                                            \
    F(Long, PONUM)                                                                                 \
    F(Text<50>, ACTION)                                                                            \
    F(Long, ENTEREDDATE)                                                                           \
    F(Long, ENTEREDTIME)                                                                           \
    F(Long, ALARM)                                                                                 \
    F(Long, ALARMDATE)                                                                             \
    F(Long, ALARMTIME)                                                                             \
    F(Long, COMPLETEDDATE)                                                                         \
    F(Long, COMPLETEDTIME)                                                                         \
    F(Long, Completed)                                                                             \
    F(Long, FLAG1)                                                                                 \
    F(Long, FLAG2)                                                                                 \
    F(Long, FLAG3)                                                                                 \
    F(Long, FLAG4)                                                                                 \
    F(Memo<4000>, Comments)
// With UserID and Completed held fixed, ByUsrCompAlarmDtTm runs through one user's events by alarm
// date and then by time: (100, 900) comes before (101, 50), since the time counts only among equal
// dates. ByUsrAlarmDtTm leaves Completed out, so open and completed events of a user are mixed in
// one time order. The remaining secondary keys put Completed last, which splits the events of one
// customer, vendor, product or document number by that value. ALARM is in no key, so a reader that
// cares about it has to test the field on each row.
#define VTR_SCHEDULE_KEYS(K)                                                                       \
    K(bySchID, vtrgl::Primary, "SchID")                                                            \
    K(ByUsrCompAlarmDtTm, 0, "UserID,Completed,ALARMDATE,ALARMTIME")                               \
    K(ByUsrAlarmDtTm, 0, "UserID,ALARMDATE,ALARMTIME")                                             \
    K(ByCustomerComp, 0, "Customer,Completed")                                                     \
    K(ByVendorComp, 0, "VENDOR,Completed")                                                         \
    K(ByProductComp, 0, "PRODUCT,Completed")                                                       \
    K(ByQuoteComp, 0, "QUOTENUM,Completed")                                                        \
    K(ByInvoiceComp, 0, "INVOICENUM,Completed")                                                    \
    K(ByPoComp, 0, "PONUM,Completed")
// Completed is a Long of its own beside COMPLETEDDATE and COMPLETEDTIME, and it is the one the
// keys use; code that fills in the date and time must set Completed as well, or the row keeps its
// old place in those keys. VENDOR has the width of Name in Vendors and PRODUCT that of PartNum in
// Products, 35 and 20 characters, so such values fit here uncut.
VTR_DECLARE_RECORD(Schedule, VTR_SCHEDULE_FIELDS, VTR_SCHEDULE_KEYS)
using SCH = Schedule::Fields;

} // namespace vtrgl
