// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/formdescription.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/store/recordfile.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrptd/tr.h"

// What the order entry windows share: their pictures, the lookups' filter, the warnings and
// the notes forms.

namespace vtrptd::orderforms {

inline const QString moneyPicture = QStringLiteral("n$-13.2");

// Whether the user answered `yes` to the box.
inline bool asked(const QString &caption, const QString &text, vtrgl::Message::Icon icon,
                  vtrgl::Message::Buttons buttons, vtrgl::Message::Button defaultButton,
                  vtrgl::Message::Button yes) {
    return vtrgl::message(caption, text, icon, buttons, defaultButton) == vtrgl::code(yes);
}

// The notes of a record its caller holds, edited in the buffer and kept there by "Close"; the
// caller's next save writes them.
template <class F, class T>
vtrgl::FormDescription notesForm(const QString &procedure, const QString &caption,
                                 vtrgl::FieldId<F, T> notes, const QString &hint = {}) {
    auto d = vtrgl::FormDescription::of<F>(procedure);
    d.changeCaption = caption;
    d.writesNothing = true;
    d.okText = Tr::tr("Close");
    d.setFields([notes, hint](vtrgl::FormFields<F> &f) {
        vtrgl::MemoEntry &memo = f.memo(notes, {}, 8);
        if (!hint.isEmpty())
            memo.hint(hint);
    });
    return d;
}

inline QCoro::Task<> editNotes(vtrgl::ThreadContext &ctx, const vtrgl::FormDescription &form) {
    ctx.setRequest(vtrgl::Request::Change);
    co_await vtrgl::runForm(ctx, form);
}

} // namespace vtrptd::orderforms
