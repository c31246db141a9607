// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/links.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/services/links.h"
#include "vtrgl/services/messages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <utility>

namespace vtrgl {

namespace {

// Opens mail and web addresses with the desktop's programs. SENDEMAIL() and OPENURL() turn the
// address into a target, and open() starts it or shows a message saying why not. Both then report
// Response::Completed, even after a failure. The opener kept here replaces the desktop's while it
// is set.
LinkOpener &linkOpener() {
    static LinkOpener opener;
    return opener;
}

// The busy cursor while the desktop starts the program; gone before any message shows.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    // Qt stacks override cursors, so each set needs exactly one restore; the flag keeps the
    // destructor from popping a second one.
    void restore() {
        if (m_busy)
            QGuiApplication::restoreOverrideCursor();
        m_busy = false;
    }

private:
    bool m_busy = true;
};

// `why` is read only when there is no target.
void open(const std::optional<QUrl> &target, const QString &caption, const QString &why) {
    if (!target) {
        message(caption, why, Message::Icon::Exclamation);
        return;
    }
    BusyCursor busy;
    const LinkOpener &opener = linkOpener();
    const bool opened = opener ? opener(*target) : QDesktopServices::openUrl(*target);
    busy.restore();
    // A password within the address is left out of the message.
    if (!opened)
        message(
            caption,
            Tr::tr("No program could open %1.").arg(target->toDisplayString(QUrl::RemovePassword)),
            Message::Icon::Exclamation);
}

} // namespace

// Returns the previous opener so that the caller can put it back; an empty one brings back the
// desktop's.
LinkOpener setLinkOpener(LinkOpener opener) {
    return std::exchange(linkOpener(), std::move(opener));
}

void SENDEMAIL(ThreadContext &ctx, QWidget *owner, const QString &address) {
    Q_UNUSED(owner) // the desktop opens the mail program on its own
    QString why;
    const std::optional<QUrl> target = mailTarget(address, &why);
    open(target, Tr::tr("E-mail"), why);
    ctx.setResponse(Response::Completed);
}

// A blank address does nothing but set the response, whereas SENDEMAIL() passes even a blank one
// to mailTarget().
void OPENURL(ThreadContext &ctx, QWidget *owner, const QString &address) {
    Q_UNUSED(owner)
    if (!address.trimmed().isEmpty()) {
        QString why;
        const std::optional<QUrl> target = webTarget(address, &why);
        open(target, Tr::tr("Web Address"), why);
    }
    ctx.setResponse(Response::Completed);
}

} // namespace vtrgl
