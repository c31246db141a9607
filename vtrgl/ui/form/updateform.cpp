// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/form/updateform.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/windowsizes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtrgl {

// Runs the window of an update form over the record buffer its controller holds. The constructor
// declares the controls, lays them out and fills them; from then on input reaches the record
// through accept(), for a single control or in declaration order through acceptAll() before an
// insert or change is saved. m_accepting keeps a focus change from starting an accept inside
// another, m_pressing holds off closing and further actions while a coroutine waits, and m_closing
// marks the way out. runForm() opens the controller, awaits the window and finishes the
// controller.
bool UpdateForm::isDittoKey(const QKeyEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return mods == Qt::ControlModifier &&
           (event->key() == Qt::Key_Apostrophe || event->key() == Qt::Key_QuoteLeft);
}

UpdateForm *UpdateForm::of(const QWidget *control) {
    for (QWidget *w = const_cast<QWidget *>(control); w; w = w->parentWidget())
        if (auto *form = qobject_cast<UpdateForm *>(w))
            return form;
    return nullptr;
}

UpdateForm::UpdateForm(FormController &controller, QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , m_controller(controller) {
    const FormDescription &form = controller.description();
    setObjectName(form.procedure);
    setWindowTitle(controller.request() == Request::Insert ? form.insertCaption
                                                           : form.changeCaption);
    m_tabs = new QTabWidget(this);
    m_ok = new QPushButton(form.okText.isEmpty() ? Tr::tr("&OK") : form.okText, this);
    m_cancel =
        new QPushButton(form.cancelText.isEmpty() ? Tr::tr("&Cancel") : form.cancelText, this);
    m_ok->setVisible(!form.viewOnly);
    m_cancel->setVisible(form.cancelButton);
    for (int i = 0; i < form.buttons.size(); ++i) {
        // A button without text is a key alone.
        if (form.buttons.at(i).text.isEmpty()) {
            // The null keeps both lists in step, so an index means the same button in each. With
            // the texts "Print", "" and "Copy" the list is button, null, button, and Copy still
            // presses 2.
            m_formButtons.append(nullptr);
            continue;
        }
        auto *b = new QPushButton(form.buttons.at(i).text, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        b->setEnabled(bool(form.buttons.at(i).action));
        connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
        m_formButtons.append(b);
    }
    // Clicking them leaves the focus in the entry, so no entry is accepted on its way to Cancel;
    // OK accepts every entry in its pass anyway.
    m_ok->setFocusPolicy(Qt::TabFocus);
    m_cancel->setFocusPolicy(Qt::TabFocus);
    connect(m_ok, &QPushButton::clicked, this, &UpdateForm::ok);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateForm::cancel);

    // The controls must be declared before layOut() adds up their sizes and redisplay() fills them
    // from the record.
    if (form.fields) {
        FormBuilder builder(*this);
        form.fields(builder);
    }
    layOut();
    redisplay();
    // A list on another page follows what the first pages changed (a part number typed).
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // A page change before the window shows, as selectFirstEntry() may cause, reads nothing
        // here: showEvent() refreshes the panels then.
        if (!isVisible() || m_closing)
            return;
        for (const auto &panel : m_panels)
            panel->refresh();
        // A page reached by its mnemonic or a click takes typing on its first entry.
        if (FieldBinding *first = firstEntry(m_tabs->widget(index)))
            selectEntry(*first);
    });

    RestoreWindowPosition(IniFile(), form.procedure, this);
    selectFirstEntry();
}

UpdateForm::~UpdateForm() {
    // The controls die before the bindings that point at them, and must not reach back here
    // while they do.
    m_closing = true;
    // Takes back the filters addBinding() installed, so that events sent during the deletion do
    // not reach eventFilter(), which searches the bindings. Removing a filter that was not
    // installed, as on a display, does nothing.
    for (const auto &b : m_bindings) {
        b->control()->removeEventFilter(this);
        for (QWidget *child : b->control()->findChildren<QWidget *>())
            child->removeEventFilter(this);
    }
    delete m_tabs;
}

void UpdateForm::addBinding(std::unique_ptr<FieldBinding> binding) {
    // The plain pointer is taken before the move empties the unique_ptr; the lambda below relies
    // on m_bindings keeping the object alive.
    FieldBinding *b = binding.get();
    m_bindings.push_back(std::move(binding));
    if (b->isEntry()) {
        b->control()->installEventFilter(this);
        for (QWidget *child : b->control()->findChildren<QWidget *>())
            child->installEventFilter(this);
        b->watchAccepted([this, b] {
            if (!m_accepting && !m_closing && isVisible())
                accept(*b, false);
        });
    }
}

