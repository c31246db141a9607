// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace vtrgl {

// Hands a link to the desktop; false when nothing could open it.
using LinkOpener = std::function<bool(const QUrl &)>;

// Replaces the opener (QDesktopServices::openUrl when empty) and returns the previous one, so
// that tests never start a browser or a mail program.
VTRGL_EXPORT LinkOpener setLinkOpener(LinkOpener opener);

// Opens a new message to `address` in the desktop's mail program; OPENURL opens a web address
// in its browser (a blank one is ignored). A refused address or a failed opening is told in a
// message. Both set GlobalResponse to 1. `owner` is the calling window.
VTRGL_EXPORT void SENDEMAIL(ThreadContext &ctx, QWidget *owner, const QString &address);
VTRGL_EXPORT void OPENURL(ThreadContext &ctx, QWidget *owner, const QString &address);

} // namespace vtrgl
