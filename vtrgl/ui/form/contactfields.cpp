// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/form/contactfields.h"

#include "vtrgl/services/phone.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/links.h"

#include <QApplication>

namespace vtrgl {

namespace {

// The field's text in the form's record; empty when the field is not the form's.
QString textOf(UpdateForm &form, const FieldRef &field) {
    if (!VTR_CHECK(field.def() == form.controller().description().file))
        return {};
    return field.def()->value(field.index, form.record()).toString();
}

using Opener = void (*)(ThreadContext &, QWidget *, const QString &);

FieldBinding::Action opens(const FieldRef &field, Opener open) {
    return [field, open](UpdateForm &form) {
        const QString address = textOf(form, field);
        if (!address.trimmed().isEmpty())
            open(form.context(), &form, address);
    };
}

} // namespace

FieldBinding::Rule formatsPhone(const FieldRef &field) {
    return [field](UpdateForm &form) {
        if (!VTR_CHECK(field.def() == form.controller().description().file))
            return true;
        ThreadContext &ctx = form.context();
        const QString formatted = FORMATPHONE(ctx, textOf(form, field));
        const bool accepted = ctx.response() != Response::Cancelled;
        // The answer was the rule's own: a refusal left behind would read as the form cancelled.
        ctx.setResponse(Response::None);
        field.def()->setValue(field.index, form.record(), formatted);
        form.redisplay(field);
        if (!accepted)
            QApplication::beep();
        return accepted;
    };
}

FieldBinding::Action sendsEmail(const FieldRef &field) {
    return opens(field, SENDEMAIL);
}

FieldBinding::Action opensWebAddress(const FieldRef &field) {
    return opens(field, OPENURL);
}

} // namespace vtrgl