QWidget *UpdateForm::addPage(const QString &title) {
    // A title already in use gives its existing page, so a form can return to a tab it declared
    // earlier.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == title)
            return m_tabs->widget(i);
    auto *page = new QWidget;
    m_tabs->addTab(page, title);
    return page;
}

QWidget *UpdateForm::addBand(bool above) {
    // A reference to the member itself, so that a band made here is remembered and the next call
    // for that side gets the same one.
    QWidget *&band = above ? m_above : m_below;
    if (!band)
        band = new QWidget(this);
    return band;
}

ListPanel &UpdateForm::addPanel(const ListDescription &description) {
    m_panels.push_back(std::make_unique<ListPanel>(context(), description));
    m_panels.back()->connectTo(*this);
    return *m_panels.back();
}

void UpdateForm::layOut() {
    if (m_tabs->count() == 0)
        addPage(Tr::tr("General"));
    // Every page's lines stand at its top.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (auto *grid = qobject_cast<QGridLayout *>(m_tabs->widget(i)->layout()))
            grid->setRowStretch(grid->rowCount(), 1);
    auto *layout = new QVBoxLayout(this);
    if (m_above)
        layout->addWidget(m_above);
    layout->addWidget(m_tabs, 1);
    if (m_below)
        layout->addWidget(m_below);
    // Buttons in as many right-aligned rows as the workspace's width needs, in their order,
    // OK and Cancel last: a form with many buttons grows downwards, never past the edge.
    QList<QPushButton *> buttons;
    for (QPushButton *b : std::as_const(m_formButtons))
        if (b)
            buttons.append(b);
    buttons << m_ok << m_cancel;
    const QMargins margins = layout->contentsMargins();
    const int room = windowRoom(this).width() - margins.left() - margins.right();
    // A style that spaces by kind of control makes the layout answer a negative spacing; the gap
    // between two push buttons is then asked of the style.
    const int spacing = layout->spacing() >= 0
                            ? layout->spacing()
                            : style()->layoutSpacing(QSizePolicy::PushButton,
                                                     QSizePolicy::PushButton, Qt::Horizontal);
    QHBoxLayout *row = nullptr;
    int used = 0;
    // With a room of 300, a spacing of 6 and three buttons of 100, the first row is used up to
    // 100, then 206. The third would need 206 + 6 + 100 = 312, so it starts a new row and used
    // begins again at 0. A button wider than the room still gets a row.
    for (QPushButton *b : std::as_const(buttons)) {
        const int width = b->sizeHint().width();
        if (!row || used + spacing + width > room) {
            row = new QHBoxLayout;
            row->addStretch(1);
            layout->addLayout(row);
            used = 0;
        } else {
            used += spacing;
        }
        row->addWidget(b);
        used += width;
    }

    const QFontMetrics metrics(font());
    const QSize units = m_controller.description().minimumSize;
    // A description without a valid size starts from 0 by 0, which leaves the minimum to the
    // layout, the tabs and the caption.
    QSize minimum = units.isValid() ? dialogUnitsToPixels(units, metrics) : QSize(0, 0);
    // Wide enough for every tab and for the caption, whatever the units say.
    minimum = minimum.expandedTo(layout->totalMinimumSize());
    minimum.setWidth(
        std::max({minimum.width(),
                  m_tabs->tabBar()->sizeHint().width() + 2 * layout->contentsMargins().left() + 8,
                  windowTitleWidth(this)}));
    setMinimumSize(minimum);
    resize(minimum.expandedTo(layout->totalSizeHint()));
}

// Field numbers mean something within one file alone, so a field of another file is turned away
// before numbers are compared. If several controls show the field, the one declared first is
// found.
FieldBinding *UpdateForm::binding(const FieldRef &field) const {
    if (!VTR_CHECK(field.def() == m_controller.description().file))
        return nullptr;
    for (const auto &b : m_bindings)
        if (b->field() == field.index)
            return b.get();
    return nullptr;
}

// Accepts the control itself or a widget inside it, because the event filter sits on the inner
// widgets too. isWidgetType() must hold before the static_cast.
FieldBinding *UpdateForm::bindingOf(const QObject *control) const {
    for (const auto &b : m_bindings) {
        QWidget *c = b->control();
        if (c == control ||
            (control->isWidgetType() && c->isAncestorOf(static_cast<const QWidget *>(control))))
            return b.get();
    }
    return nullptr;
}

