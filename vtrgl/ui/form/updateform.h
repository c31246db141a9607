// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/check.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/formcontroller.h"
#include "vtrgl/ui/form/fieldbinding.h"

#include <QWidget>
#include <memory>
#include <optional>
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
    // The form a control belongs to, whether the form is a window of its own or hosted in the
    // workspace; nullptr outside any form.
    static UpdateForm *of(const QWidget *control);

    explicit UpdateForm(FormController &controller, QWidget *parent = nullptr);
    ~UpdateForm() override;

    FormController &controller() const { return m_controller; }
    ThreadContext &context() const { return m_controller.context(); }
    void *record() const { return m_controller.record(); }
    // The form's record, typed by its file. A form of another file gets a blank scratch
    // record (and the mistake is logged), not a cast of memory it does not own.
    template <class F> typename F::Record &record() const {
        if (VTR_CHECK(m_controller.description().file == &F::def()))
            return *static_cast<typename F::Record *>(record());
        static thread_local typename F::Record scratch;
        scratch = {};
        return scratch;
    }

    const std::vector<std::unique_ptr<FieldBinding>> &bindings() const { return m_bindings; }
    const std::vector<std::unique_ptr<ListPanel>> &panels() const { return m_panels; }
    // The binding of a field of the form's file; nullptr when none.
    FieldBinding *binding(const FieldRef &field) const;
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The description's buttons[index].
    QPushButton *formButton(int index) const { return m_formButtons.value(index); }
    // Runs the description's buttons[index] unless a button is running already.
    void press(int index);
    bool isPressing() const { return m_pressing; }
    // Runs an action that waits on another window of the form's thread (the calendar, a list
    // in select mode) unless a button or such an action runs already; OK, Cancel and closing
    // wait for it.
    void perform(std::function<QCoro::Task<>(UpdateForm &form)> action);
    // Puts a value chosen in another window into the field and accepts it as if typed.
    void store(FieldBinding &binding, const QVariant &value);
    // The calendar of a date entry, on the entry's date; the date it returns is stored.
    void pickDate(PictureEntry &entry);

    // Shows every bound field from the record again. Text typed and not yet accepted is lost,
    // so a rule redisplays only the fields it changed where it can.
    void redisplay();
    void redisplay(const FieldRef &field);
    void selectFirstEntry();
    // Brings forward the tab page that holds `control`.
    void showPage(QWidget *control) { showPageOf(control); }
    // Shows or hides, enables or disables the controls that have a shown or enabled rule, by
    // the record as it is now.
    void applyShownRules();

public Q_SLOTS:
    // The accept-all pass, then the save; the window closes when the save says so.
    void ok();
    void cancel();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FormBuilder;
    void addBinding(std::unique_ptr<FieldBinding> binding);
    QWidget *addPage(const QString &title);
    // The band of controls above the tab pages (or below them), made on first use.
    QWidget *addBand(bool above);
    ListPanel &addPanel(const ListDescription &description);
    void layOut();
    void showPageOf(QWidget *control);
    // The first active entry, on `page` or anywhere when it is null.
    FieldBinding *firstEntry(const QWidget *page) const;
    void selectEntry(FieldBinding &binding);
    FieldBinding *bindingOf(const QObject *control) const;
    bool accept(FieldBinding &binding, bool inPass);
    bool acceptAll();
    void ditto(FieldBinding &binding);
    void closeForm();
    QCoro::Task<> runButton(int index);
    QCoro::Task<> runAction(std::function<QCoro::Task<>(UpdateForm &)> action);

    FormController &m_controller;
    std::vector<std::unique_ptr<FieldBinding>> m_bindings;
    std::vector<std::unique_ptr<ListPanel>> m_panels;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_above = nullptr;
    QWidget *m_below = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QPushButton *> m_formButtons;
    std::optional<QCoro::Task<>> m_pressed;
    bool m_pressing = false;
    bool m_accepting = false;
    bool m_closing = false;
};

// The procedure of an update form, on the caller's thread: takes GlobalRequest (1 insert, 2
// change, 3 delete) with the record in the file's buffer, and leaves GlobalResponse 1 when the
// work was done (a change with nothing changed included), 2 otherwise.
//   QCoro::Task<> TermsForm(ThreadContext &ctx) { co_await runForm(ctx, termsForm()); }
VTRGL_EXPORT QCoro::Task<> runForm(ThreadContext &ctx, const FormDescription &form);

} // namespace vtrgl
