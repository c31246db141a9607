// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/schedule/schedule.h"
#include "vtrgl/ui/master/customers.h"
#include "vtrgl/ui/master/products.h"
#include "vtrgl/ui/master/vendors.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/po.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/scheduleevents.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/list/listwindow.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

using Icon = Message::Icon;
using Button = Message::Button;

// The files the event form uses, its own first.
RecordFile &useEventFiles(FileUse &files) {
    // Serves both as the form's useFiles and directly in ScheduleForm(), so a delete, which opens
    // no form, works with the same files. The returned file is the one whose record the form
    // edits.
    RecordFile &own = files.use<Schedule>();
    files.use<Customer>();
    files.use<Orders>();
    files.use<PO>();
    files.use<Products>();
    files.use<Vendors>();
    return own;
}

// The text must contain %1, which is replaced by the number of the condition.
void fileError(const QString &text, Condition condition) {
    message(Tr::tr("ERROR"), text.arg(number(condition)), Icon::Exclamation);
}

// F2 in the alarm date: the calendar opens at the date (today when there is none).
QCoro::Task<> pickAlarmDate(QPointer<UpdateForm> form) {
    // Text still being typed is moved into the record first, so the calendar starts from it.
    // Whether it was a valid date is ignored here.
    if (FieldBinding *entry = form->binding(SCH::ALARMDATE))
        static_cast<void>(entry->take(form->record()));
    globals().CalendarTitle = Tr::tr("Select Alarm Date");
    ScheduleRecord &event = form->record<Schedule>();
    // A date of 0 stands for none; today is written into the record itself, not just passed to the
    // calendar.
    if (event.ALARMDATE == 0)
        event.ALARMDATE = DateTime::today();
    const Long date = co_await DATESELECT(form->context(), event.ALARMDATE);
    // The form may be closed while the calendar is open, and the pointer is then null. For the
    // same reason the record is fetched again below instead of using the reference taken before
    // the wait.
    if (!form)
        co_return;
    form->record<Schedule>().ALARMDATE = date;
    form->redisplay(SCH::ALARMDATE);
}

// The save of an event: its rules, the write, then the alarm queue.
FormDescription::Saved saveEvent(ThreadContext &ctx, Request request) {
    // The record in the file's buffer is what gets checked and written, so the form's values must
    // already be in it.
    File<Schedule> &file = ctx.file<Schedule>();
    ScheduleRecord &event = file.rec();
    if (prepareEventSave(event, DateTime::today(), DateTime::clockNow()) ==
        EventCheck::AlarmInPast) {
        Message refusal{.caption = Tr::tr("Invalid Alarm Date / Time"),
                        .text = Tr::tr("Alarm can not be in the past"),
                        .icon = Icon::Exclamation,
                        .beep = true};
        MessageService::current().show(refusal);
        // No response together with a field to stay on leaves the form open at the alarm date,
        // with nothing written and the queue untouched.
        return {.response = std::nullopt, .stayOn = SCH::ALARMDATE};
    }
    // An insert goes through addNewEvent(), a change rewrites the current record. Either failure
    // returns before the queue is updated, so the queue does not take over an event that the file
    // did not accept.
    if (request == Request::Insert) {
        const Status added = addNewEvent(file);
        if (!added.ok()) {
            message(Tr::tr("Error Adding Event"),
                    Tr::tr("A new Schedule Record could not be added due to Error %1")
                        .arg(number(added.condition)),
                    Icon::Exclamation);
            return {.response = Response::Cancelled};
        }
    } else if (file.put() != Condition::Ok) {
        message(Tr::tr("Error Updating Event"),
                Tr::tr("The schedule record could not be updated due to Error %1")
                    .arg(number(file.condition())),
                Icon::Exclamation);
        return {.response = Response::Cancelled};
    }
    // The event refers to the file's own record, so SchID is read as it stands after the write;
    // for an insert that is after addNewEvent() has run.
    UPDATESCHEDULEQUEUE(ctx, event.SchID, request == Request::Insert ? AlarmAdd : AlarmChange);
    return {.response = Response::Completed};
}

