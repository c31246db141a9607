// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/report/selectionwindow.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/windowsizes.h"
#include "vtrgl/ui/master/picklists.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// Builds a report's selection window from its description and keeps the controls in step with the
// SelectionState behind them. Input goes into the state through the controls' handlers, and
// redisplay() writes the state back with m_showing set, so that the handlers ignore the signals
// this raises. Typed dates pass through takeDate() before they reach the state. Work that waits
// for another window (calendar, pick list, report) goes through perform(), which runs one
// coroutine at a time and sets m_busy; the window does not close until it ends. runSelection()
// holds the state and the window for the whole call.
constexpr QStringView datePicture = u"d2";

// Not a coroutine itself: it hands the chosen picker's task to the caller, who awaits it. The
// return after the switch covers a value outside the listed kinds, which opens the customers.
QCoro::Task<> callPicker(ThreadContext &ctx, PickListKind list) {
    switch (list) {
    case PickListKind::Customers:
        return PickCustomers(ctx);
    case PickListKind::Salesmen:
        return PickSalesmen(ctx);
    case PickListKind::Vendors:
        return PickVendors(ctx);
    case PickListKind::Products:
        return PickProducts(ctx);
    case PickListKind::Groups:
        return PickGroups(ctx);
    }
    return PickCustomers(ctx);
}

} // namespace

// The state is held by reference and must outlive the window. The order of the steps counts: the
// title is set before its width is measured, and build() runs before sizeHint() and redisplay(),
// which need the finished controls.
SelectionWindow::SelectionWindow(ThreadContext &ctx, SelectionState &state)
    : QWidget(nullptr, Qt::Dialog)
    , m_ctx(ctx)
    , m_state(state) {
    const SelectionDescription &d = state.description();
    setObjectName(d.procedure);
    setWindowTitle(d.title);
    build();
    // The title can only widen the minimum, since its height is passed as 0. With a described
    // minimum of 200 x 100 pixels and a title 260 wide, the minimum becomes 260 x 100.
    setMinimumSize(dialogUnitsToPixels(d.minimumSize, fontMetrics())
                       .expandedTo(QSize(windowTitleWidth(this), 0)));
    resize(minimumSize().expandedTo(sizeHint()));
    RestoreWindowPosition(IniFile(), d.procedure, this);
    // focusChanged reports each focus move in the application. The test lets through only a move
    // into this window from outside it or from no widget; moving between two of its own controls
    // does not redisplay, which would overwrite text being typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)))
            redisplay();
    });
    redisplay();
}

SelectionWindow::~SelectionWindow() = default;

