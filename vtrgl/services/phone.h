// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>

namespace vtrgl {

// The one form of every telephone number: "(AAA)NNN-NNNN". Letters count as digits and come
// out in upper case; one leading "1" is dropped; a 7-character number takes `areaCode` (3
// characters, blanks included), also one written after "(" + that code + ")". A blank text
// stays blank and is accepted; any other length, and an area code beginning with 1, is
// refused and gives blanks. Formatting a result again gives it unchanged, whatever the area
// code.
VTRGL_EXPORT QString formatPhoneNumber(const QString &typed, const QString &areaCode,
                                       bool *accepted = nullptr);

// What a company's default area code may be: three ASCII digits, the first not 1, the form
// every formatted number's area code has.
VTRGL_EXPORT bool isUsableAreaCode(QStringView areaCode);
// isUsableAreaCode(), telling the user what an area code must be when it is not.
VTRGL_EXPORT bool acceptAreaCode(QStringView areaCode);

// formatPhoneNumber() with DEF:DEFAREACODE of the thread's Defaults buffer; sets
// GlobalResponse (1 accepted, 2 refused). When that buffer holds no record yet, the first
// company record is loaded into it first, so a 7-digit number gets the company's area code.
VTRGL_EXPORT QString FORMATPHONE(ThreadContext &ctx, const QString &typed);

} // namespace vtrgl
