// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class QTextBrowser;

namespace vtrptd {

// The program's own help pages, compiled into it. A topic is a window's procedure name; a
// topic without its own page falls back on the page of its kind, then on the contents.
QUrl helpPage(const QString &topic);
QUrl helpContents();

// Shows `page` in the program's one help window, opening it when needed.
QTextBrowser *showHelp(const QUrl &page);

} // namespace vtrptd
