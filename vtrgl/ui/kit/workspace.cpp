// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/workspace.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace vtrgl {

namespace {

QPointer<QMdiArea> &area() {
    static QPointer<QMdiArea> current;
    return current;
}

// A sub-window that follows its window: the window's procedure owns it and shows, closes and
// deletes it, so the sub-window is never deleted on close and goes when its window goes.
class HostWindow : public QMdiSubWindow {
public:
    explicit HostWindow(QWidget *window) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Taking the window in moves the keyboard to its first field; the one it chose is
        // given back once it shows.
        m_chosen = window->focusWidget();
        setWidget(window);
        connect(window, &QObject::destroyed, this, &QObject::deleteLater);
    }

    // A workspace that goes while its windows' procedures still hold them leaves those windows
    // to their owners.
    ~HostWindow() override {
        if (QWidget *window = widget()) {
            window->removeEventFilter(this);
            window->setParent(nullptr);
        }
    }

    // Where the window returns to from maximized or minimized; a sub-window does not tell it.
    QRect normalGeometry() const { return m_normal; }

private:
    QPointer<QWidget> m_chosen;
    QRect m_normal;

    void keepNormal() {
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            m_normal = geometry();
    }

    // A window larger than the workspace, or placed past its edge (a small frame, positions
    // saved on a larger screen), comes up whole inside it as far as its minimum size allows.
    void keepInside() {
        const QSize room = mdiArea() ? mdiArea()->viewport()->size() : QSize();
        // A maximized or minimized window is the workspace's to place; a resize would end
        // that state.
        if (room.isEmpty() || isMaximized() || isMinimized())
            return;
        resize(size().boundedTo(room).expandedTo(minimumSizeHint()));
        move(qBound(0, x(), qMax(0, room.width() - width())),
             qBound(0, y(), qMax(0, room.height() - height())));
    }

protected:
    void moveEvent(QMoveEvent *event) override {
        QMdiSubWindow::moveEvent(event);
        keepNormal();
    }
    void resizeEvent(QResizeEvent *event) override {
        QMdiSubWindow::resizeEvent(event);
        keepNormal();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != widget())
            return QMdiSubWindow::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Show:
            if (!isVisible())
                show();
            if (m_chosen) {
                m_chosen->setFocus(Qt::OtherFocusReason);
                m_chosen = nullptr;
            }
            // After the workspace has placed the sub-window.
            QTimer::singleShot(0, this, [this] { keepInside(); });
            break;
        case QEvent::Hide:
            // A minimized sub-window hides its window itself; anything else is the window
            // closing or hiding, which takes the sub-window along.
            if (widget()->isHidden() && !isMinimized())
                hide();
            break;
        default:
            break;
        }
        return QMdiSubWindow::eventFilter(watched, event);
    }
};

} // namespace

void setWorkspace(QMdiArea *workspaceArea) {
    area() = workspaceArea;
    if (!workspaceArea)
        return;
    // A window opens at its own size in front of a maximized one, which stays maximized: a
    // form maximized over its list would be hidden while the workspace maximizes it, and a
    // window the frame opens meanwhile would take the list out of its maximized state.
    workspaceArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A window that closes hands the keyboard back to the one active before it (a form over
    // its list), not to the oldest window, which would cover the form.
    workspaceArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

QMdiArea *workspace() {
    return area();
}

void placeInWorkspace(QWidget *window) {
    if (!area() || !window || window->parentWidget() || !window->isWindow())
        return;
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const QPoint at = window->pos();
    // A window nobody sized would otherwise come up at the toolkit's default size.
    const QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    auto *host = new HostWindow(window);
    area()->addSubWindow(host);
    // Only in the workspace does the sub-window know its frame. The size the window was given
    // (restored or designed) is what it keeps, not the size hint setWidget() took.
    host->resize(size.grownBy(host->contentsMargins()));
    if (placed)
        host->move(at);
}

QRect normalFrameGeometry(QWidget *window) {
    if (auto *host = dynamic_cast<HostWindow *>(windowFrame(window)); host && host != window)
        return host->normalGeometry();
    return window ? windowFrame(window)->normalGeometry() : QRect();
}

QWidget *windowFrame(QWidget *window) {
    if (window && !window->isWindow())
        if (auto *host = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            return host;
    return window;
}

} // namespace vtrgl
