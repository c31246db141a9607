// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>

namespace vtrgl {

// The one form of every telephone number: "(AAA)NNN-NNNN". Letters count as digits and come
// out in upper case; one leading "1" is dropped; a 7-character number takes `areaCode` (3
// characters, blanks included). A blank text stays blank and is accepted; any other length is
// refused and gives blanks.
VTRGL_EXPORT QString formatPhoneNumber(const QString &typed, const QString &areaCode,
                                       bool *accepted = nullptr);

// formatPhoneNumber() with DEF:DEFAREACODE of the thread's Defaults buffer; sets
// GlobalResponse (1 accepted, 2 refused). When that buffer holds no record yet, the first
// company record is loaded into it first, so a 7-digit number gets the company's area code.
VTRGL_EXPORT QString FORMATPHONE(ThreadContext &ctx, const QString &typed);

} // namespace vtrgl
