// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/list/listwindow.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/framework/fieldtext.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/windowsizes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimerEvent>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <utility>

namespace vtrgl {

namespace {

// Shows the records of a file as a page of rows and runs that window as a coroutine. Input takes
// two paths: moves go straight to the controller, and after() then brings the widgets in line with
// it, while actions such as Insert or Close pass the checks in post() into a queue that runList()
// works off. Three flags shared by the handlers decide what is let through: m_displayed from the
// first page on, m_busy while a called procedure runs, m_closing once the window may really close.
// runList() must show the window before firstDisplay() and leave it through closeForGood().
QList<QPointer<ListWindow>> &openLists() {
    static QList<QPointer<ListWindow>> lists;
    return lists;
}

// Pixels between neighbouring controls and to the window's edge; the totals note uses three of
// them, 18, around its text.
constexpr int margin = 6;

// The small window every list opens and closes before its own: it lives until its first
// timer event. Invisible and never active.
class TransientWindow : public QWidget {
    Q_OBJECT
public:
    TransientWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setWindowOpacity(0);
        resize(1, 1);
    }

Q_SIGNALS:
    void ticked();

protected:
    // The timer started by startTimer() would repeat, so it is ended before the signal: one tick
    // for each window.
    void timerEvent(QTimerEvent *event) override {
        killTimer(event->timerId());
        Q_EMIT ticked();
    }
};

// The description's totals, worked out under the busy cursor and its note.
QStringList computeTotals(ThreadContext &ctx, const ListDescription &description) {
    if (description.totals.isEmpty())
        return {};
    // Owned by this call, so the note goes on return, after the last sum is done and the cursor is
    // restored.
    std::unique_ptr<QWidget> note;
    if (!description.totalsNote.isEmpty()) {
        note = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint |
                                                      Qt::WindowTitleHint);
        note->setObjectName(QStringLiteral("TotalsNote"));
        note->setWindowTitle(description.totalsNote);
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        auto *text = new QLabel(description.totalsNote, note.get());
        text->setMargin(3 * margin);
        note->resize(qMax(text->sizeHint().width(), windowTitleWidth(note.get())),
                     text->sizeHint().height());
        note->show();
        // Painted now: the sums do not give the event loop back until they are done.
        note->repaint();
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList texts;
    // A total without a function still adds an empty text, so each text keeps the index of its
    // label in showTotals().
    for (const ListTotal &total : description.totals)
        texts.append(total.compute ? total.compute(ctx) : QString());
    QGuiApplication::restoreOverrideCursor();
    return texts;
}

// The window is a local of the coroutine and stays alive while it is suspended. Starting the timer
// before the wait loses nothing: its event needs the event loop, which gets control only at
// co_await.
QCoro::Task<> transientWindow() {
    TransientWindow window;
    window.show();
    window.startTimer(0);
    co_await qCoro(&window, &TransientWindow::ticked);
    window.close();
}

} // namespace

ListWindow::ListWindow(ThreadContext &ctx, RecordFile &file, const ListDescription &description,
                       bool selectMode)
    : QWidget(nullptr, Qt::Window)
    , m_controller(ctx, file, description, selectMode)
    , m_description(description)
    , m_selectMode(selectMode) {
    setWindowTitle(description.title);
    // Its procedure's name: the window's help topic.
    setObjectName(description.procedure);
    build();
    openLists().append(this);
}

ListWindow::~ListWindow() {
    openLists().removeAll(this);
    // Entries whose window has gone read as null and are swept out here as well.
    openLists().removeAll(nullptr);
}

