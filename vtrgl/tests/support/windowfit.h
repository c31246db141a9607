// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QWidget;

namespace vtrgl::test {

// What of a shown window the user cannot see whole: its frame past the edge of the workspace
// it stands in, and every button, label, entry, tab bar and list cell whose control cuts its
// text. Empty when everything shows.
QStringList unseenParts(QWidget *window);

} // namespace vtrgl::test
