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

// Clicks a menu of the frame's menu bar, then one of its items.
inline bool chooseMenu(QMainWindow *main, const QString &menuText, const QString &itemText) {
    QMenuBar *bar = main->menuBar();
    for (QAction *top : bar->actions()) {
        if (top->text() != menuText)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu *menu = top->menu();
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        for (QAction *item : menu->actions()) {
            if (item->text() == itemText) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return true;
            }
        }
    }
    return false;
}

// Clicks a menu of the frame's menu bar, one of its submenus, then one of the submenu's items.
inline bool chooseMenu(QMainWindow *main, const QString &menuText, const QString &submenuText,
                       const QString &itemText) {
    QMenuBar *bar = main->menuBar();
    for (QAction *top : bar->actions()) {
        if (top->text() != menuText)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu *menu = top->menu();
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        for (QAction *sub : menu->actions()) {
            if (sub->text() != submenuText || !sub->menu())
                continue;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub).center());
            QMenu *submenu = sub->menu();
            if (!QTest::qWaitFor([submenu] { return submenu->isVisible(); }))
                return false;
            for (QAction *item : submenu->actions()) {
                if (item->text() == itemText) {
                    QTest::mouseClick(submenu, Qt::LeftButton, {},
                                      submenu->actionGeometry(item).center());
                    return true;
                }
            }
        }
    }
    return false;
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
