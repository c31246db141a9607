// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/formwindows.h"

#include <QApplication>

namespace vtrgl::test {

UpdateForm *openForm() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<UpdateForm *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

QCoro::Task<> callForm(ThreadContext &ctx, const FormDescription &form, bool &done) {
    co_await runForm(ctx, form);
    done = true;
}

} // namespace vtrgl::test
