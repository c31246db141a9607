// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/mainframe.h"

#include "vtrptd/frame/duealarm.h"
#include "vtrptd/frame/help.h"
#include "vtrptd/frame/infowindows.h"
#include "vtrptd/frame/toolwindow.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/tr.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/workspace.h"
#include "vtrgl/ui/master/customers.h"
#include "vtrgl/ui/master/defaultsform.h"
#include "vtrgl/ui/master/products.h"
#include "vtrgl/ui/schedule/alarmloading.h"
#include "vtrgl/ui/schedule/schedule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTabBar>

namespace vtrptd {

using namespace vtrgl;

namespace {
const QString frameSection = QStringLiteral("Main");
const QString toolSection = QStringLiteral("ToolBarWindow");
// A queue lookup that finds no entry.
constexpr int entryNotFound = 30;

// Whether a visible, enabled control inside `window` answers `keys` as its mnemonic.
bool hasMnemonic(const QWidget *window, const QKeySequence &keys) {
    const auto answers = [&keys](const QWidget *w, const QString &text) {
        return w->isVisible() && w->isEnabled() && QKeySequence::mnemonic(text) == keys;
    };
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (answers(b, b->text()))
            return true;
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy() && answers(l, l->text()))
            return true;
    for (const QGroupBox *g : window->findChildren<QGroupBox *>())
        if (answers(g, g->title()))
            return true;
    for (const QTabBar *t : window->findChildren<QTabBar *>())
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabEnabled(i) && t->isTabVisible(i) && answers(t, t->tabText(i)))
                return true;
    return false;
}

bool shown(QWidget *window) {
    return window->isVisible() || windowFrame(window)->isMinimized();
}

// Whether a thread still shows a window or waits on one: the frame closes after them.
bool threadWindowsOpen() {
    for (SystemThread *thread : SystemThread::running()) {
        if (thread->isWaiting())
            return true;
        for (QWidget *window : thread->windows())
            if (shown(window))
                return true;
    }
    return false;
}
} // namespace

MainFrame::MainFrame(ThreadContext &ctx, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_workspace(new QMdiArea(this))
    , m_tools(new ToolBarWindow(this)) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(Tr::tr("Vantorra"));
    setCentralWidget(m_workspace);
    setWorkspace(m_workspace);
    buildMenu();

    resize(1024, 700);
    RestoreWindowPosition(IniFile(), frameSection, this);
    addDockWidget(Qt::TopDockWidgetArea, m_tools);
    if (IniFile().intValue(toolSection, QStringLiteral("XPosit")) != 0) {
        m_tools->setFloating(true);
        RestoreWindowPosition(IniFile(), toolSection, m_tools);
    }

    auto *help = new QAction(this);
    help->setShortcut(QKeySequence::HelpContents);
    help->setShortcutContext(Qt::ApplicationShortcut);
    connect(help, &QAction::triggered, this, [this] {
        // Windows outside the workspace (help itself, a window on the desktop) are active on
        // their own; inside it, the active sub-window is the one the user works in.
        QWidget *window = QApplication::activeWindow();
        if (!window || window == this) {
            QMdiSubWindow *active = m_workspace->activeSubWindow();
            window = active && active->widget() ? active->widget() : this;
        }
        showHelp(helpPageFor(window));
    });
    addAction(help);

    m_timer.setInterval(timerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MainFrame::tick);
    m_timer.start();
}

MainFrame::~MainFrame() {
    if (vtrgl::workspace() == m_workspace)
        setWorkspace(nullptr);
}

