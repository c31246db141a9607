// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/listdescription.h"

#include "vtrgl/core/tr.h"

#include <QCoreApplication>

namespace vtrgl {

// Chooses a list button's text: the description's own when set, otherwise the usual one,
// translated at each call.
QString ListDescription::buttonText(Button button) const {
    const auto text = [](const QString &own, const char *usual) {
        return own.isEmpty() ? Tr::tr(usual) : own;
    };
    switch (button) {
    case Button::Insert:
        // The macro only marks the literal for the translation tools and returns it unchanged; the
        // lambda translates it.
        return text(insertText, QT_TRANSLATE_NOOP("vtrgl", "&Insert"));
    case Button::Change:
        return text(changeText, QT_TRANSLATE_NOOP("vtrgl", "&Change"));
    case Button::Delete:
        return text(deleteText, QT_TRANSLATE_NOOP("vtrgl", "&Delete"));
    case Button::Select:
        return text(selectText, QT_TRANSLATE_NOOP("vtrgl", "&Select"));
    case Button::Close:
        return text(closeText, QT_TRANSLATE_NOOP("vtrgl", "Close"));
    }
    // Reached only by a value outside the enum.
    return {};
}

} // namespace vtrgl
