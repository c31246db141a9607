// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/toolwindow.h"

#include "vtrptd/tr.h"

#include "vtrgl/ui/kit/windowplacement.h"

#include <QApplication>
#include <QFrame>
#include <QMainWindow>
#include <QMoveEvent>
#include <QStyle>
#include <QToolButton>

namespace vtrptd {

namespace {

// One button of the strip. The constructor turns each row into a QToolButton whose click posts the
// row's event to the frame, and layOut() finds the row again by index.
struct Button {
    const char *text;
    QStyle::StandardPixmap icon;
    const char *tip;
    ToolEvent event;
    int offset; // along the strip, in dialog units
};

// The order of the rows matters: the constructor appends the buttons to m_buttons in this order,
// and layOut() pairs button i with row i. A new row needs its own value in ToolEvent, which the
// frame has to handle.
const Button toolButtons[] = {
    {QT_TRANSLATE_NOOP("vtrptd", "Quotes"), QStyle::SP_FileDialogDetailedView,
     QT_TRANSLATE_NOOP("vtrptd", "Quotes:\nView / Change existing quotes, Add new\nquotes, "
                                 "convert quotes to invoices."),
     QuotesEvent, 5},
    {QT_TRANSLATE_NOOP("vtrptd", "Invoices"), QStyle::SP_FileIcon,
     QT_TRANSLATE_NOOP("vtrptd", "Invoices:\nView / Change existing invoices, add new\ninvoices, "
                                 "convert invoices back to quotes"),
     InvoicesEvent, 23},
    {QT_TRANSLATE_NOOP("vtrptd", "Customers"), QStyle::SP_DirHomeIcon,
     QT_TRANSLATE_NOOP("vtrptd", "Customers:\nView / Change existing customers, add "
                                 "new\ncustomers, delete customers."),
     CustomersEvent, 41},
    {QT_TRANSLATE_NOOP("vtrptd", "Products / Inventory"), QStyle::SP_DriveHDIcon,
     QT_TRANSLATE_NOOP("vtrptd", "Products / Inventory:\nView / Change products, add "
                                 "new\nproducts, delete products."),
     InventoryEvent, 59},
    {QT_TRANSLATE_NOOP("vtrptd", "Accounts Receivable"), QStyle::SP_DialogSaveButton,
     QT_TRANSLATE_NOOP("vtrptd", "Accounts Receivable:\nView customer balances, post "
                                 "additional\ncharges, post payments."),
     ReceivablesEvent, 77},
    {QT_TRANSLATE_NOOP("vtrptd", "Schedule"), QStyle::SP_FileDialogInfoView,
     QT_TRANSLATE_NOOP("vtrptd", "Schedule:\nView / Change scheduled items for\ncustomers, "
                                 "products, and vendors."),
     ScheduleEvent, 95},
    {QT_TRANSLATE_NOOP("vtrptd", "Defaults"), QStyle::SP_ComputerIcon,
     QT_TRANSLATE_NOOP("vtrptd", "Defaults:\nChange program wide defaults, options, and\ncustom "
                                 "messages."),
     DefaultsEvent, 131},
};

constexpr int stripLength = 154; // dialog units
constexpr int buttonSize = 18;
constexpr int lineOffsets[] = {2, 152};
// Exclusive: a window at 9 units docks, one at 10 keeps floating.
constexpr int dockDistance = 10;

} // namespace

// There is no lower bound, so a window pushed past the edge counts as near it. (4, 4) gives the
// top, (4, 50) and (-200, 50) the left, (50, 50) nothing. The right and bottom edges are not
// tested here.
std::optional<Qt::DockWidgetArea> dockForMove(int x, int y) {
    if (y < dockDistance)
        return Qt::TopDockWidgetArea;
    if (x < dockDistance)
        return Qt::LeftDockWidgetArea;
    return std::nullopt;
}

ToolBarWindow::ToolBarWindow(QWidget *frame)
    : QDockWidget(Tr::tr("Tools"), frame)
    , m_frame(frame)
    , m_strip(new QWidget(this)) {
    // QMainWindow::saveState() and restoreState() know a dock window by its object name, so it
    // stays fixed and untranslated.
    setObjectName(QStringLiteral("ToolBarWindow"));
    for (const Button &b : toolButtons) {
        auto *button = new QToolButton(m_strip);
        button->setText(Tr::tr(b.text));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(Tr::tr(b.tip));
        button->setAutoRaise(true);
        // Copied to an int so that the lambda holds the number itself and no reference to the
        // loop's row.
        const int event = b.event;
        connect(button, &QToolButton::clicked, this, [this, event] {
            // Posted, not sent: the click is finished before the frame acts on it, and the event
            // queue owns and deletes the event. The numbers lie above QEvent::User (1000), clear
            // of Qt's own events.
            QCoreApplication::postEvent(m_frame, new QEvent(QEvent::Type(event)));
        });
        m_buttons.append(button);
    }
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(m_strip);
        line->setObjectName(QStringLiteral("end%1").arg(i));
    }
    setWidget(m_strip);
    // While the window floats its shape decides, in resizeEvent(); once docked, the side it docked
    // on does.
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        if (isFloating())
            return;
        layOut(area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Vertical
                                                                                 : Qt::Horizontal);
    });
    // Floating or docking keeps the orientation at first, but the strip's minimum size depends on
    // isFloating() and has to be set anew.
    connect(this, &QDockWidget::topLevelChanged, this, [this] { layOut(m_orientation); });
    // The strip has no QLayout, so its children have no useful geometry until this first call.
    layOut(Qt::Horizontal);
}

