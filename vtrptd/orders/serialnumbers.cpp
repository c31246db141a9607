// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/text.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/ui/form/rowstable.h"
#include "vtrptd/orders/orderformparts.h"
#include "vtrptd/orders/orderwindows.h"

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

// Edits the serial numbers in the global list SERQ1: one window lists them and a small form enters
// or changes a single number. The form borrows the thread's Serials buffer as an entry field,
// writes nothing to the file, and passes the text back only when it completes. The list then
// stores the entry, sorts again and reports the row to highlight. Requests and responses travel
// through the thread context.
QCoro::Task<> SerialNumberForm(ThreadContext &ctx, LineSerialQueueEntry &serial) {
    FileUse files(ctx);
    File<Serials> &serials = files.use<Serials>();
    if (!files.ok()) {
        ctx.setRequest(Request::None);
        // Set explicitly because the caller reads the response afterwards, and one left from an
        // earlier form could pass for a completed entry.
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    serials.clear();
    serials.rec().SerialNumber = serial.SERIALNUMBER.str();
    static const FormDescription form = [] {
        auto d = FormDescription::of<Serials>(u"SerialNumberForm"_s);
        d.insertCaption = Tr::tr("Serial Number Form");
        d.changeCaption = d.insertCaption;
        d.writesNothing = true;
        d.allowDelete = false;
        d.okText = Tr::tr("&Save");
        d.setFields([](FormFields<Serials> &f) {
            f.note(Tr::tr("Part#:") + u' ' + globals().PartNum.str());
            f.text(SER::SerialNumber, Tr::tr("Serial#:"));
        });
        return d;
    }();
    co_await runForm(ctx, form);
    if (ctx.response() == Response::Completed)
        serial.SERIALNUMBER = serials.rec().SerialNumber.str();
}

namespace {

// The numbers stay sorted: an edited one is highlighted where the sort put it.
RowsDescription<LineSerialQueueEntry> serialRows(QList<LineSerialQueueEntry> &numbers) {
    using Serial = LineSerialQueueEntry;
    RowsDescription<Serial> d;
    d.columns = {{Tr::tr("Serial Numbers"), &Serial::SERIALNUMBER, 20}};
    d.form = [](ThreadContext &ctx, Request request, Serial &serial) -> QCoro::Task<Response> {
        ctx.setRequest(request);
        co_await SerialNumberForm(ctx, serial);
        co_return ctx.response();
    };
    // `row` counts only for a change; other requests append. With A1 and C3 in the list, adding B2
    // puts it last, the sort gives A1, B2, C3, and the search returns row 1. The search compares
    // exact text, so among identical numbers the first is reported.
    d.keep = [&numbers](Request request, int row, const Serial &serial) {
        if (request == Request::Change)
            numbers[row] = serial;
        else
            numbers.append(serial);
        // Stable, so numbers that differ only in letter case keep their order.
        std::stable_sort(numbers.begin(), numbers.end(), [](const auto &a, const auto &b) {
            return compareIgnoringCase(a.SERIALNUMBER.str(), b.SERIALNUMBER.str()) < 0;
        });
        for (int r = 0; r < numbers.size(); ++r)
            if (numbers.at(r).SERIALNUMBER.str() == serial.SERIALNUMBER.str())
                return r;
        return -1;
    };
    d.deleteQuestion = {Tr::tr("Delete Serial Number"),
                        Tr::tr("Delete Highlighted Serial Number?")};
    return d;
}

} // namespace

QCoro::Task<> QuoteSerialList(ThreadContext &ctx) {
    QList<LineSerialQueueEntry> &numbers = globals().SERQ1;
    // Lives in the coroutine's frame until runForm returns, since the description refers to it.
    // That is also why `d` is built anew at each call instead of being static.
    RowsModelOf<LineSerialQueueEntry> rows(serialRows(numbers), numbers);
    auto d = FormDescription::of<Orders>(u"QuoteSerialList"_s);
    d.changeCaption = Tr::tr("Serial Numbers");
    d.viewOnly = true;
    d.allowInsert = false;
    d.allowDelete = false;
    d.cancelText = Tr::tr("Cancel");
    // The form itself is view only, with insert and delete off, for its Orders record; the numbers
    // are edited through these buttons.
    rows.addButtons(d.buttons);
    d.buttons.append({.text = Tr::tr("&Save"),
                      .action = [](ThreadContext &) -> QCoro::Task<FormButton::Outcome> {
                          co_return FormButton::Outcome::Completes;
                      }});
    d.setFields([&rows](FormFields<Orders> &f) {
        f.note(Tr::tr("Part#:") + u' ' + globals().PartNum.str());
        rowsTable(f, rows);
    });
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, d);
}

} // namespace vtrptd
