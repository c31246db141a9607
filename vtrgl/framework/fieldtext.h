// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/picture.h"
#include "vtrgl/store/schema.h"

namespace vtrgl {

// How a record field's value travels, for Picture::formatValue().
inline Picture::ValueType valueTypeOf(const FieldDef &field) {
    if (field.isText())
        return {Picture::ValueType::Text, 0};
    if (field.type == FieldType::Decimal)
        return {Picture::ValueType::Decimal, field.places};
    return {Picture::ValueType::Integer, 0};
}

// A field's stored value as lists, forms and reports show it by `picture`.
inline QString fieldText(const FieldDef &field, const QVariant &value, QStringView picture) {
    return Picture::formatValue(value, valueTypeOf(field), picture);
}

inline QString fieldText(const FileDef &def, int field, const void *record, QStringView picture) {
    return fieldText(def.fields.at(field), def.value(field, record), picture);
}

} // namespace vtrgl
