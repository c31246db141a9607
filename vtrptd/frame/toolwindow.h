// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDockWidget>
#include <QEvent>
#include <optional>

class QToolButton;

namespace vtrptd {

// The events the tool window posts to the frame, each standing for a menu choice.
enum ToolEvent : int {
    QuotesEvent = 1025,
    InvoicesEvent = 1026,
    CustomersEvent = 1027,
    InventoryEvent = 1028,
    ReceivablesEvent = 1029,
    ScheduleEvent = 1031,
    DefaultsEvent = 1032,
};

// Where a floating tool window docks when it is moved to (x, y), in dialog units from the
// frame's top left: the top edge wins in the corner; nothing when it is 10 units or more away.
std::optional<Qt::DockWidgetArea> dockForMove(int x, int y);

// The dockable strip "Tools" of seven buttons; each button posts its event to the frame.
// Docked left or right, or floating taller than wide, it stands vertical; else horizontal.
class ToolBarWindow : public QDockWidget {
    Q_OBJECT
public:
    explicit ToolBarWindow(QWidget *frame);
    Qt::Orientation orientation() const { return m_orientation; }
    QList<QToolButton *> buttons() const { return m_buttons; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut(Qt::Orientation orientation);

    QWidget *m_frame;
    QWidget *m_strip;
    QList<QToolButton *> m_buttons;
    Qt::Orientation m_orientation = Qt::Horizontal;
};

} // namespace vtrptd
