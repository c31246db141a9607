// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/help.h"

#include "vtrptd/tr.h"

#include "vtrgl/ui/kit/systemthread.h"

#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>

namespace vtrptd {

namespace {
QUrl page(const QString &name) {
    return QUrl(QStringLiteral("qrc:/help/%1.html").arg(name));
}
bool exists(const QString &name) {
    return QFile::exists(QStringLiteral(":/help/%1.html").arg(name));
}

// Escape pressed with a modifier, and every other key, goes on to the browser, so its own
// scrolling and copying keys keep working.
class HelpWindow : public QTextBrowser {
protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};
} // namespace

bool hasOwnHelpPage(const QString &topic) {
    return !topic.isEmpty() && exists(topic.toLower());
}

// The window's own page wins over the list's, so a form with a page shows it even when a list
// opened it. A window that belongs to no running thread falls through to helpPage() with its own
// name.
QUrl helpPageFor(const QWidget *window) {
    if (!window)
        return helpContents();
    if (hasOwnHelpPage(window->objectName()))
        return helpPage(window->objectName());
    for (vtrgl::SystemThread *thread : vtrgl::SystemThread::running()) {
        const QList<QWidget *> windows = thread->windows();
        if (!windows.isEmpty() && windows.contains(window))
            return helpPage(windows.constFirst()->objectName());
    }
    return helpPage(window->objectName());
}

QUrl helpContents() {
    return page(QStringLiteral("index"));
}

// Page files are looked up in lower case, but "Main" and "HelpWindow" must match exactly as
// written. Without a page of its own, "ARBrowse" becomes "arbrowse", ends in "browse" and shows
// the lists page; an empty topic ends at the contents.
QUrl helpPage(const QString &topic) {
    const QString name = topic.toLower();
    if (!name.isEmpty() && exists(name))
        return page(name);
    if (topic == QLatin1String("Main"))
        return page(QStringLiteral("frame"));
    if (topic == QLatin1String("HelpWindow"))
        return page(QStringLiteral("usinghelp"));
    if (name.endsWith(QLatin1String("browse")) || name.startsWith(QLatin1String("browse")))
        return page(QStringLiteral("lists"));
    return helpContents();
}

QTextBrowser *showHelp(const QUrl &url) {
    static QPointer<QTextBrowser> window;
    // Closing the window deletes it, which clears this guarded pointer, so the next call builds a
    // new one instead of touching a dead one.
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // F1 over the help window passes this name to helpPage(), which turns it into the page on
        // using help.
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(Tr::tr("Vantorra Help"));
        window->setOpenLinks(true);
        window->resize(560, 480);
    }
    window->setSource(url);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace vtrptd
