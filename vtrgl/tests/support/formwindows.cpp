// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/formwindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace vtrgl::test {

// Finds the widgets a test acts on and drives an update form through real key events, with
// callForm() running the form procedure as a coroutine.
QPushButton *buttonWithText(QWidget *window, const QString &text) {
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

UpdateForm *openForm() {
    for (QWidget *w : QApplication::allWidgets())
        if (auto *form = qobject_cast<UpdateForm *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

void typeInto(UpdateForm *form, const FieldRef &field, const QString &text) {
    auto *edit = qobject_cast<QLineEdit *>(form->binding(field)->control());
    QVERIFY(edit);
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The arguments are references, so they must outlive the returned task.
QCoro::Task<> callForm(ThreadContext &ctx, const FormDescription &form, bool &done) {
    co_await runForm(ctx, form);
    done = true;
}

} // namespace vtrgl::test