// Runs once, from the constructor. Each control is appended in the order of the description, so
// one index serves for the description's entry, the control and the state's value.
void SelectionWindow::build() {
    const SelectionDescription &d = m_state.description();
    auto *layout = new QVBoxLayout(this);

    if (!d.dates.isEmpty()) {
        auto *form = new QFormLayout;
        for (int i = 0; i < d.dates.size(); ++i) {
            const SelectionDate &date = d.dates.at(i);
            auto *entry = new QLineEdit(this);
            entry->setObjectName(u"date%1"_s.arg(i));
            entry->setToolTip(date.tip);
            entry->setStatusTip(date.tip);
            entry->setMaxLength(10);
            // Such an entry can be neither typed in nor reached by the keyboard, so it is never
            // marked as modified and takeDate() passes over it.
            if (date.displayOnly) {
                entry->setReadOnly(true);
                entry->setFocusPolicy(Qt::NoFocus);
            }
            // The filter sees a key before the entry does, which lets eventFilter() hold back Tab
            // or Enter when the date is refused.
            entry->installEventFilter(this);
            auto *prompt = new QLabel(date.prompt, this);
            prompt->setBuddy(entry);
            form->addRow(prompt, entry);
            m_dates.append(entry);
        }
        layout->addLayout(form);
    }
    if (d.presets) {
        auto *grid = new QGridLayout;
        for (int i = 0; i < allDatePresets.size(); ++i) {
            const DatePreset preset = allDatePresets.at(i);
            auto *button = new QPushButton(presetText(preset), this);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, preset] { this->preset(preset); });
            // Two columns, filled row by row: preset 3 goes to row 1, column 1.
            grid->addWidget(button, i / 2, i % 2);
            m_presets.append(button);
        }
        layout->addLayout(grid);
    }

    const QPixmap mark = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    for (int i = 0; i < d.picks.size(); ++i) {
        auto *row = new QHBoxLayout;
        auto *button = new QPushButton(d.picks.at(i).text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { pick(i); });
        auto *label = new QLabel(this);
        label->setPixmap(mark);
        label->setFixedSize(16, 16);
        label->setVisible(false); // hidden on opening, whatever the lists hold
        label->setObjectName(u"pickMark%1"_s.arg(i));
        row->addWidget(button, 1);
        row->addWidget(label);
        layout->addLayout(row);
        m_pickButtons.append(button);
        m_pickMarks.append(label);
    }

    // Each choice adds one item to both m_choiceLists and m_choiceGroups, null in the one that
    // does not apply. Without the null the two lists would drift apart and index c would find the
    // wrong control.
    for (int c = 0; c < d.choices.size(); ++c) {
        const SelectionChoice &choice = d.choices.at(c);
        if (choice.dropDown) {
            auto *list = new QComboBox(this);
            list->setToolTip(choice.hint);
            for (const SelectionOption &option : choice.options)
                list->addItem(option.text);
            // activated comes only from the user, not from setCurrentIndex(), so showing the state
            // does not write it back.
            connect(list, &QComboBox::activated, this, [this, c](int option) {
                if (!m_showing && option >= 0)
                    m_state.choose(c, option);
            });
            auto *row = new QFormLayout;
            auto *prompt = new QLabel(choice.title, this);
            prompt->setBuddy(list);
            row->addRow(prompt, list);
            layout->addLayout(row);
            m_choiceLists.append(list);
            m_choiceGroups.append(nullptr);
            continue;
        }
        auto *box = new QGroupBox(choice.title, this);
        box->setToolTip(choice.hint);
        auto *grid = new QGridLayout(box);
        auto *group = new QButtonGroup(box);
        // One option under the other, so Up and Down step through them in order.
        for (int o = 0; o < choice.options.size(); ++o) {
            auto *radio = new QRadioButton(choice.options.at(o).text, box);
            // The button's id is the option's index, so idClicked delivers what choose() takes and
            // redisplay() can compare ids with choiceIndex().
            group->addButton(radio, o);
            grid->addWidget(radio, o, 0);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, c](int option) {
            if (!m_showing)
                m_state.choose(c, option);
        });
        layout->addWidget(box);
        m_choiceGroups.append(group);
        m_choiceLists.append(nullptr);
    }

    for (int i = 0; i < d.checks.size(); ++i) {
        auto *box = new QCheckBox(d.checks.at(i).text, this);
        box->setToolTip(d.checks.at(i).hint);
        // toggled is also emitted by setChecked() in redisplay(). Without the m_showing test,
        // showing the state would write to it and start redisplay() again from within itself.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            if (m_showing)
                return;
            m_state.setChecked(i, on);
            // Shown again because redisplay() also asks checkShown() for every box, and the new
            // value may change the answer.
            redisplay();
        });
        layout->addWidget(box);
        m_checks.append(box);
    }

    if (!d.note.isEmpty()) {
        auto *note = new QLabel(d.note, this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_print = new QPushButton(d.printText.isEmpty() ? Tr::tr("&Print") : d.printText, this);
    m_close = new QPushButton(d.closeText.isEmpty() ? Tr::tr("Close") : d.closeText, this);
    m_print->setAutoDefault(false);
    m_close->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, &SelectionWindow::print);
    connect(m_close, &QPushButton::clicked, this, &SelectionWindow::closeButtonPressed);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    layout->addStretch();
    layout->addLayout(buttons);
}

// Relies on build() adding the buttons in the order of allDatePresets. The result is null when the
// description has no presets or the preset is not in that list.
QPushButton *SelectionWindow::presetButton(DatePreset preset) const {
    return m_presets.value(int(allDatePresets.indexOf(preset)));
}

