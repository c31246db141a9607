// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/defaults.h"

namespace vtrgl {

// Written out like VTR_DEFINE_RECORD, with the one difference that Defaults is the file the
// driver stores encrypted behind an owner password.
const FileDef &Defaults::def() {
    static const FileDef def = [] {
        using Rec = DefaultsRecord;
        FileDef d = fileDefFor<Rec>("Defaults", "DEF", "defaults.tps");
        d.encrypted = true;
        VTR_DEFAULTS_FIELDS(VTR_FIELD_DEF_, VTR_OVERLAY_DEF_)
        QList<std::pair<QString, int>> keys;
        VTR_DEFAULTS_KEYS(VTR_KEY_DEF_)
        finishFileDef(d, keys);
        return d;
    }();
    return def;
}

} // namespace vtrgl