// The description is built on the first call and shared by all later ones. Anything that differs
// from one opening to the next, such as the user or the request, is therefore read inside its
// lambdas.
const FormDescription &eventForm() {
    static const FormDescription form = [] {
        auto d = FormDescription::of<Schedule>(u"ScheduleForm"_s);
        d.useFiles = useEventFiles;
        d.insertCaption = Tr::tr("Schedule");
        d.changeCaption = Tr::tr("Schedule");
        d.minimumSize = {300, 200};
        d.allowDelete = false; // deleted before any window opens
        d.setPriming([](ScheduleRecord &event) {
            // Blanks the whole record first, so nothing from an earlier event remains in fields
            // that are not set here.
            event = {};
            event.ENTEREDDATE = DateTime::today();
            event.ENTEREDTIME = DateTime::clockNow();
            event.UserID = globals().UserID;
        });
        d.save = saveEvent;
        d.setFields([](FormFields<Schedule> &f) {
            // Links are made with the event and never changed afterwards.
            const auto onInsert = [](UpdateForm &window) {
                // Asked of the window's own request: on a change the three lookups still show
                // their values but are disabled.
                return window.controller().request() == Request::Insert;
            };
            f.row([&] {
                f.display(SCH::ENTEREDDATE, Tr::tr("Entered:"), u"d2"_s);
                f.display(SCH::ENTEREDTIME, QString(), u"t3"_s);
                f.display(SCH::UserID, Tr::tr("User:"));
            });
            // The lists the buttons open come with the customer, vendor and product lists.
            f.lookup(SCH::Customer, Tr::tr("Customer:"))
                .over(LookupSource::of(CUS::Name, Customer::byName, CustomerBrowse))
                .enabledWhen(onInsert);
            f.lookup(SCH::VENDOR, Tr::tr("Vendor:"))
                .over(LookupSource::of(VEN::Name, Vendors::byName, VendorBrowse))
                .enabledWhen(onInsert);
            f.lookup(SCH::PRODUCT, Tr::tr("Part#:"))
                .over(LookupSource::of(PRD::PartNum, Products::byPartNum, ProductBrowse))
                .enabledWhen(onInsert);
            f.text(SCH::ACTION, Tr::tr("Action:"));
            f.memo(SCH::Comments, Tr::tr("Comments:"), 6);
            f.row([&] {
                f.date(SCH::ALARMDATE, Tr::tr("Alarm Date:"), u"d2b"_s)
                    .onKey(Qt::Key_F2, [](UpdateForm &window) {
                        // The key handler returns at once while the coroutine goes on by itself,
                        // so its task is dropped. The QPointer lets it notice that the form has
                        // gone.
                        static_cast<void>(pickAlarmDate(QPointer<UpdateForm>(&window)));
                    });
                f.time(SCH::ALARMTIME, Tr::tr("Time:"), u"t7b"_s);
            });
            f.row([&] {
                f.check(SCH::Completed, Tr::tr("Completed"));
                f.display(SCH::COMPLETEDDATE, QString(), u"d2b"_s);
                f.display(SCH::COMPLETEDTIME, QString(), u"t7b"_s);
            });
        });
        return d;
    }();
    return form;
}

} // namespace

