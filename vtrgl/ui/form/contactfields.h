// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/ui/form/fieldbinding.h"

// The rules of the entries that every address form has: telephone numbers put into their one
// form, e-mail and web addresses opened by a double click.
//   f.text(VEN::PHONE1, tr(" Phone 1:")).onAccept(formatsPhone(VEN::PHONE1));
//   f.text(VEN::EMAIL, tr("eMail:")).onDoubleClick(sendsEmail(VEN::EMAIL));

namespace vtrgl {

// The field becomes FORMATPHONE of it; a number that cannot be formatted is left blank with a
// beep and refused, so the cursor goes back to it. The thread's response is left clear.
VTRGL_EXPORT FieldBinding::Rule formatsPhone(const FieldRef &field);

// A blank address does nothing; another goes to SENDEMAIL (OPENURL) with the form as owner.
VTRGL_EXPORT FieldBinding::Action sendsEmail(const FieldRef &field);
VTRGL_EXPORT FieldBinding::Action opensWebAddress(const FieldRef &field);

} // namespace vtrgl
