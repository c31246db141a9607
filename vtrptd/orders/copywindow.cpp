// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrptd/orders/ordercopy.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/tr.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

namespace {

using Outcome = FormButton::Outcome;

// On No the window stays; once tried, the copy closes it whatever came of it.
QCoro::Task<Outcome> copyAfterConfirmation(ThreadContext &ctx) {
    // Asked before anything is touched, so a No leaves both the records and the window as they
    // were.
    if (!copyOrderConfirmed())
        co_return Outcome::Stays;
    // Override cursors stack, so each one set needs its restore. Nothing is awaited or returned
    // between the two calls.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool copied = CopyOrderRecords(ctx);
    QGuiApplication::restoreOverrideCursor();
    co_return copied ? Outcome::Completes : Outcome::Cancels;
}

} // namespace

// Shows the order to be copied in a view-only form; the copying itself happens in the Ok button's
// action.
QCoro::Task<> CopyOrder(ThreadContext &ctx) {
    // Built at the first call and shared by later ones, which works because it captures nothing
    // from a call. Its texts keep the language of that first call.
    static const FormDescription form = [] {
        auto d = FormDescription::of<Orders>(u"CopyOrder"_s);
        d.changeCaption = Tr::tr("Copy Order");
        d.viewOnly = true;
        d.cancelText = Tr::tr("Cancel");
        d.buttons = {{.text = Tr::tr("&Ok"), .action = copyAfterConfirmation}};
        d.setFields([](FormFields<Orders> &f) {
            f.note(Tr::tr("This procedure will copy the following order ..."));
            f.display(ORD::OrdNum, Tr::tr("Order#:"), u"n_10"_s);
            f.display(ORD::CustName, Tr::tr("Cust Name:"));
            f.display(ORD::REFERENCE, Tr::tr("Reference:"));
            f.display(ORD::TOTAL, Tr::tr("Total:"), u"n$-13.2"_s);
        });
        return d;
    }();
    ctx.setRequest(Request::None);
    ctx.setResponse(Response::None);
    // Lives in the coroutine's frame, so it lasts until the form has closed and covers the copy
    // made from the button.
    FileUse files(ctx);
    files.use<IteRef>();
    files.use<ItemsOrd>();
    files.use<Orders>();
    // The order is read only if the files are ok. Either failure ends as cancelled, with no window
    // opened.
    if (!files.ok() || !readOrderToCopy(ctx)) {
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    ctx.setRequest(Request::Change);
    co_await runForm(ctx, form);
}

} // namespace vtrptd