void UpdateForm::redisplay() {
    for (const auto &b : m_bindings)
        b->display(record());
    applyShownRules();
}

void UpdateForm::redisplay(const FieldRef &field) {
    if (FieldBinding *b = binding(field))
        b->display(record());
}

// The rules are asked of the form as it stands now, so this has to run after the record changes. A
// control without a rule keeps the state it has, and a label follows its control.
void UpdateForm::applyShownRules() {
    for (const auto &b : m_bindings) {
        if (b->shownRule()) {
            const bool shown = b->shownRule()(*this);
            b->control()->setVisible(shown);
            if (b->label())
                b->label()->setVisible(shown);
        }
        if (b->enabledRule()) {
            const bool enabled = b->enabledRule()(*this);
            b->control()->setEnabled(enabled);
            if (b->label())
                b->label()->setEnabled(enabled);
        }
    }
}

// Climbs to the ancestor that the tab widget knows as a page. A control in a band above or below
// the tabs has none, and the current page stays.
void UpdateForm::showPageOf(QWidget *control) {
    for (QWidget *w = control; w; w = w->parentWidget())
        if (m_tabs->indexOf(w) >= 0) {
            m_tabs->setCurrentWidget(w);
            return;
        }
}

// A null page means the whole form. For a check box, a disabled text and a usable text, in that
// order, the check box is remembered, the disabled text passed over and the last one returned;
// were there check boxes alone, the first active one would be.
FieldBinding *UpdateForm::firstEntry(const QWidget *page) const {
    FieldBinding *first = nullptr;
    for (const auto &b : m_bindings) {
        if (!b->isEntry() || !b->isActive() || (page && !page->isAncestorOf(b->control())))
            continue;
        // A check box takes no typing: the first entry that does, when there is one.
        if (!qobject_cast<QCheckBox *>(b->control()))
            return b.get();
        if (!first)
            first = b.get();
    }
    return first;
}

void UpdateForm::selectEntry(FieldBinding &binding) {
    showPageOf(binding.control());
    binding.select();
    // This reaches controls that are themselves line edits; one made of several widgets depends on
    // its own select().
    if (auto *edit = qobject_cast<QLineEdit *>(binding.control()))
        edit->selectAll();
}

void UpdateForm::selectFirstEntry() {
    if (FieldBinding *first = firstEntry(nullptr))
        selectEntry(*first);
}

// The checks run in order and the first refusal decides: input that cannot be taken, then a blank
// required field, then the rule. A blank is refused in the OK pass alone, so the user may leave a
// required entry empty for a while. After a refusal by the blank check or the rule, this method
// does not undo what take() stored.
bool UpdateForm::accept(FieldBinding &binding, bool inPass) {
    // The rollback restores the former value rather than false, so inside ok() the flag stays up
    // between one entry and the next.
    const QScopedValueRollback accepting(m_accepting, true);
    bool accepted = true;
    if (!binding.take(record())) {
        // Input the control cannot hold: the field keeps its value.
        QApplication::beep();
        binding.display(record());
        accepted = false;
    } else if (inPass && binding.isRequiredIn(*this) && binding.isBlank(record())) {
        accepted = false;
    } else if (binding.rule() && !binding.rule()(*this)) {
        accepted = false;
    } else {
        binding.display(record());
    }
    applyShownRules();
    // What the displays show may follow from the field just accepted.
    for (const auto &b : m_bindings)
        if (!b->isEntry())
            b->display(record());
    if (!accepted) {
        showPageOf(binding.control());
        binding.select();
    }
    return accepted;
}

// Stops at the first refusal, leaving the later entries untaken. Whether an entry is active is
// asked when its turn comes, because accepting an earlier one may have shown, hidden, enabled or
// disabled it.
bool UpdateForm::acceptAll() {
    for (const auto &b : m_bindings) {
        if (!b->isEntry() || !b->isActive())
            continue;
        if (!accept(*b, true))
            return false;
    }
    return true;
}

void UpdateForm::press(int index) {
    if (m_pressing || m_closing || index < 0 ||
        index >= m_controller.description().buttons.size() ||
        !m_controller.description().buttons.at(index).action)
        return;
    // The task is held in m_pressed. The m_pressing check above keeps a second press from
    // replacing a task that still waits for its action.
    m_pressed.emplace(runButton(index));
}