// Takes the request from the context: insert, change or delete. The id matters only for the last
// two. Paths that end here without the form report through end(), while insert and change leave
// the request in place for runForm().
QCoro::Task<> ScheduleForm(ThreadContext &ctx, Long eventId) {
    const Request request = ctx.request();
    // Each early exit must pass through this, so that the request does not linger in the context
    // and the caller finds a response.
    const auto end = [&ctx](Response response) {
        ctx.setRequest(Request::None);
        ctx.setResponse(response);
    };
    if (request != Request::Insert && request != Request::Change && request != Request::Delete) {
        end(Response::Cancelled);
        co_return;
    }
    if (request != Request::Insert && eventId == 0) {
        message(Tr::tr("ERROR"), Tr::tr("Invalid event passed"), Icon::Exclamation);
        end(Response::Cancelled);
        co_return;
    }
    // Asked before any file is opened. No is the default button, and every answer other than Yes
    // cancels.
    if (request == Request::Delete &&
        message(Tr::tr("Delete Event"),
                Tr::tr("Are you sure you want to delete the highlighted event?"), Icon::Question,
                Button::Yes | Button::No, Button::No) != code(Button::Yes)) {
        end(Response::Cancelled);
        co_return;
    }
    // Lives in the coroutine's frame, so it lasts until the form has closed, not just until the
    // first wait.
    FileUse files(ctx);
    useEventFiles(files);
    if (!files.ok()) {
        end(Response::Cancelled);
        co_return;
    }
    File<Schedule> &file = ctx.file<Schedule>();
    if (request != Request::Insert) {
        // The list's filter does not apply to a read by id.
        file.setFilter({});
        // Makes the event the file's current record, which is what remove() deletes and what the
        // form shows for a change. An insert skips this and starts from the priming.
        const Condition read = readEvent(file, eventId);
        if (read != Condition::Ok) {
            fileError(Tr::tr("Error %1 getting schedule record."), read);
            end(Response::Cancelled);
            co_return;
        }
    }
    if (request == Request::Delete) {
        if (file.remove() != Condition::Ok) {
            fileError(Tr::tr("Error %1 deleting schedule record."), file.condition());
            end(Response::Cancelled);
            co_return;
        }
        // Reached only after the record was removed, so a failed delete leaves its alarm in the
        // queue.
        UPDATESCHEDULEQUEUE(ctx, eventId, AlarmDelete);
        end(Response::Completed);
        co_return;
    }
    co_await runForm(ctx, eventForm());
}

// The list description is built once, on the first call, and reused for every later opening.
QCoro::Task<> ScheduleBrowse(ThreadContext &ctx) {
    static const ListDescription list = [] {
        auto d = ListDescription::of<Schedule>(ScheduleBrowseLauncher);
        d.title = Tr::tr("Events");
        d.minimumSize = {320, 180};
        d.transientWindow = false;
        d.setSortOrders({ListSortOrderOf<Schedule>{.tab = Tr::tr("By &Date / Time"),
                                                   .key = Schedule::ByUsrAlarmDtTm,
                                                   .locator = LocatorKind::None}
                             .withStops(0, false)
                             .filtered([] {
                                 // Runs each time the filter is asked for, so it compares with the
                                 // user of that moment. A value taken while building the static
                                 // description would keep the first user for good.
                                 return Filter().where(SCH::UserID, Filter::Compare::Equal,
                                                       globals().UserID.str());
                             })});
        d.setColumns(
            {{.title = Tr::tr("ID"), .field = SCH::SchID, .width = 6},
             {.title = Tr::tr("Action"), .field = SCH::ACTION, .width = 30},
             {.title = Tr::tr("Alarm Date"),
              .field = SCH::ALARMDATE,
              .width = 10,
              .picture = u"d2b"_s},
             {.title = Tr::tr("Time"), .field = SCH::ALARMTIME, .width = 8, .picture = u"t7b"_s},
             {.title = Tr::tr("Completed Date"),
              .field = SCH::COMPLETEDDATE,
              .width = 10,
              .picture = u"d2b"_s},
             {.title = Tr::tr("Time"),
              .field = SCH::COMPLETEDTIME,
              .width = 8,
              .picture = u"t7b"_s}});
        d.setDetails({{.title = Tr::tr("Customer:"), .field = SCH::Customer},
                      {.title = Tr::tr("Vendor:"), .field = SCH::VENDOR},
                      {.title = Tr::tr("Product:"), .field = SCH::PRODUCT}});
        // Passes the id of the event in the file's record at that moment. ScheduleForm() ignores
        // it for an insert and refuses 0 for a change or delete.
        d.form = [](ThreadContext &c) { return ScheduleForm(c, c.file<Schedule>().rec().SchID); };
        return d;
    }();
    co_await runList(ctx, list);
}

} // namespace vtrgl
