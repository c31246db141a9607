// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Read, never built, by the translations_catch_a_miss test: one text reaches translation and
// one does not.
#include "vtrgl/core/tr.h"

#include <QLabel>

using namespace Qt::StringLiterals;

void label(QLabel *shown, QLabel *missed) {
    shown->setText(vtrgl::Tr::tr("Translated"));
    missed->setText(u"Not translated"_s);
}
