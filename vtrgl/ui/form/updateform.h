// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/framework/formcontroller.h"

#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QKeyEvent;
class QPushButton;
class QTabWidget;

namespace vtrgl {

// The window of an update form: the bound controls of its description on tab pages, OK and
// Cancel, the Ditto keys, the accept-all pass, its caption per request, its position in the
// INI file and proportional resizing. The rules are its FormController's. Made by runForm().
class VTRGL_EXPORT UpdateForm : public QWidget {
    Q_OBJECT
public:
    // Ctrl+' (734) and Ctrl+` (704): every form answers both, since warning 38 names the first.
    static bool isDittoKey(const QKeyEvent *event);

    explicit UpdateForm(FormController &controller, QWidget *parent = nullptr);
    ~UpdateForm() override;

    FormController &controller() const { return m_controller; }
    ThreadContext &context() const { return m_controller.context(); }
    void *record() const { return m_controller.record(); }
    template <class R> R &record() const { return *static_cast<R *>(record()); }

    const std::vector<std::unique_ptr<FieldBinding>> &bindings() const { return m_bindings; }
    // The binding of a field by its name (case ignored); nullptr when none.
    FieldBinding *binding(QStringView field) const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Shows every bound field from the record again. Text typed and not yet accepted is lost,
    // so a rule redisplays only the fields it changed where it can.
    void redisplay();
    void redisplay(QStringView field);
    void selectFirstEntry();

public Q_SLOTS:
    // The accept-all pass, then the save; the window closes when the save says so.
    void ok();
    void cancel();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FormBuilder;
    void addBinding(const QString &tab, std::unique_ptr<FieldBinding> binding);
    void layOut();
    FieldBinding *bindingOf(const QObject *control) const;
    bool accept(FieldBinding &binding, bool inPass);
    bool acceptAll();
    void ditto(FieldBinding &binding);
    void closeForm();

    FormController &m_controller;
    std::vector<std::unique_ptr<FieldBinding>> m_bindings;
    QStringList m_tabOf; // tab page of each binding
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_accepting = false;
    bool m_closing = false;
};

// The procedure of an update form, on the caller's thread: takes GlobalRequest (1 insert, 2
// change, 3 delete) with the record in the file's buffer, and leaves GlobalResponse 1 when the
// work was done (a change with nothing changed included), 2 otherwise.
//   QCoro::Task<> TermsForm(ThreadContext &ctx) { co_await runForm(ctx, termsForm()); }
VTRGL_EXPORT QCoro::Task<> runForm(ThreadContext &ctx, const FormDescription &form);

} // namespace vtrgl
