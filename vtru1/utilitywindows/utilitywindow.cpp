// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/utilitywindows/utilitywindow.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/workspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace vtru1 {

using namespace vtrgl;

namespace {
// Builds the common utility window from rows and buttons and controls when it may close. Callers
// add widgets, call open and, where they need an answer, wait for the closed signal; around long
// work they switch the running state, which governs the busy cursor, the buttons and closeEvent
// together. OthersServed is called inside such work to let the event loop run at intervals.
constexpr std::chrono::milliseconds tick{20};
}

UtilityWindow::UtilityWindow(const QString &title, const QString &section)
    : QWidget(nullptr, Qt::Window)
    , m_section(section)
    , m_fields(new QFormLayout)
    , m_buttons(new QHBoxLayout) {
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addLayout(m_buttons);
    // Added before any button, so the stretch takes the spare room and the buttons gather at the
    // end of the row.
    m_buttons->addStretch();
}

// Override cursors are stacked for the whole application, so a window destroyed during a run has
// to take its own off.
UtilityWindow::~UtilityWindow() {
    if (m_running)
        QApplication::restoreOverrideCursor();
}

void UtilityWindow::addText(const QString &text) {
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    m_fields->addRow(label);
}

QLineEdit *UtilityWindow::addField(const QString &label, int characters) {
    auto *field = new QLineEdit(this);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    // Capped at 60: a request for 75 characters gets a minimum of 60 average widths.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * qMin(characters, 60));
    if (label.isEmpty())
        m_fields->addRow(field);
    else
        m_fields->addRow(label, field);
    return field;
}

QProgressBar *UtilityWindow::addProgress() {
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 100);
    bar->setValue(0);
    m_fields->addRow(bar);
    return bar;
}

QPushButton *UtilityWindow::addButton(const QString &text) {
    auto *button = new QPushButton(text, this);
    m_buttons->addWidget(button);
    return button;
}

// The widget becomes a child of this window and is deleted with it, so callers pass a heap object
// and do not delete it.
void UtilityWindow::addRow(QWidget *widget) {
    widget->setParent(this);
    m_fields->addRow(widget);
}

void UtilityWindow::addToButtons(QWidget *widget) {
    widget->setParent(this);
    m_buttons->addWidget(widget);
}

void UtilityWindow::open(ThreadContext &ctx) {
    if (!m_section.isEmpty())
        RestoreWindowPosition(IniFile(), m_section, this);
    if (SystemThread *thread = SystemThread::of(ctx))
        thread->addWindow(this);
    else
        placeInWorkspace(this);
    show();
    activate(this);
}

void UtilityWindow::setRunning(bool running) {
    // A repeated call would push a second busy cursor with just one restore to match it.
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    // Ending a run enables every push button in the window, even one that was disabled before the
    // run.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setEnabled(!running);
}

void UtilityWindow::closeEvent(QCloseEvent *event) {
    // A run cannot be interrupted: it ends by itself.
    if (m_running) {
        event->ignore();
        return;
    }
    // Saves at the first accepted close, and only if the window is still on screen then.
    if (!m_saved && !m_section.isEmpty() && isVisible())
        SaveWindowPosition(IniFile(), m_section, this);
    m_saved = true;
    QWidget::closeEvent(event);
    // Sent on each accepted close, including one made by code after a run, when the waiting
    // coroutine has already moved on.
    Q_EMIT closed();
}

void UtilityWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through closeEvent, so Esc is refused during a run as well.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> OthersServed::turn() {
    // After 12 ms of work this returns at once; after 25 ms the event loop gets its turn.
    if (m_since.elapsed() < tick.count())
        co_return;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Restarted after the pause, so time spent on other events does not count as work.
    m_since.restart();
}

} // namespace vtru1