QCoro::Task<> UpdateForm::runButton(int index) {
    using Outcome = FormButton::Outcome;
    // Events go on arriving while the action is awaited. Until it ends, this flag makes ok(),
    // cancel(), closeEvent() and further presses turn back.
    m_pressing = true;
    const Outcome outcome = co_await m_controller.description().buttons.at(index).action(context());
    m_pressing = false;
    if (outcome == Outcome::Stays) {
        redisplay();
        for (const auto &panel : m_panels)
            panel->refresh();
        co_return;
    }
    // Stays has returned above, so an outcome other than Completes counts as a cancel here. Both
    // then queue the close.
    if (outcome == Outcome::Completes)
        m_controller.complete();
    else
        m_controller.cancel();
    // Closed once this coroutine has ended: the caller deletes the window when it closes.
    QMetaObject::invokeMethod(this, &UpdateForm::closeForm, Qt::QueuedConnection);
}

// Shares its flag and task with the form's buttons, so one action runs at a time however it was
// started. A request made meanwhile is dropped, not queued.
void UpdateForm::perform(std::function<QCoro::Task<>(UpdateForm &)> action) {
    if (m_pressing || m_closing || !action)
        return;
    m_pressed.emplace(runAction(std::move(action)));
}

// The action is taken by value because a coroutine lambda reads its captures from the closure
// object. This parameter keeps that object alive across the await; a reference would dangle once
// perform() returned.
QCoro::Task<> UpdateForm::runAction(std::function<QCoro::Task<>(UpdateForm &)> action) {
    m_pressing = true;
    co_await action(*this);
    m_pressing = false;
}

void UpdateForm::store(FieldBinding &binding, const QVariant &value) {
    binding.def().setValue(binding.field(), record(), value);
    // accept() takes its input from the control, so the new value must be shown first; otherwise
    // the old text would be stored over it.
    binding.display(record());
    accept(binding, false);
}

void UpdateForm::pickDate(PictureEntry &entry) {
    perform([&entry](UpdateForm &form) -> QCoro::Task<> {
        // A date typed and not yet accepted is the one the calendar opens on.
        if (!entry.take(form.record()))
            entry.display(form.record());
        // If the typed text was no date, take() stored nothing and this is the date the record
        // already held.
        const Long date = entry.def().value(entry.field(), form.record()).toInt();
        // The title travels through a global rather than an argument, so it has to be set before
        // DATESELECT starts.
        globals().CalendarTitle = entry.calendarTitle();
        const Long picked = co_await DATESELECT(form.context(), date);
        form.store(entry, picked);
        entry.select();
    });
}

void UpdateForm::ok() {
    if (m_controller.description().viewOnly || m_pressing)
        return;
    // A message box of the save takes the focus from the entry: that is no accept of it.
    const QScopedValueRollback accepting(m_accepting, true);
    const Request request = m_controller.request();
    // Other requests skip the pass and take no input from the controls.
    if ((request == Request::Insert || request == Request::Change) && !acceptAll())
        return;
    // Asked once the pass has put the input into the record, and before the save. A refused field
    // that has no control here still stops the save, with the beep alone.
    if (const FieldRef refused = m_controller.refusedField(); !refused.isNull()) {
        QApplication::beep();
        if (FieldBinding *b = binding(refused)) {
            showPageOf(b->control());
            b->select();
        }
        return;
    }
    if (m_controller.save() == FormController::SaveOutcome::Closes) {
        closeForm();
        return;
    }
    redisplay();
    // A save that leaves the window open may name the field to return to. If that field has no
    // control, or one that is hidden or disabled, the first entry is selected instead.
    FieldBinding *stay = m_controller.stayOn().isNull() ? nullptr : binding(m_controller.stayOn());
    if (stay && stay->isActive()) {
        showPageOf(stay->control());
        stay->select();
    } else {
        selectFirstEntry();
    }
}

// A refusal by mayCancel() comes before the controller is told of the cancel. A failed takeBack()
// comes after it, and the window stays open then too.
void UpdateForm::cancel() {
    if (m_pressing)
        return;
    if (!m_controller.mayCancel()) {
        selectFirstEntry();
        return;
    }
    m_controller.cancel();
    if (!m_controller.takeBack()) {
        selectFirstEntry();
        return;
    }
    closeForm();
}

void UpdateForm::closeForm() {
    // Set before close() so that closeEvent() does not ask mayCancel() again, and so that focus
    // changes on the way out accept no entry.
    m_closing = true;
    close();
}

