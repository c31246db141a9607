// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listcontroller.h"
#include "vtrgl/framework/listdescription.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;

class QPushButton;
class QScrollBar;
class QTabBar;
class QTableView;

namespace vtrgl {

// The window of a list: sort tabs, the page, a thumb, buttons and check boxes bound to a
// ListController. It never calls a form itself: buttons, keys and the menu post actions that
// runList() carries out.
class VTRGL_EXPORT ListWindow : public QWidget {
    Q_OBJECT
public:
    // Extra + i presses the description's buttons[i].
    enum class Action { Insert, Change, Delete, Select, Close, CloseBox, Extra };

    ListWindow(ThreadContext &ctx, RecordFile &file, const ListDescription &description,
               bool selectMode);
    ~ListWindow() override;

    // The running list with that single-instance name, if any.
    static ListWindow *running(const QString &singleInstance);
    // Restores the window if it is minimized and makes it the active window.
    void bringToFront();

    ListController &controller() { return m_controller; }
    QTableView *list() const { return m_list; }
    QTabBar *tabs() const { return m_tabs; }
    QScrollBar *thumb() const { return m_thumb; }
    QPushButton *button(ListDescription::Button button) const;
    // The description's buttons[index].
    QPushButton *extraButton(int index) const { return m_extraButtons.value(index); }
    QCheckBox *checkBox(int index) const { return m_checkBoxes.value(index); }
    QMenu *contextMenu() const { return m_menu; }
    QLabel *detail(int index) const { return m_details.value(index); }
    // The value of the description's totals[index], and the texts to show in them.
    QLabel *total(int index) const { return m_totals.value(index); }
    void showTotals(const QStringList &texts);

    // The first display, once the window is shown.
    void firstDisplay();
    // Reads the page again when forced or when the sort order or a filter changed.
    void refresh(bool force = false);
    void sync(); // shows the controller's state

    bool hasAction() const { return !m_actions.isEmpty(); }
    Action takeAction() { return m_actions.takeFirst(); }
    // While a form runs the list takes no input; a close asked meanwhile happens once the form
    // is done.
    void setBusy(bool busy);
    void closeForGood();

Q_SIGNALS:
    void actionPosted();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void post(Action action);
    void updateTabs();
    int visibleRows() const;
    bool handleKey(QKeyEvent *event);
    bool handleMouse(QMouseEvent *event);
    void showMenu(const QPoint &globalPos);
    void thumbAction(int action);
    void after(); // after a controller step: show it, close on a read error

    ListController m_controller;
    const ListDescription &m_description;
    bool m_selectMode;
    QTabBar *m_tabs = nullptr;
    QTableView *m_list = nullptr;
    QScrollBar *m_thumb = nullptr;
    QList<QPushButton *> m_buttons; // by ListDescription::Button
    QList<QPushButton *> m_extraButtons;
    QList<QCheckBox *> m_checkBoxes;
    QList<QLabel *> m_details; // the values of the description's details
    QList<QLabel *> m_totals;
    QPointer<QMenu> m_menu;
    QList<Action> m_actions;
    bool m_displayed = false;
    bool m_busy = false;
    bool m_closeAsked = false; // while busy
    bool m_closing = false;
    bool m_syncing = false;
    bool m_active = false;
};

// The list procedure: the request protocol, the transient window, the file's use, the window
// with its position, the form calls and the closing steps. GlobalRequest 4 on entry asks for
// select mode; GlobalResponse is 1 when a record was chosen (it is in the file's buffer).
// The description must outlive the call (a static or a local of the calling coroutine).
VTRGL_EXPORT QCoro::Task<> runList(ThreadContext &ctx, const ListDescription &description);

} // namespace vtrgl
