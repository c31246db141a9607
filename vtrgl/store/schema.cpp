// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/schema.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

// Turns the names in a record file's declaration into positions, and reads and writes record
// values through the function pointers of its fields. finishFileDef has to run after all fields
// are appended, because it finds overlay bases and key components by name. Keys then hold plain
// indexes, so fields must not be reordered afterwards.
int FileDef::fieldIndex(QStringView name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FileDef::keyIndex(QStringView name) const {
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant FileDef::value(int field, const void *record) const {
    const FieldDef &f = fields.at(field);
    if (!f.isOverlay())
        return f.get(record);
    const int base = fieldIndex(f.overlayOf);
    // Padding the base to its full size keeps the offsets valid for short texts. With a base of 10
    // characters, offset 6 and size 4, "12345-6789" gives "6789" and "12345" gives an empty text.
    const QString text =
        fields.at(base).get(record).toString().leftJustified(fields.at(base).size, u' ', true);
    return rightTrimmed(text.mid(f.offset, f.size));
}

void FileDef::setValue(int field, void *record, const QVariant &v) const {
    const FieldDef &f = fields.at(field);
    Q_ASSERT_X(!f.isOverlay(), "FileDef::setValue", "overlay members are written through base");
    f.set(record, v);
}

void finishFileDef(FileDef &def, const QList<std::pair<QString, int>> &keys) {
    for (const FieldDef &f : std::as_const(def.fields)) {
        if (f.isOverlay()) {
            // Checked once here, so value() can use the base's index without testing it.
            const int base = def.fieldIndex(f.overlayOf);
            if (base < 0 || def.fields.at(base).type != FieldType::Text ||
                f.offset + f.size > def.fields.at(base).size)
                qFatal("%s: bad GROUP OVER member %s", qPrintable(def.label), qPrintable(f.name));
        }
    }
    for (const auto &[declaration, flags] : keys) {
        const qsizetype eq = declaration.indexOf(u'=');
        KeyDef key;
        key.name = declaration.left(eq);
        key.flags = flags;
        const QStringList parts = declaration.mid(eq + 1).split(u',', Qt::SkipEmptyParts);
        for (QString part : parts) {
            part = part.trimmed();
            KeyComponent c;
            if (part.startsWith(u'-')) {
                c.descending = true;
                part.remove(0, 1);
            }
            c.field = def.fieldIndex(part);
            // A memo cannot be a key component, and is refused like an unknown name.
            if (c.field < 0 || def.fields.at(c.field).type == FieldType::Memo)
                qFatal("%s: key %s names unknown field %s", qPrintable(def.label),
                       qPrintable(key.name), qPrintable(part));
            key.components.append(c);
        }
        if (key.components.isEmpty())
            qFatal("%s: key %s has no components", qPrintable(def.label), qPrintable(key.name));
        // Keys keep the order of their declaration, so a file's Key enum, made from the same list,
        // can index them.
        def.keys.append(key);
    }
}

FileDef aliasOf(const FileDef &base, const QString &label, const QString &prefix) {
    // The table name stays that of the base, which is what makes isAlias() true. Keys are copied
    // as well, so the base must already be finished.
    FileDef d = base;
    d.label = label;
    d.prefix = prefix;
    return d;
}

} // namespace vtrgl
