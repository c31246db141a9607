// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace vtrgl {

// The longest link handed to the desktop: "mailto:" and the address, or the web address as
// given, are cut to it.
inline constexpr qsizetype linkTargetLength = 79;

// "mailto:" with one percent-encoded address; a blank address gives "mailto:" alone. Refused
// (no value, the reason in *why) when the address holds more than one address or anything
// that would add to the message: blanks, ",", ";", "?", "&" or control characters.
VTRGL_EXPORT std::optional<QUrl> mailTarget(const QString &address, QString *why = nullptr);

// An http or https address; one without a scheme gets "http://". Every other scheme, a
// blank address and one without a host are refused (no value, the reason in *why).
VTRGL_EXPORT std::optional<QUrl> webTarget(const QString &address, QString *why = nullptr);

} // namespace vtrgl
