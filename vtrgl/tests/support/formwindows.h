// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/ui/form/updateform.h"

namespace vtrgl::test {

// The update form the test has open (shown); nullptr when none is.
UpdateForm *openForm();

// Types `text` over what the form's entry of `field` holds, as the user would.
void typeInto(UpdateForm *form, const FieldRef &field, const QString &text);

// Runs a form procedure as a list calls it on its thread; `done` is set when it has returned.
QCoro::Task<> callForm(ThreadContext &ctx, const FormDescription &form, bool &done);

} // namespace vtrgl::test
