// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives the program as a user does: its own start-up, its real message boxes, its menus.

#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

namespace vtrptd::test {

using namespace vtrgl;
using namespace vtrgl::test;

// Answers the real message boxes of the program as a user would: a timer looks for the modal
// box, notes its caption and text and clicks the button `choose` names for it.
class BoxWatcher {
public:
    using Choice = std::function<QMessageBox::StandardButton(const QString &caption)>;
    explicit BoxWatcher(Choice choose)
        : m_choose(std::move(choose)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }
    QStringList captions;
    QStringList texts;

private:
    void look() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        captions.append(box->windowTitle());
        texts.append(box->text());
        QAbstractButton *button = box->button(m_choose(box->windowTitle()));
        if (!button)
            button = box->defaultButton();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    Choice m_choose;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};

inline QMainWindow *frame() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w); main && main->isVisible())
            return main;
    return nullptr;
}

// Runs `steps` once the frame is shown, then closes the frame whatever happened, so that the
// program's run comes back.
inline void whenFrameShown(std::function<void(QMainWindow *)> steps) {
    QTimer::singleShot(0, [steps] {
        const auto closeAll = qScopeGuard([] {
            if (QMainWindow *main = frame())
                main->close();
        });
        QMainWindow *main = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (main = frame()) != nullptr; }));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        steps(main);
    });
}

namespace detail {

inline QAction *menuAction(const QList<QAction *> &actions, const QString &text) {
    for (QAction *a : actions)
        if (a->text() == text)
            return a;
    return nullptr;
}

// Clicks `action` in `menu` once the menu shows.
inline bool clickInMenu(QMenu *menu, QAction *action) {
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

// Clicks through `path` (menu bar entry, submenus, item) as a user does. A menu that has only
// just popped up on a busy machine can let a click pass: the user clicks again.
inline bool choosePath(QMainWindow *main, const QStringList &path) {
    QMenuBar *bar = main->menuBar();
    QList<QAction *> steps;
    QAction *step = menuAction(bar->actions(), path.first());
    for (qsizetype i = 1; step && i < path.size(); ++i) {
        steps.append(step);
        step = step->menu() ? menuAction(step->menu()->actions(), path.at(i)) : nullptr;
    }
    if (!step || !step->isEnabled())
        return false;
    QSignalSpy triggered(step, &QAction::triggered);
    for (int attempt = 0; attempt < 3 && triggered.isEmpty(); ++attempt) {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(steps.first()).center());
        bool clicked = true;
        for (qsizetype i = 0; clicked && i < steps.size(); ++i)
            clicked =
                clickInMenu(steps.at(i)->menu(), i + 1 < steps.size() ? steps.at(i + 1) : step);
        if (clicked)
            static_cast<void>(QTest::qWaitFor([&] { return !triggered.isEmpty(); }, 5000));
    }
    return !triggered.isEmpty();
}

} // namespace detail

// Clicks a menu of the frame's menu bar, then one of its items.
inline bool chooseMenu(QMainWindow *main, const QString &menuText, const QString &itemText) {
    return detail::choosePath(main, {menuText, itemText});
}

// Clicks a menu of the frame's menu bar, one of its submenus, then one of the submenu's items.
inline bool chooseMenu(QMainWindow *main, const QString &menuText, const QString &submenuText,
                       const QString &itemText) {
    return detail::choosePath(main, {menuText, submenuText, itemText});
}

// A company-defaults record, so that a start is not a first run.
inline void seedDefaults(TempData &data) {
    auto &def = openedFile<Defaults>(data.context());
    def.clear();
    def.rec().CompanyNum = 1;
    def.add();
}

inline QWidget *topLevel(const QString &title) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

inline QStringList startArguments(const QString &folder) {
    return {QStringLiteral("vtrptd"), QStringLiteral("--data"), folder};
}

} // namespace vtrptd::test
