// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class QTextBrowser;
class QWidget;

namespace vtrptd {

// The program's own help pages, compiled into it. A topic is a window's procedure name; a
// topic without its own page falls back on the page of its kind, then on the contents.
QUrl helpPage(const QString &topic);
QUrl helpContents();
// Whether `topic` has a page of its own.
bool hasOwnHelpPage(const QString &topic);
// The page F1 shows over `window`: its own, else the page of the window that its thread
// started with (a form opened from a list shows the list's page), else helpPage()'s fallback.
QUrl helpPageFor(const QWidget *window);

// Shows `page` in the program's one help window, opening it when needed; Escape closes it.
QTextBrowser *showHelp(const QUrl &page);

} // namespace vtrptd
