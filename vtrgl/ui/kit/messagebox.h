// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/messages.h"

namespace vtrgl {

// The message service of the running program: an application-modal QMessageBox over the
// active window. Escape and the close button answer Cancel when the box offers it,
// otherwise the default button. Installed by the program at start, on the GUI thread.
class VTRGL_EXPORT MessageBoxService final : public MessageService {
public:
    int show(const Message &message) override;
};

} // namespace vtrgl
