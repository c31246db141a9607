// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/help.h"

#include "vtrptd/tr.h"

#include <QFile>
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
} // namespace

QUrl helpContents() {
    return page(QStringLiteral("index"));
}

QUrl helpPage(const QString &topic) {
    const QString name = topic.toLower();
    if (!name.isEmpty() && exists(name))
        return page(name);
    if (topic == QLatin1String("Main"))
        return page(QStringLiteral("frame"));
    if (name.endsWith(QLatin1String("browse")) || name.startsWith(QLatin1String("browse")))
        return page(QStringLiteral("lists"));
    return helpContents();
}

QTextBrowser *showHelp(const QUrl &url) {
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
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
