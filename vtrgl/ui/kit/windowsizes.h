// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listdescription.h"

#include <QSize>

class QFontMetrics;
class QTableView;
class QWidget;

// Sizes that keep texts whole, whatever the dialog units of a window say.
namespace vtrgl {

// The width a window needs for its caption beside the title bar's icon and buttons.
VTRGL_EXPORT int windowTitleWidth(const QWidget *window);

// The width of the widest text a picture shows in `characters` characters: every month and
// hour of a date or time picture, digits for a number, average characters for a plain text.
VTRGL_EXPORT int pictureTextWidth(const QFontMetrics &metrics, const QString &picture,
                                  int characters);

// Each column as wide as its characters, and never narrower than its heading.
VTRGL_EXPORT void setColumnWidths(QTableView *view, const QList<ListColumn> &columns);

// The room a window's contents have in the frame's workspace when the frame has its own size
// (1024 x 700): every window is designed to open whole inside it.
VTRGL_EXPORT QSize windowRoom(const QWidget *window);

} // namespace vtrgl
