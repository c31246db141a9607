// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/selection.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtrgl {

// The selection window of a report, built from its description (vtrgl/report/selection.h).
// Its controls show the globals they are bound to again whenever it gains the focus or is
// resized, so another window's changes show. F2 in a date entry opens the calendar.
class VTRGL_EXPORT SelectionWindow : public QWidget {
    Q_OBJECT
public:
    SelectionWindow(ThreadContext &ctx, SelectionState &state);
    ~SelectionWindow() override;

    QLineEdit *dateEntry(int index) const { return m_dates.value(index); }
    QPushButton *presetButton(DatePreset preset) const;
    QPushButton *pickButton(int index) const { return m_pickButtons.value(index); }
    QLabel *pickMark(int index) const { return m_pickMarks.value(index); }
    QButtonGroup *choiceGroup(int index) const { return m_choiceGroups.value(index); }
    QComboBox *choiceList(int index) const { return m_choiceLists.value(index); }
    QCheckBox *checkBox(int index) const { return m_checks.value(index); }
    QPushButton *printButton() const { return m_print; }
    QPushButton *closeButton() const { return m_close; }
    bool isPrinting() const { return m_busy; }

    // Shows every control from its global or own value.
    void redisplay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    // A typed date: false, after a beep and the date shown again, when it is no date.
    bool takeDate(int index);
    void pickDate(int index);
    void preset(DatePreset preset);
    void pick(int index);
    void print();
    void closeButtonPressed();
    void perform(std::function<QCoro::Task<>()> action);
    QCoro::Task<> runAction(std::function<QCoro::Task<>()> action);
    void focusRefused(const SelectionState::Refusal &refusal);

    ThreadContext &m_ctx;
    SelectionState &m_state;
    QList<QLineEdit *> m_dates;
    QList<QPushButton *> m_presets;
    QList<QPushButton *> m_pickButtons;
    QList<QLabel *> m_pickMarks;
    QList<QButtonGroup *> m_choiceGroups; // null for a drop-down
    QList<QComboBox *> m_choiceLists;     // null for a group of options
    QList<QCheckBox *> m_checks;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    std::optional<QCoro::Task<>> m_action;
    bool m_busy = false;
    bool m_showing = false; // controls are being set from the globals
};

// The selection window on the caller's thread, from its opening (the request pair taken, the
// defaults, the lists emptied on open) to its closing; GlobalResponse is then 2.
VTRGL_EXPORT QCoro::Task<> runSelection(ThreadContext &ctx,
                                        const SelectionDescription &description);

} // namespace vtrgl