// Places the children by hand and sets the strip's minimum size. It runs again after each change
// of orientation or of floating state, and keeps the orientation for topLevelChanged.
void ToolBarWindow::layOut(Qt::Orientation orientation) {
    m_orientation = orientation;
    const QFontMetrics fm(font());
    const auto units = [&fm](int along, int across) {
        return vtrgl::dialogUnitsToPixels(QSize(along, across), fm);
    };
    const bool horizontal = orientation == Qt::Horizontal;
    const auto place = [&](QWidget *w, int offset, QSize size) {
        const QSize at = units(offset, 0);
        w->setGeometry(horizontal ? QRect(QPoint(at.width(), 0), size)
                                  : QRect(QPoint(0, at.width()), size.transposed()));
    };
    const QSize button = units(buttonSize, buttonSize);
    // Dialog units differ in width and height with the font, so 18 by 18 units is seldom square in
    // pixels. The larger side is taken for both: 32 by 36 pixels becomes 36 by 36.
    const QSize square(qMax(button.width(), button.height()),
                       qMax(button.width(), button.height()));
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        // The icon takes three quarters of the button: 27 pixels of 36.
        m_buttons.at(i)->setIconSize(square * 3 / 4);
        // The text set in the constructor does not show; the tool tip tells the user what the
        // button is for.
        m_buttons.at(i)->setToolButtonStyle(Qt::ToolButtonIconOnly);
        place(m_buttons.at(i), toolButtons[i].offset * square.width() / buttonSize, square);
    }
    // Finds just the two end lines, since a QToolButton is no QFrame. Another QFrame, or a QLabel,
    // put directly on the strip would be taken for a line here.
    const QList<QFrame *> lines = m_strip->findChildren<QFrame *>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < lines.size() && i < 2; ++i) {
        // A line stands across the strip, so its shape turns with the orientation.
        lines.at(i)->setFrameShape(horizontal ? QFrame::VLine : QFrame::HLine);
        place(lines.at(i), lineOffsets[i] * square.width() / buttonSize, QSize(2, square.height()));
    }
    const QSize length(stripLength * square.width() / buttonSize, square.height());
    // Floating, the user shapes the window: taller than wide stands it upright.
    m_strip->setMinimumSize(isFloating() ? square : horizontal ? length : length.transposed());
}

void ToolBarWindow::moveEvent(QMoveEvent *event) {
    QDockWidget::moveEvent(event);
    auto *main = qobject_cast<QMainWindow *>(m_frame);
    // Only a move the desktop made (the user's, by keyboard or window manager) counts: Qt docks
    // a window dragged by the mouse itself, and places it as it floats and docks.
    if (!isFloating() || !event->spontaneous() || !main ||
        QApplication::mouseButtons() != Qt::NoButton)
        return;
    // Dialog units from the frame's client area.
    const QPoint at = event->pos() - main->mapToGlobal(main->centralWidget()->pos());
    // Measuring 100 units at once keeps the fraction that a single unit would lose to rounding. If
    // 100 units are 175 pixels wide, 17 pixels give 9 units and dock, 18 give 10 and do not. The
    // lower limit of 1 prevents a division by zero.
    const QFontMetrics fm(font());
    const QSize unit = vtrgl::dialogUnitsToPixels(QSize(100, 100), fm);
    const auto area =
        dockForMove(at.x() * 100 / qMax(1, unit.width()), at.y() * 100 / qMax(1, unit.height()));
    if (!area)
        return;
    // Floating ends first; addDockWidget() then puts the window in the area found, and
    // dockLocationChanged lays the strip out for that side.
    setFloating(false);
    main->addDockWidget(*area, this);
}

void ToolBarWindow::resizeEvent(QResizeEvent *event) {
    QDockWidget::resizeEvent(event);
    // A floating window as tall as it is wide counts as horizontal.
    if (isFloating())
        layOut(height() > width() ? Qt::Vertical : Qt::Horizontal);
}

} // namespace vtrptd