// The value comes from the controller's history buffer. The whole form is shown again because
// displays and shown or enabled rules may depend on the field; the entry's own rule is not run
// here.
void UpdateForm::ditto(FieldBinding &binding) {
    binding.copyField(record(), m_controller.history());
    redisplay();
    if (auto *edit = qobject_cast<QLineEdit *>(binding.control()))
        edit->selectAll();
}

void UpdateForm::closeEvent(QCloseEvent *event) {
    // The waiting coroutine uses this form again when it resumes, so the window must not close
    // under it.
    if (m_pressing) {
        event->ignore();
        return;
    }
    // The close box of a form that asks before unsaved work is dropped.
    if (!m_closing && !m_controller.mayCancel()) {
        event->ignore();
        selectFirstEntry();
        return;
    }
    // A new record that cannot be taken back keeps its window, so it is not left half there.
    if (!m_controller.takeBack()) {
        event->ignore();
        // closeForm() may have raised the flag. Left up in a window that stays, it would block
        // presses and the accepting of entries left one by one.
        m_closing = false;
        selectFirstEntry();
        return;
    }
    m_closing = true;
    // Saved once nothing can refuse the close any more, under the same procedure name the
    // constructor restores from.
    SaveWindowPosition(IniFile(), m_controller.description().procedure, this);
    event->accept();
}

bool UpdateForm::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    // A button that gets an icon or a longer text once the form is up (the line's serial
    // mark) widens its row: the form widens with it rather than cutting the texts.
    if (event->type() == QEvent::LayoutRequest && layout()) {
        // The minimum width grows but does not shrink here: at 400, a need of 460 raises it to
        // 460, and a later need of 380 leaves it there.
        const int needed = layout()->totalMinimumSize().width();
        if (needed > minimumWidth())
            setMinimumWidth(needed);
    }
    return handled;
}

// The lists inside the form read as many rows as they show.
void UpdateForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    for (const auto &panel : m_panels)
        panel->refresh();
}

void UpdateForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Resizes before the window shows, such as the one in layOut(), read nothing; showEvent() does
    // the first read.
    if (isVisible())
        for (const auto &panel : m_panels)
            panel->refresh();
}

void UpdateForm::keyPressEvent(QKeyEvent *event) {
    // The description's keys are tried before the fixed ones, so a button with Escape or Enter as
    // its key replaces cancel or OK. The keypad modifier is ignored, and key 0 means the button
    // has none. A match ends the handling even if press() turns it away.
    const QList<FormButton> &own = m_controller.description().buttons;
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        for (int i = 0; i < own.size(); ++i)
            if (own.at(i).key != 0 && own.at(i).key == event->key()) {
                press(i);
                return;
            }
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool UpdateForm::eventFilter(QObject *watched, QEvent *event) {
    // The action runs only if take() could store the input, so it sees the record as typed. The
    // double click is not eaten and still reaches the control.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        FieldBinding *b = bindingOf(watched);
        if (b && b->doubleClickAction() && b->take(record()))
            b->doubleClickAction()(*this);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The cast gives null for other kinds of entry and for no binding at all. Plain F2 on an
        // entry with a calendar is used up here, ahead of an action the entry may have for that
        // key.
        auto *date = dynamic_cast<PictureEntry *>(bindingOf(watched));
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && date &&
            date->calendarAction()) {
            pickDate(*date);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && isDittoKey(static_cast<QKeyEvent *>(event))) {
        if (FieldBinding *b = bindingOf(watched)) {
            ditto(*b);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // keyAction() compares the key alone, so the action runs whatever modifiers are held.
        if (FieldBinding *b = bindingOf(watched))
            if (const FieldBinding::KeyAction action = b->keyAction(key->key())) {
                action(*this);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> runForm(ThreadContext &ctx, const FormDescription &form) {
    FormController controller(ctx, form);
    // Override cursors form a stack in Qt, so a call with true must be matched by one with false
    // or the wait cursor stays.
    controller.setBusyHook([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    if (controller.open()) {
        if (controller.request() == FormController::Request::Delete) {
            controller.deleteRecord();
        } else {
            // The pointer turns null if the window is deleted during the await, and the delete
            // below then does nothing. The window refers to the controller, so it has to be gone
            // before the controller is.
            QPointer<UpdateForm> window = new UpdateForm(controller);
            co_await callWindow(ctx, window);
            delete window;
        }
    }
    // Reached whether or not open() succeeded, and after a deletion, which shows no window.
    controller.finish();
}

} // namespace vtrgl
