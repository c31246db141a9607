// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/filecontext.h"

namespace vtrgl {

FileContext::FileContext(Database &db)
    : m_db(db) {}

FileContext::~FileContext() = default;

} // namespace vtrgl