void MainFrame::buildMenu() {
    QHash<QString, QMenu *> menus;
    const auto menuOf = [&](const FrameEntry &entry) {
        const QString top = QLatin1String(entry.menu);
        QMenu *menu = menus.value(top);
        if (!menu)
            menus.insert(top, menu = menuBar()->addMenu(Tr::tr(entry.menu)));
        if (!entry.submenu)
            return menu;
        const QString key = top + u'/' + QLatin1String(entry.submenu);
        QMenu *sub = menus.value(key);
        if (!sub)
            menus.insert(key, sub = menu->addMenu(Tr::tr(entry.submenu)));
        return sub;
    };
    for (const FrameEntry &entry : frameEntries()) {
        if (!entry.menu)
            continue;
        QMenu *menu = menuOf(entry);
        if (entry.kind == FrameEntry::Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(Tr::tr(entry.text));
        const QString name = QLatin1String(entry.procedure);
        m_actions.insert(name, action);
        if (entry.kind == FrameEntry::Kind::Procedure) {
            action->setEnabled(bool(entry.start));
            // The entry is looked up when chosen, so a procedure wired later still counts.
            connect(action, &QAction::triggered, this, [this, name] {
                if (const FrameEntry *e = frameEntry(name))
                    choose(*e);
            });
        } else {
            connect(action, &QAction::triggered, this, [this, name] { standardAction(name); });
        }
    }
    QAction *tips = m_actions.value(QStringLiteral("TipOfDay"));
    tips->setCheckable(true);
    tips->setChecked(globals().MessageOfDay == 1);
}

void MainFrame::showSplash() {
    auto *splash = new SplashWindow;
    splash->adjustSize();
    splash->move(geometry().center() - splash->rect().center());
    splash->show();
    m_splash = splash;
}

void MainFrame::choose(const FrameEntry &entry) {
    if (m_splash) {
        m_splash->close();
        m_splash = nullptr;
    }
    if (!entry.start)
        return;
    if (entry.singleInstance) {
        if (bringSingleInstanceToFront(QLatin1String(entry.singleInstance)))
            return;
        startSingleInstance(m_ctx.database(), entry.start);
        return;
    }
    SystemThread::start(m_ctx.database(), {}, entry.start);
}

void MainFrame::standardAction(const QString &name) {
    if (m_splash) {
        m_splash->close();
        m_splash = nullptr;
    }
    if (name == QLatin1String("Exit")) {
        close();
    } else if (name == QLatin1String("PrintSetup")) {
        static QPrinter printer;
        auto *dialog = new QPageSetupDialog(&printer, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    } else if (name == QLatin1String("cut") || name == QLatin1String("copy") ||
               name == QLatin1String("paste")) {
        // Line edits, text edits and their kin have these slots; other widgets ignore them.
        QWidget *focus = QApplication::focusWidget();
        const QByteArray slot = name.toLatin1() + "()";
        if (focus && focus->metaObject()->indexOfMethod(slot.constData()) >= 0)
            QMetaObject::invokeMethod(focus, name.toLatin1().constData());
    } else if (name == QLatin1String("TipOfDay")) {
        Globals &g = globals();
        g.MessageOfDay = g.MessageOfDay == 1 ? 0 : 1;
        m_actions.value(name)->setChecked(g.MessageOfDay == 1);
        IniFile().setValue(QStringLiteral("Defaults"), QStringLiteral("TipOfDay"),
                           g.MessageOfDay == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    } else if (name == QLatin1String("Tile")) {
        m_workspace->tileSubWindows();
    } else if (name == QLatin1String("Cascade")) {
        m_workspace->cascadeSubWindows();
    } else if (name == QLatin1String("ArrangeIcons")) {
        arrangeIcons();
    } else if (name == QLatin1String("HelpContents") || name == QLatin1String("HelpSearch")) {
        showHelp(helpContents());
    } else if (name == QLatin1String("HelpHowTo")) {
        showHelp(helpPage(QStringLiteral("usinghelp")));
    }
}

// Lines the minimized windows up along the bottom of the workspace.
void MainFrame::arrangeIcons() {
    int x = 0;
    for (QMdiSubWindow *w : m_workspace->subWindowList()) {
        if (!w->isMinimized() || !w->isVisible())
            continue;
        if (x > 0 && x + w->width() > m_workspace->viewport()->width())
            x = 0;
        w->move(x, m_workspace->viewport()->height() - w->height());
        x += w->width();
    }
}

void MainFrame::startProcedure(const char *procedure, Long argument) {
    const FrameEntry *entry = frameEntry(QLatin1String(procedure));
    if (!entry || !entry->start)
        return;
    SystemThread::start(m_ctx.database(), {}, [start = entry->start, argument](ThreadContext &ctx) {
        ctx.startArgument = argument;
        return start(ctx);
    });
}

void MainFrame::tick() {
    if (m_closeAsked) {
        // Windows of threads no longer waiting on a form are closed again: the lists whose
        // form was open when the frame closed them.
        for (SystemThread *thread : SystemThread::running())
            if (!thread->isWaiting())
                for (QWidget *window : thread->windows())
                    if (shown(window))
                        window->close();
        if (!threadWindowsOpen()) {
            close();
            return;
        }
    }
    if (++m_counter >= alarmTestEvery) {
        m_counter = 0;
        if (alarmDue(DateTime::today(), DateTime::clockNow()))
            fireDueAlarm();
    }
    switch (m_stage) {
    case 0:
        startProcedure(LOADALARMQUEUELauncher.procedure);
        m_stage = 1;
        break;
    case 1:
        if (globals().MessageOfDay == 1)
            startProcedure("DisplayTipOfDay");
        m_stage = 2;
        break;
    case 2:
        m_counter = 0;
        m_stage = 3;
        break;
    default:
        break;
    }
}

void MainFrame::fireDueAlarm() {
    if (vtrptd::fireDueAlarm()) {
        startProcedure("ALARMWINDOW", globals().CurrentAlarmID);
        return;
    }
    message({}, Tr::tr("Error %1 reading Alarm Queue").arg(entryNotFound));
    // The queue no longer matches the alarm it named: read it again, here on the frame.
    m_reloadingAlarms = true;
    QCoro::connect(LOADALARMQUEUE(m_ctx), this, [this] { m_reloadingAlarms = false; });
}

// Qt takes the same Alt+letter in the menu bar and in a window of the workspace as ambiguous
// and gives it to the menu bar: while the window with the keyboard answers the key itself, the
// menu bar sits out that one key.
void MainFrame::yieldMnemonic(const QKeyEvent &key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return;
    QMdiSubWindow *active = m_workspace->activeSubWindow();
    if (!active || !active->widget() || !active->isAncestorOf(QApplication::focusWidget()) ||
        !hasMnemonic(active->widget(), QKeySequence(Qt::ALT | Qt::Key(key.key()))))
        return;
    QMenuBar *bar = menuBar();
    bar->setEnabled(false);
    QTimer::singleShot(0, bar, [bar] { bar->setEnabled(true); });
}

bool MainFrame::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride)
        yieldMnemonic(*static_cast<QKeyEvent *>(event));
    static const QHash<int, const char *> toolChoices = {
        {QuotesEvent, QuoteBrowseLauncher.procedure},
        {InvoicesEvent, InvoiceBrowseLauncher.procedure},
        {CustomersEvent, CustomerBrowseLauncher.procedure},
        {InventoryEvent, ProductBrowseLauncher.procedure},
        {ReceivablesEvent, "ARBrowse"},
        {ScheduleEvent, ScheduleBrowseLauncher.procedure},
        {DefaultsEvent, DefaultsFormLauncher.procedure}};
    if (const char *procedure = toolChoices.value(event->type())) {
        // As if the user had chosen the menu item: a disabled item does nothing.
        if (QAction *item = action(QLatin1String(procedure)); item && item->isEnabled())
            item->trigger();
        return true;
    }
    return QMainWindow::event(event);
}

void MainFrame::closeEvent(QCloseEvent *event) {
    // Innermost first: a window waiting on a form of its thread refuses to close while the
    // form shows, and follows it once the form has closed.
    for (SystemThread *thread : SystemThread::running()) {
        const QList<QWidget *> windows = thread->windows();
        for (auto w = windows.crbegin(); w != windows.crend(); ++w)
            (*w)->close();
    }
    // A form the user must deal with first, or one still finishing its work, keeps the frame
    // open for now: the timer carries the close out once the threads' windows are gone.
    if (threadWindowsOpen()) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    m_timer.stop();
    if (m_splash)
        m_splash->close();
    if (m_tools->isFloating())
        SaveWindowPosition(IniFile(), toolSection, m_tools);
    else
        IniFile().setValue(toolSection, QStringLiteral("XPosit"), QStringLiteral("0"));
    SaveWindowPosition(IniFile(), frameSection, this);
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace vtrptd