// setText() also clears an entry's modified mark, so text typed but not yet taken is replaced and
// forgotten. Code that needs the typed text calls takeDate() first.
void SelectionWindow::redisplay() {
    m_showing = true;
    for (int i = 0; i < m_dates.size(); ++i)
        m_dates.at(i)->setText(Picture::formatDate(m_state.date(i), datePicture));
    for (int c = 0; c < m_choiceGroups.size(); ++c) {
        const int option = m_state.choiceIndex(c);
        if (QComboBox *list = m_choiceLists.at(c)) {
            list->setCurrentIndex(option);
        } else {
            // When choiceIndex() matches no id, every button ends up off. An exclusive group would
            // refuse to uncheck its last checked button.
            QButtonGroup *group = m_choiceGroups.at(c);
            group->setExclusive(false); // so that no option can show as chosen
            for (QAbstractButton *radio : group->buttons())
                radio->setChecked(group->id(radio) == option);
            group->setExclusive(true);
        }
    }
    for (int i = 0; i < m_checks.size(); ++i) {
        m_checks.at(i)->setChecked(m_state.checked(i));
        m_checks.at(i)->setVisible(m_state.checkShown(i));
    }
    m_showing = false;
}

// An entry the user has not edited counts as accepted without touching the state, so callers may
// run this over every entry.
bool SelectionWindow::takeDate(int index) {
    QLineEdit *entry = m_dates.at(index);
    if (!entry->isModified())
        return true;
    const qint32 typed = Picture::parseDate(entry->text(), datePicture);
    // Cleared for good and bad dates alike, so the same text is not taken twice: Tab takes the
    // date on the key press, and the FocusOut that follows finds nothing modified.
    entry->setModified(false);
    if (typed < 0) {
        QApplication::beep();
        // Puts the state's last date back in place of the refused text, then selects it so that
        // typing replaces it.
        redisplay();
        entry->setFocus(Qt::OtherFocusReason);
        entry->selectAll();
        return false;
    }
    m_state.setDate(index, typed);
    redisplay();
    return true;
}

// Text typed in the entry is taken first, so the calendar starts from it; a refused date ends the
// action before the calendar opens.
void SelectionWindow::pickDate(int index) {
    perform([this, index]() -> QCoro::Task<> {
        if (!takeDate(index))
            co_return;
        const Long date = m_state.dateForCalendar(index, DateTime::today());
        redisplay();
        // The title travels in a global, so it is set again for each entry directly before the
        // calendar is called.
        globals().CalendarTitle = m_state.description().dates.at(index).calendarTitle;
        const Long picked = co_await DATESELECT(m_ctx, date);
        m_state.setDate(index, picked);
        redisplay();
        m_dates.at(index)->setFocus(Qt::OtherFocusReason);
        m_dates.at(index)->selectAll();
    });
}

// Does nothing while an action runs. Afterwards the focus goes to the entry bound to LowDate1; if
// no entry is bound to it the focus stays where it is, and if several are, the last one gets it.
void SelectionWindow::preset(DatePreset preset) {
    if (m_busy)
        return;
    m_state.applyPreset(preset, DateTime::today());
    redisplay();
    const auto &dates = m_state.description().dates;
    for (int i = 0; i < dates.size(); ++i)
        if (dates.at(i).date == &Globals::LowDate1)
            m_dates.at(i)->setFocus(Qt::OtherFocusReason);
}

void SelectionWindow::pick(int index) {
    perform([this, index]() -> QCoro::Task<> {
        const PickListKind list = m_state.description().picks.at(index).list;
        co_await callPicker(m_ctx, list);
        // The mark follows what the list holds after the picker returns: a count of 0 hides it,
        // anything else shows it.
        m_pickMarks.at(index)->setVisible(pickListUsed(list) != 0);
        redisplay();
    });
}

