// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/calendar.h"

#include "vtrgl/services/globals.h"
#include "vtrgl/ui/kit/systemthread.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>

namespace vtrgl {

namespace {

// Shows a month as a grid of day buttons, with rows to step by month and year, over a
// CalendarMonth that holds all the date state. Clicks and keys go to that object first;
// showMonth() then redraws the buttons and labels from it, and focusDay() puts the keyboard focus
// on its focused day. DATESELECT() owns both objects, waits until the window closes and reads the
// outcome from the CalendarMonth, so whatever ends the call must record its result there before
// closing.
const std::array<const char *, 12> monthNames = {
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "January"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "February"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "March"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "April"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "May"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "June"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "July"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "August"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "September"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "October"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "November"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "December"),
};

// Marked here for translation and looked up by tr() when shown; the context string has to match
// the class name or the lookup finds nothing. Column 0 is Sunday.
const std::array<const char *, CalendarMonth::Columns> dayHeadings = {
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "S"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "M"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "Tu"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "W"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "Th"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "F"),
    QT_TRANSLATE_NOOP("vtrgl::CalendarWindow", "Sa"),
};

} // namespace

// Keeps a reference to `month`, which must outlive the window. Qt::Dialog makes it a window of its
// own even with a parent.
CalendarWindow::CalendarWindow(CalendarMonth &month, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , m_month(month) {
    setObjectName(QStringLiteral("DATESELECT"));
    setWindowTitle(title);

    auto *grid = new QGridLayout(this);
    // A small dialog of fixed size: it is never resized, so its controls stay in proportion.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("00")) * 2 + 12;
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFixedWidth(cellWidth);
        // The filter sees a key press before the button does, which lets handleKey() take the
        // arrows.
        b->installEventFilter(this);
        return b;
    };

    int row = 0;
    for (int column = 0; column < CalendarMonth::Columns; ++column) {
        auto *heading = new QLabel(tr(dayHeadings[column]), this);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, row, column);
    }
    for (int cell = 0; cell < CalendarMonth::Cells; ++cell) {
        QPushButton *day = button(QString(), QStringLiteral("day%1").arg(cell));
        // Hidden cells keep their place, so a four-row month does not shrink the window.
        QSizePolicy policy = day->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        day->setSizePolicy(policy);
        // Captures the cell, not the day, because the same button stands for another day once the
        // month changes.
        connect(day, &QPushButton::clicked, this, [this, cell] { pick(cell); });
        // Row 0 holds the headings: cell 9 goes to row 0 + 1 + 9 / 7 = 2, column 9 % 7 = 2.
        grid->addWidget(day, row + 1 + cell / CalendarMonth::Columns,
                        cell % CalendarMonth::Columns);
        m_days.append(day);
    }
    row += 1 + CalendarMonth::Rows;

    // Adds one row and advances `row`, so the order of the calls is the order on screen. The label
    // comes back through the reference into the member that showMonth() writes to.
    auto navigation = [&](const QString &name, QLabel *&label, const QString &labelName,
                          void (CalendarMonth::*back)(), void (CalendarMonth::*forward)()) {
        QPushButton *backButton = button(tr("<<"), name + QStringLiteral("Back"));
        label = new QLabel(this);
        label->setObjectName(labelName);
        label->setAlignment(Qt::AlignCenter);
        QPushButton *forwardButton = button(tr(">>"), name + QStringLiteral("Forward"));
        connect(backButton, &QPushButton::clicked, this, [this, back] { navigate(back); });
        connect(forwardButton, &QPushButton::clicked, this, [this, forward] { navigate(forward); });
        grid->addWidget(backButton, row, 0);
        grid->addWidget(label, row, 1, 1, CalendarMonth::Columns - 2);
        grid->addWidget(forwardButton, row, CalendarMonth::Columns - 1);
        ++row;
    };
    navigation(QStringLiteral("month"), m_monthName, QStringLiteral("monthName"),
               &CalendarMonth::monthBack, &CalendarMonth::monthForward);
    navigation(QStringLiteral("year"), m_year, QStringLiteral("year"), &CalendarMonth::yearBack,
               &CalendarMonth::yearForward);

    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->installEventFilter(this);
    // Closing the window by its frame does not pass here, so the CalendarMonth is then not told of
    // a cancel.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_month.cancel();
        close();
    });
    grid->addWidget(cancel, row, 2, 1, 3);

    // Must come last: it needs all day buttons and both labels.
    showMonth();
}

