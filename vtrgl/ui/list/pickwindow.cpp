// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/list/pickwindow.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/windowsizes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimerEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// The characters that, typed on the list, start the locator.
bool startsLocator(const QString &text) {
    // Plain ASCII letters and digits only: an accented letter, a space or punctuation gives false.
    static const QString characters =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz"_s;
    // The size test must come first, since at(0) needs a character. Keys such as Shift or F5 carry
    // empty text and give false.
    return text.size() == 1 && characters.contains(text.at(0));
}

} // namespace

// The model copies no rows; it keeps a reference and reads the list at each request, so the list
// must outlive it.
PickListModel::PickListModel(PickList &list, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list) {}

// A valid parent has no rows: cells of a table have no children.
int PickListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_list.rows().size();
}

int PickListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_list.description().columns.size());
}

QVariant PickListModel::data(const QModelIndex &index, int role) const {
    // The queue is read live, so an index made before it shrank can point past its end; such an
    // index gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.row() >= m_list.rows().size())
        return {};
    if (role == Qt::DisplayRole)
        return m_list.rows().texts(index.row()).value(index.column());
    // The check box only shows the mark. The model adds no checkable flag, so marks change through
    // PickList::pick() and not through the view's own editing.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_list.rows().marked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto &columns = m_list.description().columns;
    // Other roles, the vertical header and sections outside the columns get Qt's default, so at()
    // is reached only with a valid section.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns.at(section).title;
}

// The rows have already changed when this is called, too late to announce single insertions or
// removals, so the whole model is reset. A reset drops the view's current row and selection;
// sync() has to follow.
void PickListModel::reload() {
    beginResetModel();
    endResetModel();
}

// m_shownRows starts at the present row count, so rows already in the queue cause no reload by
// themselves at the first tick. The pages are built before the closing sync(), which uses their
// widgets.
PickListWindow::PickListWindow(PickList &list, QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , m_list(list)
    , m_model(list)
    , m_shownRows(list.rows().size()) {
    const PickListDescription &d = list.description();
    setObjectName(d.procedure);
    setWindowTitle(d.title);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildListPage(), d.listTab);
    m_tabs->addTab(buildInstructionsPage(), Tr::tr("&Instructions"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // The title can widen the minimum but not raise it: a minimum of 300 by 200 pixels with a
    // title 340 wide becomes 340 by 200.
    setMinimumSize(dialogUnitsToPixels(d.minimumSize, fontMetrics())
                       .expandedTo(QSize(windowTitleWidth(this), 0)));
    resize(minimumSize().expandedTo(sizeHint()));
    // Comes after resize(), so that the default size cannot replace a restored one.
    RestoreWindowPosition(IniFile(), d.procedure, this);
    sync();
}

PickListWindow::~PickListWindow() = default;

QWidget *PickListWindow::buildListPage() {
    const PickListDescription &d = m_list.description();
    auto *page = new QWidget;
    m_progress = new QProgressBar(page);
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);

    m_view = new QTableView(page);
    m_view->setModel(&m_model);
    // The marks are the list's selection; the view's own only shows the highlighted row.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then moves the focus on to the next widget instead of the next cell.
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsClickable(false);
    setColumnWidths(m_view, d.columns);
    // The table gets the keys but its viewport gets the mouse, so eventFilter() has to watch both.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    m_locator = new QLineEdit(page);
    m_locator->setMaxLength(PickList::locatorLength);
    m_locator->installEventFilter(this);
    // editingFinished comes on Enter and also when the field loses focus, so leaving with Tab
    // accepts the text too.
    connect(m_locator, &QLineEdit::editingFinished, this, &PickListWindow::locatorAccepted);
    m_hint = new QLabel(Tr::tr("(Press TAB to select)"), page);
    m_hint->setVisible(false);

    m_ok = new QPushButton(Tr::tr("&Ok"), page);
    m_cancel = new QPushButton(d.cancelText, page);
    m_ok->setDefault(true);
    // The answer is recorded in the list before close(), because runPickList() reads it there
    // after the window has ended. Closing by the title bar records nothing here.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_list.ok();
        close();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_list.cancel();
        close();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_locator);
    bottom->addWidget(m_hint);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_progress);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);
    return page;
}

QWidget *PickListWindow::buildInstructionsPage() {
    const PickListDescription &d = m_list.description();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    const auto add = [&](const QString &heading, const QString &text) {
        auto *title = new QLabel(heading, page);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto *body = new QLabel(text, page);
        body->setWordWrap(true);
        layout->addWidget(title);
        layout->addWidget(body);
    };
    add(Tr::tr("Select 1 item:"),
        Tr::tr("Click on the %1, or move to it with the arrow keys and press the SPACE bar, to "
               "highlight one %1.")
            .arg(d.item));
    // Both names are filled in by one arg() call: with "order" and "orders", %1 becomes "order" in
    // both places and %2 becomes "orders".
    add(Tr::tr("Select multiple items:"),
        Tr::tr("Hold down the CTRL key and click on each %1, or press the SPACE bar on each %1, "
               "to highlight several %2.")
            .arg(d.item, d.items));
    add(Tr::tr("Select range of items:"),
        Tr::tr("Highlight the first %1 using instructions above, then hold down the SHIFT key "
               "and highlight the last %1 desired.  All %2 in between will be highlighted.")
            .arg(d.item, d.items));
    layout->addStretch(1);
    return page;
}

