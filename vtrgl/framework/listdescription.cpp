// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/listdescription.h"

#include <QCoreApplication>

namespace vtrgl {

QString ListDescription::buttonText(Button button) const {
    const auto text = [](const QString &own, const char *usual) {
        return own.isEmpty() ? QCoreApplication::translate("vtrgl::ListWindow", usual) : own;
    };
    switch (button) {
    case Button::Insert:
        return text(insertText, "&Insert");
    case Button::Change:
        return text(changeText, "&Change");
    case Button::Delete:
        return text(deleteText, "&Delete");
    case Button::Select:
        return text(selectText, "&Select");
    case Button::Close:
        return text(closeText, "Close");
    }
    return {};
}

} // namespace vtrgl
