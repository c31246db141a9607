// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/windowplacement.h"

#include "vtrgl/ui/kit/workspace.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace vtrgl {

namespace {

const QString keyX = QStringLiteral("XPosit");
const QString keyY = QStringLiteral("YPosit");
const QString keyWidth = QStringLiteral("Width");
const QString keyHeight = QStringLiteral("Height");
const QString keyMaximize = QStringLiteral("Maximize");
const QString yes = QStringLiteral("Yes");

bool isResizable(const QWidget *window) {
    return window->minimumSize() != window->maximumSize() &&
           !window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// The length two spans [a, a + aLength) and [b, b + bLength) share; 64 bits, as a saved
// position may be any int and a span from it must not wrap.
qint64 overlap(qint64 a, qint64 aLength, qint64 b, qint64 bLength) {
    return qMax<qint64>(0, qMin(a + aLength, b + bLength) - qMax(a, b));
}

// A saved geometry brought onto the screen that shows most of it, or the nearest one (monitors
// may have changed since it was saved, and the file may hold any number): no larger than that
// screen when the window is resizable, never smaller than the window allows.
QRect keptOnScreen(int x, int y, QSize size, const QWidget *window, bool resizable) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QRect(QPoint(x, y), size);
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : screens) {
        const QRect a = screen->availableGeometry();
        const qint64 shown = overlap(x, size.width(), a.x(), a.width()) *
                             overlap(y, size.height(), a.y(), a.height());
        if (shown > bestArea) {
            best = screen;
            bestArea = shown;
        }
    }
    if (!best) {
        qint64 bestDistance = 0;
        for (QScreen *screen : screens) {
            const QRect a = screen->availableGeometry();
            const qint64 distance =
                qAbs(2 * qint64(x) + size.width() - (2 * qint64(a.x()) + a.width())) +
                qAbs(2 * qint64(y) + size.height() - (2 * qint64(a.y()) + a.height()));
            if (!best || distance < bestDistance) {
                best = screen;
                bestDistance = distance;
            }
        }
    }
    const QRect available = best->availableGeometry();
    if (resizable)
        size = size.expandedTo(window->minimumSize()).boundedTo(available.size());
    // Right and bottom edges first, so that a window larger than the screen shows its top left.
    qint64 left = qMin<qint64>(x, qint64(available.x()) + available.width() - size.width());
    qint64 top = qMin<qint64>(y, qint64(available.y()) + available.height() - size.height());
    left = qMax<qint64>(left, available.x());
    top = qMax<qint64>(top, available.y());
    return QRect(int(left), int(top), size.width(), size.height());
}

// Rounds half away from zero; denominator > 0.
int roundedQuotient(qint64 numerator, qint64 denominator) {
    if (numerator >= 0)
        return int((2 * numerator + denominator) / (2 * denominator));
    return -int((-2 * numerator + denominator) / (2 * denominator));
}

constexpr qint64 factorOne = 10000; // scale factors carry 4 decimal places

int scaleFactor(int current, int initial) {
    return initial > 0 ? roundedQuotient(qint64(current) * factorOne, initial) : int(factorOne);
}

int scaled(int value, int factor) {
    return roundedQuotient(qint64(value) * factor, factorOne);
}

bool isPlainContainer(const QWidget *widget) {
    const QMetaObject *type = widget->metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox *>(widget);
}

} // namespace

bool SaveWindowPosition(const IniFile &iniFile, const QString &section, QWidget *window) {
    QWidget *frame = windowFrame(window);
    Q_ASSERT(frame);
    if (frame->isMinimized())
        return true;
    // The geometry the window returns to from maximized, read without leaving that state on
    // screen while the window closes.
    const QRect normal = frame->isMaximized() ? normalFrameGeometry(window) : frame->geometry();
    if (!normal.isValid())
        return iniFile.setValue(section, keyMaximize, yes);
    return iniFile.setValues(section,
                             {{keyMaximize, frame->isMaximized() ? yes : QStringLiteral("No")},
                              {keyX, QString::number(normal.x())},
                              {keyY, QString::number(normal.y())},
                              {keyWidth, QString::number(normal.width())},
                              {keyHeight, QString::number(normal.height())}});
}

void RestoreWindowPosition(const IniFile &iniFile, const QString &section, QWidget *window) {
    window = windowFrame(window);
    Q_ASSERT(window);
    const int x = iniFile.intValue(section, keyX);
    if (x == 0)
        return;
    // Zero stands for "not saved" in every key, as the file has always been read that way.
    if (!window->isMaximized()) {
        const int y = iniFile.intValue(section, keyY);
        if (y != 0) {
            if (isResizable(window)) {
                const int width = iniFile.intValue(section, keyWidth);
                const int height = iniFile.intValue(section, keyHeight);
                if (width > 0 && height > 0)
                    window->setGeometry(keptOnScreen(x, y, {width, height}, window, true));
            } else {
                window->setGeometry(keptOnScreen(x, y, window->size(), window, false));
            }
        }
    }
    if (iniFile.value(section, keyMaximize).compare(yes, Qt::CaseInsensitive) == 0)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
}

ProportionalResizer::ProportionalResizer(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_initialSize(window->size())
    , m_lastSize(window->size()) {
    Q_ASSERT(window);
    collect(window);
    window->installEventFilter(this);
}

void ProportionalResizer::collect(QWidget *parent) {
    if (!parent)
        return;
    const QLayout *layout = parent->layout();
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || qobject_cast<QMenuBar *>(widget) ||
            widget->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (!layout || layout->indexOf(widget) < 0) {
            // A label designed one pixel wide sizes itself to its text.
            const bool keepWidth = qobject_cast<QLabel *>(widget) && widget->width() <= 1;
            m_controls.append({widget, widget->geometry(), keepWidth});
        }
        collectInside(widget);
    }
}

void ProportionalResizer::collectInside(QWidget *control) {
    if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        for (int i = 0; i < tabs->count(); ++i)
            collect(tabs->widget(i));
    } else if (auto *stack = qobject_cast<QStackedWidget *>(control)) {
        for (int i = 0; i < stack->count(); ++i)
            collect(stack->widget(i));
    } else if (isPlainContainer(control)) {
        collect(control);
    }
}

void ProportionalResizer::resizeControls() {
    const QSize current = m_window->size();
    if (current == m_lastSize)
        return;
    m_lastSize = current;
    const int horizontal = scaleFactor(current.width(), m_initialSize.width());
    const int vertical = scaleFactor(current.height(), m_initialSize.height());

    // One repaint for all the moves.
    const bool updates = m_window->updatesEnabled();
    m_window->setUpdatesEnabled(false);
    for (const Control &control : std::as_const(m_controls)) {
        if (!control.widget)
            continue;
        const QRect &initial = control.initial;
        const int width =
            control.keepWidth ? control.widget->width() : scaled(initial.width(), horizontal);
        control.widget->setGeometry(scaled(initial.x(), horizontal), scaled(initial.y(), vertical),
                                    width, scaled(initial.height(), vertical));
    }
    m_window->setUpdatesEnabled(updates);
}

bool ProportionalResizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        resizeControls();
    return QObject::eventFilter(watched, event);
}

QSize dialogUnitsToPixels(const QSize &units, const QFontMetrics &metrics) {
    return {units.width() * metrics.averageCharWidth() / 4, units.height() * metrics.height() / 8};
}

} // namespace vtrgl