// Copies the list's state to the widgets, never the other way. Whatever changes the highlight, a
// mark or the progress calls it afterwards.
void PickListWindow::sync() {
    m_progress->setVisible(m_list.progressShown());
    m_progress->setValue(m_list.percent());
    const int row = m_list.highlight();
    // The highlight may be negative or, after the queue shrank, past the last row; then no row is
    // shown as selected.
    if (row >= 0 && row < m_model.rowCount()) {
        m_view->setCurrentIndex(m_model.index(row, 0));
        m_view->selectRow(row);
    } else {
        m_view->clearSelection();
    }
    // Marks change without a dataChanged signal, so the repaint is what makes the view read the
    // check states again.
    m_view->viewport()->update();
}

bool PickListWindow::event(QEvent *event) {
    // Loading starts at the first showing or gain of focus.
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) &&
        !m_timer.isActive())
        m_timer.start(tickMilliseconds, this);
    return QWidget::event(event);
}

void PickListWindow::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // The list is loaded in steps, one per tick, which leaves the event loop free for input
    // between them.
    const bool changed = m_list.tick();
    // The queue is shared: a pick list on another thread may have emptied or refilled it.
    if (changed || m_list.rows().size() != m_shownRows) {
        // If 40 rows were shown and another thread emptied the queue, 0 differs from 40 and the
        // view is reset even when tick() reports no change. sync() comes last because the reset
        // loses the selection.
        m_shownRows = m_list.rows().size();
        m_model.reload();
        sync();
    }
}

// Both buttons and the title bar end here. The timer stops first, so no further tick works on the
// list, and the close is accepted in each case.
void PickListWindow::closeEvent(QCloseEvent *event) {
    m_timer.stop();
    SaveWindowPosition(IniFile(), m_list.description().procedure, this);
    event->accept();
}

void PickListWindow::locatorAccepted() {
    // An empty locator that merely loses focus also gets here; it must not move the highlight.
    if (m_locator->text().trimmed().isEmpty())
        return;
    m_list.acceptLocator(m_locator->text());
    // Clearing keeps the same text from being accepted twice, first on Enter and again when the
    // focus leaves.
    m_locator->clear();
    sync();
}

// Returns true when the key is used up, so that the table does not act on it as well; false passes
// it on to the table.
bool PickListWindow::handleKey(QKeyEvent *event) {
    const int count = m_model.rowCount();
    // Drops other flags, such as the keypad's, so that pick() sees Shift and Ctrl alone.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    int row = m_list.highlight();
    switch (event->key()) {
    case Qt::Key_Space:
        if (row >= 0)
            m_list.pick(row, mods, true);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: {
        // With no rows the upper bound below would be -1, under the lower bound of 0.
        if (count == 0)
            return true;
        // A page is the number of whole rows that fit: 300 pixels at 30 a row gives 10. The inner
        // qMax prevents a division by zero, the outer one makes a page at least one row.
        const int page = qMax(1, m_view->viewport()->height() /
                                     qMax(1, m_view->verticalHeader()->defaultSectionSize()));
        switch (event->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_PageUp:
            row -= page;
            break;
        case Qt::Key_PageDown:
            row += page;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        default:
            row = count - 1;
        }
        // Of 20 rows, Page Down by 10 from row 15 gives 25, held to 19. With no highlight (-1), Up
        // and Down both end on row 0.
        row = qBound(0, row, count - 1);
        // Ctrl moves without changing a mark; Shift carries the range along.
        if (mods & Qt::ShiftModifier)
            m_list.pick(row, mods);
        else
            m_list.setHighlight(row);
        break;
    }
    default:
        if (mods & Qt::ControlModifier || !startsLocator(event->text()))
            return false;
        // The typed character went to the table, so it is inserted by hand once the locator has
        // the focus; otherwise the first letter would be lost.
        m_locator->setFocus(Qt::OtherFocusReason);
        m_locator->insert(event->text());
        return true;
    }
    sync();
    return true;
}

bool PickListWindow::eventFilter(QObject *watched, QEvent *event) {
    // Only the hint changes here; the event still goes on to the locator.
    if (watched == m_locator && m_list.description().tabHint &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_hint->setVisible(event->type() == QEvent::FocusIn);
    if (watched == m_view && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (watched == m_view->viewport() && (event->type() == QEvent::MouseButtonPress ||
                                          event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = m_view->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && at.isValid()) {
            // The press is kept from the table, which therefore cannot take the focus itself. A
            // double click counts as a further pick.
            m_view->setFocus(Qt::MouseFocusReason);
            m_list.pick(at.row(), mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
            sync();
        }
        // Used up for each button, even beside the rows, so the table never starts a selection
        // that differs from the marks.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> runPickList(ThreadContext &ctx, const PickListDescription &description) {
    ctx.setRequest(Request::None);
    ctx.setResponse(Response::None);
    // Stays Cancelled when the file cannot be used, so the caller sees no difference from a
    // cancelled list.
    Response answer = Response::Cancelled;
    {
        FileUse files(ctx);
        // The file is requested through files first; only then does ok() tell whether it can be
        // used.
        RecordFile &file = description.file(files);
        if (files.ok()) {
            PickList list(description, file);
            // The window refers to list, so it is deleted while list still exists. The QPointer
            // turns null if the window is destroyed during the wait, and deleting null does
            // nothing.
            QPointer<PickListWindow> window = new PickListWindow(list);
            co_await callWindow(ctx, window);
            delete window;
            answer = list.answer();
        }
    }
    ctx.setResponse(answer);
}

} // namespace vtrgl