// Finds the first open list with this name, in any letter case. An empty name matches nothing, so
// lists declared without one never count as the same list.
ListWindow *ListWindow::running(const QString &singleInstance) {
    for (const auto &w : std::as_const(openLists()))
        if (w && !singleInstance.isEmpty() &&
            w->m_description.singleInstance.compare(singleInstance, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void ListWindow::bringToFront() {
    // Only the minimized bit is cleared, so a list that was maximized before comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Null for a button the description does not show, so callers test the result before use.
QPushButton *ListWindow::button(ListDescription::Button button) const {
    return m_buttons.value(int(button));
}

// Creates the controls first, because the designed size is measured from their size hints and
// column widths, then places them for that size, bottom row and list alike. The signal that reads
// a page on a change of tab is connected last.
void ListWindow::build() {
    using B = ListDescription::Button;
    const QFontMetrics fm(font());
    const QSize minimum = dialogUnitsToPixels(m_description.minimumSize, fm);

    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    for (const ListSortOrder &s : m_description.sortOrders)
        m_tabs->addTab(s.tab);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    // One sort order without a tab text: a list without tabs.
    if (m_description.sortOrders.size() == 1 && m_description.sortOrders.first().tab.isEmpty())
        m_tabs->hide();

    m_list = new QTableView(this);
    m_list->setModel(&m_controller.model());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table holds one page only; the thumb beside it stands for the place in the whole file,
    // so the table's own scroll bars would show the wrong thing.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTabKeyNavigation(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    m_list->verticalHeader()->hide();
    // Rows of one fixed height let visibleRows() count a page by a plain division.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSectionsClickable(false);
    setColumnWidths(m_list, m_description.columns);
    // Keys arrive at the table but mouse and wheel events at its viewport, so eventFilter() has to
    // watch both.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    m_thumb = new QScrollBar(Qt::Vertical, this);
    m_thumb->setRange(0, ListController::stopCount);
    m_thumb->setPageStep(10);
    m_thumb->setFocusPolicy(Qt::NoFocus);
    connect(m_thumb, &QScrollBar::actionTriggered, this, &ListWindow::thumbAction);
    // A drag moves the list once, from the position where the thumb is let go; thumbAction() skips
    // the steps on the way.
    connect(m_thumb, &QScrollBar::sliderReleased, this, [this] {
        m_controller.thumbDrag(m_thumb->sliderPosition());
        after();
    });

    const auto updateShown = [this](B kind) {
        return m_description.updates && m_description.isShown(kind);
    };
    const QList<std::pair<B, bool>> buttons{{B::Select, m_description.isShown(B::Select)},
                                            {B::Insert, updateShown(B::Insert)},
                                            {B::Change, updateShown(B::Change)},
                                            {B::Delete, updateShown(B::Delete)},
                                            {B::Close, true}};
    // The slots are indexed by the enum's value, so each kind used here needs a value from 0 to 4.
    // A kind that is not shown leaves its slot null.
    m_buttons.resize(5);
    for (const auto &[kind, shown] : buttons) {
        if (!shown)
            continue;
        auto *b = new QPushButton(m_description.buttonText(kind), this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        m_buttons[int(kind)] = b;
        const auto action = kind == B::Select   ? Action::Select
                            : kind == B::Insert ? Action::Insert
                            : kind == B::Change ? Action::Change
                            : kind == B::Delete ? Action::Delete
                                                : Action::Close;
        connect(b, &QPushButton::clicked, this, [this, action] { post(action); });
        // Without a form the update buttons have nothing to call.
        if (kind == B::Insert || kind == B::Change || kind == B::Delete)
            b->setEnabled(bool(m_description.form));
    }
    // Outside select mode the button exists but is hidden. It still counts in the widths and takes
    // its place in the row, so the buttons left of it stand alike in both modes.
    if (QPushButton *select = button(B::Select)) {
        select->setVisible(m_selectMode);
        select->setEnabled(m_selectMode);
        select->setDefault(m_selectMode && m_description.selectIsDefault);
    }
    for (int i = 0; i < m_description.buttons.size(); ++i) {
        auto *b = new QPushButton(m_description.buttons.at(i).text, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        // The button's index travels inside the action: the button at index 2 posts Extra + 2, and
        // runList() subtracts Extra to find buttons.at(2) again.
        connect(b, &QPushButton::clicked, this,
                [this, i] { post(Action(int(Action::Extra) + i)); });
        m_extraButtons.append(b);
    }

    for (const ListCheckBox &c : m_description.checkBoxes) {
        auto *box = new QCheckBox(c.text, this);
        // Set before the signal is connected, so the starting state does not run the slot. A null
        // pointer shows as unchecked.
        box->setChecked(c.value && *c.value);
        // The slot keeps this pointer and writes through it on every toggle, so the byte must live
        // as long as the window.
        Byte *value = c.value;
        connect(box, &QCheckBox::toggled, this, [this, value](bool on) {
            if (value)
                *value = on ? 1 : 0;
            // The value is written first, since a sort order's visible() may depend on it, and the
            // tabs are settled before refresh() displays the current one.
            updateTabs();
            refresh();
        });
        m_checkBoxes.append(box);
    }

    // Controls at fixed places for the designed size; the resizer keeps them in proportion.
    int buttonsWidth = 0;
    int buttonHeight = 0;
    for (QPushButton *b : m_buttons + m_extraButtons)
        if (b) {
            // At least eight average characters wide: at 7 pixels each that is 56, or 62 with the
            // margin. The placing loop below uses the same rule, and the two must agree or the row
            // no longer fits the width reserved here.
            buttonsWidth += qMax(b->sizeHint().width(), 8 * fm.averageCharWidth()) + margin;
            buttonHeight = qMax(buttonHeight, b->sizeHint().height());
        }
    int checksWidth = 0;
    for (QCheckBox *box : std::as_const(m_checkBoxes))
        checksWidth += box->sizeHint().width() + margin;
    // Wide enough for the caption, every tab and every column whole.
    int columnsWidth = 0;
    for (int i = 0; i < m_description.columns.size(); ++i)
        columnsWidth += m_list->columnWidth(i);
    const int wanted = std::max({buttonsWidth + checksWidth + margin, windowTitleWidth(this),
                                 m_tabs->sizeHint().width() + 2 * margin,
                                 columnsWidth + m_thumb->sizeHint().width() + 2 * margin + 4});
    // The height allows ten rows and four button heights unless the minimum asks for more: with a
    // font height of 16 and buttons of 24 that is 10 * 20 + 4 * 24 = 296 pixels.
    const QSize design(qMax(minimum.width(), wanted),
                       qMax(minimum.height(), 10 * (fm.height() + 4) + 4 * buttonHeight));
    const int tabHeight = m_tabs->sizeHint().height();
    const int thumbWidth = m_thumb->sizeHint().width();
    // Tabs are placed from the top, buttons and text lines from the bottom, and the list gets what
    // is left. For a height of 296, tabs of 25, buttons of 24 and two lines of 20: the buttons
    // start at 266, the lines at 266 - 6 - 40 = 220, and the list runs from 31 for 220 - 6 - 31 =
    // 183 pixels.
    const int listTop = margin + tabHeight;
    const int buttonTop = design.height() - margin - buttonHeight;
    const int detailHeight = fm.height() + 4;
    const int lines = int(m_description.details.size() + m_description.totals.size());
    const int detailsTop = buttonTop - margin - lines * detailHeight;
    const int listHeight = detailsTop - (lines == 0 ? 0 : margin) - listTop;
    m_tabs->setGeometry(margin, margin, design.width() - 2 * margin, tabHeight);
    m_list->setGeometry(margin, listTop, design.width() - 2 * margin - thumbWidth, listHeight);
    m_thumb->setGeometry(design.width() - margin - thumbWidth, listTop, thumbWidth, listHeight);
    QStringList prompts;
    for (const ListColumn &c : m_description.details)
        prompts.append(c.title);
    for (const ListTotal &t : m_description.totals)
        prompts.append(t.prompt);
    int promptWidth = 0;
    for (const QString &prompt : std::as_const(prompts))
        promptWidth = qMax(promptWidth, fm.horizontalAdvance(prompt) + margin);
    // Details come before totals in the prompts, so the index alone tells which list a value label
    // joins. Both lists keep the description's order, on which sync() and showTotals() rely.
    for (int i = 0; i < prompts.size(); ++i) {
        const int y = detailsTop + i * detailHeight;
        auto *prompt = new QLabel(prompts.at(i), this);
        prompt->setGeometry(margin, y, promptWidth, detailHeight);
        auto *value = new QLabel(this);
        value->setGeometry(margin + promptWidth, y, design.width() - 2 * margin - promptWidth,
                           detailHeight);
        (i < m_description.details.size() ? m_details : m_totals).append(value);
    }
    int x = margin;
    for (QCheckBox *box : std::as_const(m_checkBoxes)) {
        box->setGeometry(x, buttonTop, box->sizeHint().width(), buttonHeight);
        x += box->sizeHint().width() + margin;
    }
    x = design.width();
    // Collected from right to left: Close ends at the right margin. In a width of 600, a Close
    // button of 80 starts at 600 - 86 = 514 and the next one of 80 at 428.
    QList<QPushButton *> placed;
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it)
        placed.append(m_buttons.at(int(it->first)));
    // The list's own buttons stand left of the usual ones.
    for (auto it = m_extraButtons.crbegin(); it != m_extraButtons.crend(); ++it)
        placed.append(*it);
    for (QPushButton *b : std::as_const(placed)) {
        if (!b)
            continue;
        const int width = qMax(b->sizeHint().width(), 8 * fm.averageCharWidth());
        x -= margin + width;
        b->setGeometry(x, buttonTop, width, buttonHeight);
    }
    resize(design);
    if (minimum.isValid()) // lists declared without a minimum keep Qt's
        setMinimumSize(minimum);
    // Made once the window and its controls have their designed geometry, the one the proportions
    // start from.
    new ProportionalResizer(this);

    updateTabs();
    // Connected after the tabs are added and settled, so building the window asks for no page.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { refresh(); });
}

void ListWindow::updateTabs() {
    // Changes made here emit no currentChanged and so read no page; a caller that needs one calls
    // refresh() itself.
    const QSignalBlocker block(m_tabs);
    // Hiding the current tab makes the tab bar pick a neighbour; the list takes the first.
    const int current = m_tabs->currentIndex();
    // Stays -1 when no sort order is visible, and the current tab is then left as it is. If the
    // last of three tabs is current and gets hidden, the first visible one is chosen, not its
    // neighbour.
    int firstVisible = -1;
    for (int i = 0; i < m_description.sortOrders.size(); ++i) {
        const auto &visible = m_description.sortOrders.at(i).visible;
        const bool shown = !visible || visible();
        m_tabs->setTabVisible(i, shown);
        if (shown && firstVisible < 0)
            firstVisible = i;
    }
    if (firstVisible >= 0 && !m_tabs->isTabVisible(current))
        m_tabs->setCurrentIndex(firstVisible);
}

// Counts whole rows only: a viewport of 163 pixels with rows of 20 gives 8. A very low window
// still gives 1, so the page size is never zero, and the inner limit keeps the division defined.
int ListWindow::visibleRows() const {
    const int rowHeight = m_list->verticalHeader()->defaultSectionSize();
    return qMax(1, m_list->viewport()->height() / qMax(1, rowHeight));
}

// Called once the window is shown, when the viewport has its real height. Until m_displayed is set
// here, activation and resize events read nothing.
void ListWindow::firstDisplay() {
    m_controller.setPageSize(visibleRows());
    m_displayed = true;
    m_controller.display(m_tabs->currentIndex());
    after();
    m_list->setFocus();
}

// Does nothing before the first page, during a called procedure or while closing. After a
// procedure, runList() calls sync() to bring the window up to date.
void ListWindow::refresh(bool force) {
    if (!m_displayed || m_busy || m_closing)
        return;
    m_controller.display(m_tabs->currentIndex(), force);
    after();
}

// Ends each move of the controller. A failure closes the list by the normal way, as a posted Close
// that runList() takes from the queue.
void ListWindow::after() {
    sync();
    if (m_controller.failed())
        post(Action::Close);
}

// Copies the controller's state into the widgets and reads no page itself. A highlight below zero
// means no row.
void ListWindow::sync() {
    m_syncing = true;
    const int row = m_controller.highlight();
    if (row >= 0) {
        m_list->setCurrentIndex(m_controller.model().index(row, 0));
        m_list->selectRow(row);
    } else {
        m_list->clearSelection();
    }
    m_thumb->setVisible(m_controller.thumbShown());
    m_thumb->setValue(m_controller.thumbPosition());
    const bool rows = !m_controller.isEmpty();
    const RecordFile &file = m_controller.file();
    for (int i = 0; i < m_details.size(); ++i) {
        // The buffer holds the record of the list's own file, so a detail field of another file
        // stays blank, as do all details on an empty page.
        const ListColumn &c = m_description.details.at(i);
        m_details.at(i)->setText(
            rows && !c.field.isNull() && c.field.def() == &file.def()
                ? fieldText(file.def(), c.field.index, file.buffer(), c.picture)
                : QString());
    }
    for (auto kind : {ListDescription::Button::Change, ListDescription::Button::Delete})
        if (QPushButton *b = button(kind))
            b->setEnabled(rows && m_description.form);
    for (int i = 0; i < m_extraButtons.size(); ++i)
        m_extraButtons.at(i)->setEnabled(rows || !m_description.buttons.at(i).needsRow);
    m_syncing = false;
}

void ListWindow::showTotals(const QStringList &texts) {
    for (int i = 0; i < m_totals.size(); ++i)
        m_totals.at(i)->setText(texts.value(i).trimmed());
}

// Buttons, keys, mouse and menu all come through here, so a key is held to the same rules as the
// button: Insert does nothing in a list whose Insert button is hidden.
void ListWindow::post(Action action) {
    if (m_busy || m_closing)
        return;
    const bool rows = !m_controller.isEmpty();
    // With an empty page only Insert acts.
    if (!rows && (action == Action::Change || action == Action::Delete || action == Action::Select))
        return;
    if (!m_description.updates &&
        (action == Action::Insert || action == Action::Change || action == Action::Delete))
        return;
    if (action == Action::Select && !m_selectMode)
        return;
    using B = ListDescription::Button;
    if ((action == Action::Insert && m_description.isHidden(B::Insert)) ||
        (action == Action::Change && m_description.isHidden(B::Change)) ||
        (action == Action::Delete && m_description.isHidden(B::Delete)))
        return;
    // Everything from Extra upwards is read as a button index, so Extra has to stay the highest
    // named value of the enum.
    if (action >= Action::Extra) {
        const int i = int(action) - int(Action::Extra);
        if (i >= m_description.buttons.size() || (!rows && m_description.buttons.at(i).needsRow))
            return;
    }
    m_actions.append(action);
    // The procedure resumes on a queued call: one wake-up per batch, never a second resume.
    if (m_actions.size() == 1)
        Q_EMIT actionPosted();
}

// The flag is cleared before the post below, which would otherwise be dropped. A close asked for
// during a form is kept in m_closeAsked, because post() refuses actions then, and is posted once
// when the form is done.
void ListWindow::setBusy(bool busy) {
    m_busy = busy;
    // A thread of the system disables its waiting windows itself; a bare context does not.
    setEnabled(!busy);
    if (!busy && std::exchange(m_closeAsked, false))
        post(Action::CloseBox);
}

// The flag has to come first: without it closeEvent() would refuse the close and post CloseBox,
// which nobody takes any more.
void ListWindow::closeForGood() {
    m_closing = true;
    close();
}

bool ListWindow::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Gaining focus reads the page again: other windows may have changed the file.
        if (!m_active) {
            m_active = true;
            refresh(true);
        }
        break;
    case QEvent::WindowDeactivate:
        m_active = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Another height holds another number of rows, so the page is sized again and read by force
// although the sort order is the same.
void ListWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (!m_displayed || m_closing)
        return;
    m_controller.setPageSize(visibleRows());
    refresh(true);
}

void ListWindow::closeEvent(QCloseEvent *event) {
    if (m_closing) {
        event->accept();
        return;
    }
    // The procedure closes the window once its closing steps are done; while a form still
    // finishes, once it has.
    event->ignore();
    if (m_busy)
        m_closeAsked = true;
    else
        post(Action::CloseBox);
}

// The slider only proposes a position; the controller makes the move and its own position replaces
// the proposal. A page click at 40 proposes 50, but pageDown() moves one page and the thumb goes
// where that page lies.
void ListWindow::thumbAction(int action) {
    if (m_syncing)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        m_controller.down();
        break;
    case QAbstractSlider::SliderSingleStepSub:
        m_controller.up();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_controller.pageDown();
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_controller.pageUp();
        break;
    case QAbstractSlider::SliderToMinimum:
        m_controller.top();
        break;
    case QAbstractSlider::SliderToMaximum:
        m_controller.bottom();
        break;
    case QAbstractSlider::SliderMove:
        if (m_thumb->isSliderDown())
            return; // located when released
        // A move without a held slider, such as the wheel over the thumb, has no release to wait
        // for and is located at once.
        m_controller.thumbDrag(m_thumb->sliderPosition());
        break;
    default:
        return;
    }
    // The slider applies this position once the signal returns.
    m_thumb->setSliderPosition(m_controller.thumbPosition());
    after();
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return handleMouse(static_cast<QMouseEvent *>(event));
        // Kept from the table so that dragging cannot select a row the controller does not know as
        // its highlight.
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return true;
        case QEvent::Wheel: {
            // A usual wheel notch is 120, which makes 3 rows; 60 makes 1, and anything below 40
            // makes none. Positive steps go up.
            const int steps = static_cast<QWheelEvent *>(event)->angleDelta().y() / 40;
            for (int i = 0; i < qAbs(steps); ++i)
                steps > 0 ? m_controller.up() : m_controller.down();
            after();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// True means the key is used up, so the table's own navigation never moves the selection behind
// the controller's back; false lets Qt go on with it. Cases that break have moved the controller
// and need after().
bool ListWindow::handleKey(QKeyEvent *event) {
    if (m_busy)
        return true;
    // Keys of the number pad count like the others. Ctrl must be the only modifier left:
    // Ctrl+Shift+End does not go to the bottom.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        m_controller.up();
        break;
    case Qt::Key_Down:
        m_controller.down();
        break;
    case Qt::Key_PageUp:
        m_controller.pageUp();
        break;
    case Qt::Key_PageDown:
        m_controller.pageDown();
        break;
    case Qt::Key_Home:
        if (!ctrl)
            return true;
        m_controller.top();
        break;
    case Qt::Key_End:
        if (!ctrl)
            return true;
        m_controller.bottom();
        break;
    case Qt::Key_Insert:
        post(Action::Insert);
        return true;
    case Qt::Key_Delete:
        post(Action::Delete);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter opens the form; plain Enter selects only where Select is the default button
        // and is otherwise swallowed.
        if (ctrl)
            post(Action::Change);
        else if (m_selectMode && m_description.selectIsDefault)
            post(Action::Select);
        return true;
    case Qt::Key_Backspace:
        m_controller.backspace();
        break;
    case Qt::Key_Escape:
        // As in every dialog, Escape leaves the list the way its Close button does.
        if (mods != Qt::NoModifier)
            return false;
        post(Action::Close);
        return true;
    // Passed on so that the focus can leave the list for the buttons.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default: {
        // A button's own key is tried before the text, so its letter never reaches typed(). Key 0
        // means the button has none, and keys with a case above never get this far.
        if (mods == Qt::NoModifier)
            for (int i = 0; i < m_description.buttons.size(); ++i)
                if (m_description.buttons.at(i).key != 0 &&
                    m_description.buttons.at(i).key == event->key()) {
                    post(Action(int(Action::Extra) + i));
                    return true;
                }
        const QString text = event->text();
        if (text.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
        for (QChar c : text)
            m_controller.typed(c);
        break;
    }
    }
    after();
    return true;
}

bool ListWindow::handleMouse(QMouseEvent *event) {
    if (m_busy)
        return true;
    const int row = m_list->indexAt(event->position().toPoint()).row();
    if (row >= 0) {
        // Comes before the actions below, so that Select, Change and the menu apply to the row
        // under the pointer.
        m_controller.setHighlight(row);
        after();
    }
    m_list->setFocus();
    if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton) {
        if (m_selectMode)
            post(Action::Select);
        else
            post(Action::Change);
    } else if (event->button() == Qt::RightButton) {
        showMenu(event->globalPosition().toPoint());
    }
    return true;
}

void ListWindow::showMenu(const QPoint &globalPos) {
    // popup() returns at once, so the menu has to outlive this call; the one from the last click
    // is deleted only when the next is built.
    delete m_menu;
    m_menu = new QMenu(this);
    const QList<Action> entries =
        m_description.menuHasUpdates()
            ? QList<Action>{Action::Insert, Action::Change, Action::Delete, Action::Select}
            : QList<Action>{Action::Select};
    // Counts items but not separators, and a disabled item counts too. In
    // "Insert|Change|~Delete|-|Select" Delete is greyed with index 2 and Select gets index 3,
    // matching the order of the actions above.
    int entry = 0;
    for (const QString &item : m_controller.menuText().split(u'|')) {
        if (item == u'-') {
            m_menu->addSeparator();
            continue;
        }
        const bool disabled = item.startsWith(u'~');
        QAction *a = m_menu->addAction(disabled ? item.mid(1) : item);
        a->setEnabled(!disabled);
        const Action action = entries.value(entry++);
        connect(a, &QAction::triggered, this, [this, action] { post(action); });
    }
    m_menu->popup(globalPos);
}

// The procedure behind a list window. It takes over the request it was started with and clears it,
// then answers through the response: Completed only when a row was selected and could be read
// again, else Cancelled.
QCoro::Task<> runList(ThreadContext &ctx, const ListDescription &description) {
    const Request entryRequest = ctx.request();
    Response response = Response::Cancelled;
    ctx.setRequest(Request::None);
    ctx.setResponse(Response::None);
    // A list opened to select from skips the single-instance claim, so it can open while the same
    // list is already running.
    const bool selectMode = entryRequest == Request::Select;
    // A description without sort orders or file would crash the window: refused, and logged.
    if (!VTR_CHECK(description.file && description.hasSortOrders()) ||
        (!selectMode && !claimSingleInstance(ctx, description.singleInstance))) {
        ctx.setResponse(Response::Cancelled);
        co_return;
    }

    if (description.transientWindow)
        co_await transientWindow();

    // Optional so that the closing steps can end the use of the files while the window still
    // exists.
    std::optional<FileUse> files(std::in_place, ctx);
    RecordFile &file = description.file(*files);
    if (!files->ok()) {
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    const QStringList totals = computeTotals(ctx, description);
    auto window = std::make_unique<ListWindow>(ctx, file, description, selectMode);
    window->showTotals(totals);
    if (SystemThread *thread = SystemThread::of(ctx))
        thread->addWindow(window.get());
    RestoreWindowPosition(IniFile(), description.procedure, window.get());
    window->show();
    window->firstDisplay();
    ListController &list = window->controller();

    for (;;) {
        // The queue is checked before waiting: an action posted while this loop was at work has
        // already sent its signal, and waiting for another would hang the list.
        while (!window->hasAction())
            co_await qCoro(window.get(), &ListWindow::actionPosted);
        const ListWindow::Action action = window->takeAction();
        // Leaves without reading the highlighted record again, unlike Close. The response is still
        // Cancelled here, because Completed ends the loop at once.
        if (action == ListWindow::Action::CloseBox)
            break;
        if (action == ListWindow::Action::Close) {
            list.reReadHighlighted();
            response = Response::Cancelled;
            break;
        }
        if (action == ListWindow::Action::Select) {
            if (list.reReadHighlighted()) {
                response = Response::Completed;
                break;
            }
            // The selected row could not be read again, so the list stays open and shows its
            // present state.
            window->sync();
            continue;
        }
        // A form with request 1, 2 or 3, or one of the list's own buttons, which the list
        // follows as it follows a change.
        const bool extra = action >= ListWindow::Action::Extra;
        const ListButton *own =
            extra ? &description.buttons.at(int(action) - int(ListWindow::Action::Extra)) : nullptr;
        // Select, Close and CloseBox are dealt with above, so whatever is not Insert, Change or an
        // own button can only be Delete.
        const Request request = extra                                  ? Request::None
                                : action == ListWindow::Action::Insert ? Request::Insert
                                : action == ListWindow::Action::Change ? Request::Change
                                                                       : Request::Delete;
        const ThreadProcedure &procedure = own ? own->action : description.form;
        // The Insert key gets here even in a list without a form, since post() does not test for
        // one.
        if (!procedure)
            continue;
        // The event loop runs on while the procedure is awaited; until the flag is cleared, keys,
        // clicks, refreshes and further actions are held off.
        window->setBusy(true);
        // The third argument tells whether a row is needed: Insert passes false, Change and Delete
        // true, an own button what it declares.
        const bool called =
            co_await list.call(procedure, request, own ? own->needsRow : request != Request::Insert,
                               extra ? Request::Change : request);
        window->setBusy(false);
        window->sync();
        if (!called)
            continue;
        response = Response::Cancelled;
        // The procedure may have changed the records, so the totals are worked out again after
        // each completed call.
        if (!description.totals.isEmpty())
            window->showTotals(computeTotals(ctx, description));
        window->list()->setFocus();
        if (list.failed())
            break;
    }

    // Closing: the file's use first, then the window's place; the single-instance entry goes
    // with the thread.
    files.reset();
    // Saved while the window is still open, before closeForGood() takes it down.
    SaveWindowPosition(IniFile(), description.procedure, window.get());
    window->closeForGood();
    window.reset();
    ctx.setResponse(response == Response::None ? Response::Cancelled : response);
}

} // namespace vtrgl

#include "listwindow.moc"
