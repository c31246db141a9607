// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

#include <QElapsedTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vtru1 {

// The window every utility of the library shows: texts and read-only fields in a column, a
// progress bar, buttons in a row. While a run is under way its close box is refused and the
// busy cursor shows; with an INI section its position is kept there.
class UtilityWindow : public QWidget {
    Q_OBJECT
public:
    UtilityWindow(const QString &title, const QString &section = {});
    ~UtilityWindow() override;

    void addText(const QString &text);
    QLineEdit *addField(const QString &label, int characters);
    QProgressBar *addProgress();
    QPushButton *addButton(const QString &text);
    void addRow(QWidget *widget);
    void addToButtons(QWidget *widget);

    // Shows the window as one of ctx's thread, without waiting for it.
    void open(vtrgl::ThreadContext &ctx);
    void setRunning(bool running);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // Esc closes, as its close box does

private:
    QString m_section;
    QFormLayout *m_fields;
    QHBoxLayout *m_buttons;
    bool m_running = false;
    bool m_saved = false;
};

// Lets the other threads' windows work: gives the event loop a turn once the work since the
// last turn took longer than a tick.
class OthersServed {
public:
    OthersServed() { m_since.start(); }
    QCoro::Task<> turn();

private:
    QElapsedTimer m_since;
};

} // namespace vtru1