// Moves the focus to the control behind a refusal. A date index out of range gives null and a
// negative choice index is skipped, so in these cases, as for other kinds, the focus stays. For a
// group of options the first button gets it.
void SelectionWindow::focusRefused(const SelectionState::Refusal &refusal) {
    using Kind = SelectionState::Refusal::Kind;
    QWidget *target = nullptr;
    if (refusal.kind == Kind::Date)
        target = m_dates.value(refusal.index);
    else if (refusal.kind == Kind::Choice && refusal.index >= 0) {
        if (QComboBox *list = m_choiceLists.at(refusal.index))
            target = list;
        else if (const auto radios = m_choiceGroups.at(refusal.index)->buttons(); !radios.isEmpty())
            target = radios.first();
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

// An entry that still has the focus may hold text not yet taken, so all dates are taken before
// checkPrint() judges the state. The first bad date ends the action with the focus in its entry.
// The window stays busy until the description's print task is done, then shows the values it left.
void SelectionWindow::print() {
    perform([this]() -> QCoro::Task<> {
        for (int i = 0; i < m_dates.size(); ++i)
            if (!takeDate(i))
                co_return;
        const SelectionState::Refusal refusal = m_state.checkPrint();
        if (refusal.kind != SelectionState::Refusal::Kind::None) {
            focusRefused(refusal);
            co_return;
        }
        if (m_state.description().print)
            co_await m_state.description().print(m_ctx, m_state.own());
        redisplay();
    });
}

// The busy test comes first, so the state does not hear of a close that closeEvent() would refuse.
// Escape comes here as well; the title bar's close box goes straight to closeEvent() and does not
// call m_state.closeButton().
void SelectionWindow::closeButtonPressed() {
    if (m_busy)
        return;
    m_state.closeButton();
    close();
}

// A request made while another action runs is dropped, not queued.
void SelectionWindow::perform(std::function<QCoro::Task<>()> action) {
    if (m_busy)
        return;
    // A QCoro task starts running at once, so an action that never suspends is already finished,
    // with m_busy false again, when its task is stored here. The task it replaces has ended too,
    // as the busy test has shown.
    m_action.emplace(runAction(std::move(action)));
}

// The action is taken by value so that it lives in this coroutine's frame. The coroutine it starts
// reads its captures, such as the index, from that object even after a suspension; a reference
// would dangle by then.
QCoro::Task<> SelectionWindow::runAction(std::function<QCoro::Task<>()> action) {
    m_busy = true;
    co_await action();
    m_busy = false;
}

// The cast pointer is only compared with the list, not followed, so an object that is no date
// entry simply gives -1 and passes on.
bool SelectionWindow::eventFilter(QObject *watched, QEvent *event) {
    const int index = int(m_dates.indexOf(static_cast<QLineEdit *>(watched)));
    if (index >= 0) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
                pickDate(index);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                // A refused date keeps the focus in its entry.
                if (!takeDate(index))
                    return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_busy) {
            // Skipped while busy, when the focus leaves for the calendar, a picker or the report.
            // The result is not needed, as takeDate() itself brings the focus back after a bad
            // date.
            takeDate(index);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The event comes on gaining and on losing activation; only gaining counts. While busy nothing is
// done here, because the actions redisplay when they finish.
void SelectionWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_busy)
        redisplay();
}

void SelectionWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    redisplay();
}

void SelectionWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeButtonPressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectionWindow::closeEvent(QCloseEvent *event) {
    // A report or picker of this window still running keeps it open.
    if (m_busy) {
        event->ignore();
        return;
    }
    // Saved under the procedure name the constructor restores from, and only once the close is
    // certain.
    SaveWindowPosition(IniFile(), m_state.description().procedure, this);
    QWidget::closeEvent(event);
}

// The state is opened before the window is made, since the constructor already displays it, and it
// is deleted after the window that refers to it.
QCoro::Task<> runSelection(ThreadContext &ctx, const SelectionDescription &description) {
    ctx.setRequest(Request::None);
    ctx.setResponse(Response::None);
    SelectionState state(description);
    state.open();
    // The pointer turns null should the window be destroyed during the call, which makes the
    // delete below harmless.
    QPointer<SelectionWindow> window = new SelectionWindow(ctx, state);
    co_await callWindow(ctx, window);
    delete window;
    ctx.setResponse(Response::Cancelled);
}

} // namespace vtrgl
