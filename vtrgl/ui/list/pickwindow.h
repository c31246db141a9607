// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/picklist.h"

#include <QAbstractTableModel>
#include <QBasicTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vtrgl {

// The rows of a pick list; a marked row is checked in its first column.
class VTRGL_EXPORT PickListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PickListModel(PickList &list, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The queue changed under the model.
    void reload();

private:
    PickList &m_list;
};

// The window of a pick list: the list tab (progress, rows, locator, OK and Cancel) and the
// instructions tab. It loads on a timer from its first showing, follows the shared queue
// while it is open and closes on OK or Cancel.
class VTRGL_EXPORT PickListWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int tickMilliseconds = 10;

    explicit PickListWindow(PickList &list, QWidget *parent = nullptr);
    ~PickListWindow() override;

    PickList &pickList() const { return m_list; }
    QTabWidget *tabs() const { return m_tabs; }
    QTableView *view() const { return m_view; }
    QProgressBar *progress() const { return m_progress; }
    QLineEdit *locator() const { return m_locator; }
    QLabel *hint() const { return m_hint; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildListPage();
    QWidget *buildInstructionsPage();
    bool handleKey(QKeyEvent *event);
    void locatorAccepted();
    void sync();

    PickList &m_list;
    PickListModel m_model;
    int m_shownRows; // the rows the view was last told of
    QBasicTimer m_timer;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_view = nullptr;
    QProgressBar *m_progress = nullptr;
    QLineEdit *m_locator = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The pick-list procedure on the caller's thread: no request, GlobalResponse 1 after OK and 2
// otherwise; the description must outlive the call.
VTRGL_EXPORT QCoro::Task<> runPickList(ThreadContext &ctx, const PickListDescription &description);

} // namespace vtrgl
