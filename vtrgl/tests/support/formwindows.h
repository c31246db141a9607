// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/ui/form/updateform.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace vtrgl::test {

// The shown window of type W with that title, on its own or inside the frame's workspace;
// nullptr when none is.
template <class W> W *shown(const QString &title) {
    for (QWidget *w : QApplication::allWidgets())
        if (auto *found = qobject_cast<W *>(w);
            found && found->isVisible() && found->windowTitle() == title)
            return found;
    return nullptr;
}

// Waits until such a window shows; nullptr when none did in time. The time is generous: on a
// machine busy with the whole suite a report's first page can take seconds.
template <class W> W *waitFor(const QString &title) {
    W *found = nullptr;
    return QTest::qWaitFor([&] { return (found = shown<W>(title)) != nullptr; }, 20000) ? found
                                                                                        : nullptr;
}

// The push button of `window` that shows `text` (a hidden one too); nullptr when none does.
QPushButton *buttonWithText(QWidget *window, const QString &text);

// The update form the test has open (shown, on its own or inside the frame's workspace);
// nullptr when none is.
UpdateForm *openForm();

// Types `text` over what the form's entry of `field` holds, as the user would.
void typeInto(UpdateForm *form, const FieldRef &field, const QString &text);

// Runs a form procedure as a list calls it on its thread; `done` is set when it has returned.
QCoro::Task<> callForm(ThreadContext &ctx, const FormDescription &form, bool &done);

} // namespace vtrgl::test