// A key the filter let through can arrive here from the button and be tried again; that is
// harmless, as handleKey() changes nothing when it returns false.
void CalendarWindow::keyPressEvent(QKeyEvent *event) {
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool CalendarWindow::eventFilter(QObject *watched, QEvent *event) {
    // Buttons use the arrows to move between themselves; here they move by days.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool CalendarWindow::handleKey(const QKeyEvent *event) {
    // The keypad modifier is masked out, so Enter and the arrows on the keypad count as plain
    // keys.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plain = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        if (plain || ctrl)
            navigate(ctrl ? &CalendarMonth::yearBack : &CalendarMonth::monthBack);
        return plain || ctrl;
    case Qt::Key_PageDown:
        if (plain || ctrl)
            navigate(ctrl ? &CalendarMonth::yearForward : &CalendarMonth::monthForward);
        return plain || ctrl;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!plain)
            return false;
        const int key = event->key();
        // Up and Down move by a week: from the 17th, Up asks for -7, the 10th.
        moveFocus(key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : key == Qt::Key_Up ? -7 : 7);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            return false;
        // Enter presses whichever button has the focus, so it also works on Cancel and the arrows;
        // without a visible one it picks the focused day.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget());
            focused && focused->isVisible())
            focused->click();
        else
            pick(m_month.cellOf(m_month.focusedDay()));
        return true;
    case Qt::Key_Escape:
        if (!plain)
            return false;
        // Goes through the button so that Escape and Cancel take the same path.
        if (auto *cancel = findChild<QPushButton *>(QStringLiteral("cancel")))
            cancel->click();
        return true;
    default:
        return false;
    }
}

void CalendarWindow::navigate(void (CalendarMonth::*step)()) {
    (m_month.*step)();
    showMonth();
}

void CalendarWindow::moveFocus(int days) {
    // Tab or a click may have moved the focus to another day since the last arrow.
    const int cell = m_days.indexOf(qobject_cast<QPushButton *>(focusWidget()));
    // With the focus on another button, such as Cancel, the cell is -1 and the move starts from
    // the day the CalendarMonth remembers.
    if (cell >= 0)
        m_month.setFocusedDay(m_month.dayAt(cell));
    m_month.moveFocus(days);
    focusDay();
}

void CalendarWindow::showMonth() {
    for (int cell = 0; cell < CalendarMonth::Cells; ++cell) {
        QPushButton *button = m_days[cell];
        const int day = m_month.dayAt(cell);
        button->setText(day ? QString::number(day) : QString());
        button->setVisible(day != 0);
        QFont font = button->font();
        // Set for each cell, since a button may still be bold from the month shown before. The
        // test for 0 keeps blank cells plain.
        font.setBold(day != 0 && day == m_month.currentDay());
        button->setFont(font);
    }
    // month() counts from 1 and the array from 0: March is 3, at index 2.
    m_monthName->setText(tr(monthNames[m_month.month() - 1]));
    m_year->setText(QString::number(m_month.year()));
    // Comes after the loop, because hiding the focused button moves the focus elsewhere. It also
    // means that a click on a navigation button hands the focus back to a day.
    focusDay();
}

void CalendarWindow::focusDay() {
    m_days[m_month.cellOf(m_month.focusedDay())]->setFocus(Qt::OtherFocusReason);
}

// A cell outside the month has day 0 and is ignored, leaving the window open.
void CalendarWindow::pick(int cell) {
    const int day = m_month.dayAt(cell);
    if (day == 0)
        return;
    m_month.pick(day);
    close();
}

QCoro::Task<Long> DATESELECT(ThreadContext &ctx, Long date) {
    CalendarMonth month(date);
    // The QPointer turns null if the window is destroyed during the wait, and the delete below
    // then does nothing.
    QPointer<CalendarWindow> window = new CalendarWindow(month, globals().CalendarTitle);
    co_await callWindow(ctx, window);
    delete window;
    // Cancel and closing by the frame both give 2; only result() tells them apart.
    ctx.GlobalResponse = month.outcome() == CalendarMonth::Outcome::Picked ? 1 : 2;
    co_return month.result();
}

} // namespace vtrgl
