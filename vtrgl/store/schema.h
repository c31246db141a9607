// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/text.h"
#include "vtrgl/core/vtrgl_export.h"

#include <QList>
#include <QString>
#include <QVariant>

// The description of a record file from which its table and indexes are made. Record layouts
// are declared once with the VTR_* macros below (see records/*.h); the typed record struct and
// its FileDef come from the same declaration.

namespace vtrgl {

using Byte = quint8;
using Long = qint32;

enum class FieldType : quint8 { Unsigned8, Signed32, Decimal, Text, Memo };

// A field's value travels as: BYTE/LONG -> int, Decimal -> qint64 scaled by 10^places (a null
// QVariant when the field holds an out-of-range value), Text/Memo -> QString.
struct FieldDef {
    QString name; // without prefix: "Name" for CUS:Name
    FieldType type = FieldType::Signed32;
    int size = 0;   // characters of a text or memo, digits of a decimal
    int places = 0; // decimal places
    // GROUP OVER members: read-only views of characters [offset, offset+size) of another field.
    QString overlayOf;
    int offset = 0;
    QVariant (*get)(const void *record) = nullptr;
    void (*set)(void *record, const QVariant &value) = nullptr; // null for overlay members
    // The same access without QVariant, for the store's row path (null for overlay members):
    // numbers as integers (a decimal scaled; false when it holds an out-of-range value) ...
    bool (*getInteger)(const void *record, qint64 &value) = nullptr;
    void (*setInteger)(void *record, qint64 value) = nullptr;
    // ... and texts and memos.
    const QString &(*getText)(const void *record) = nullptr;
    void (*setText)(void *record, const QString &value) = nullptr;
    // A text as the store gives it back: not cleaned again (it was cleaned when written).
    void (*setStoredText)(void *record, QString &&value) = nullptr;

    bool isOverlay() const { return !overlayOf.isEmpty(); }
    bool isText() const { return type == FieldType::Text || type == FieldType::Memo; }
};

enum KeyFlag : int {
    Unique = 1,
    Primary = 2,       // also unique
    ExcludeBlank = 4,  // a record whose components are all blank or zero is not in the key
    CaseSensitive = 8, // text components compare with letter case (no key of the system uses it)
    // A key a later version added to an existing file: a company made before it has no index
    // for it yet, which is made at the next open instead of being reported as damaged.
    AddedLater = 16
};

struct KeyComponent {
    int field = -1; // index into FileDef::fields
    bool descending = false;
};

struct KeyDef {
    QString name; // "byName"
    int flags = 0;
    QList<KeyComponent> components;
    bool unique() const { return flags & (Unique | Primary); }
    bool excludesBlank() const { return flags & ExcludeBlank; }
    bool addedLater() const { return flags & AddedLater; }
};

struct VTRGL_EXPORT FileDef {
    QString label;        // "Customer", "CustRef"
    QString prefix;       // "CUS", "CSR"
    QString physicalName; // "customer.tps": the name used in messages
    QString table;        // table that stores it: the base file's label for an alias
    bool encrypted = false;
    QList<FieldDef> fields;
    QList<KeyDef> keys;

    void *(*create)() = nullptr;
    void (*destroy)(void *record) = nullptr;
    void (*copy)(void *to, const void *from) = nullptr;

    bool isAlias() const { return label != table; }
    // A field's value as it travels to the store; overlay members are cut from their base.
    QVariant value(int field, const void *record) const;
    void setValue(int field, void *record, const QVariant &value) const; // not for overlays
    int fieldIndex(QStringView name) const; // case-insensitive; -1 when unknown
    int keyIndex(QStringView name) const;   // case-insensitive; -1 when unknown
    // "PRE:Field" as the system names it in messages.
    QString qualifiedName(int field) const { return prefix + u':' + fields.at(field).name; }
};

// Resolves component lists such as "Customer,-CMTDATE,-CMTTIME" ('-' = descending) and
// checks the declaration; a bad declaration is a programming error and aborts.
VTRGL_EXPORT void finishFileDef(FileDef &def, const QList<std::pair<QString, int>> &keys);
VTRGL_EXPORT FileDef aliasOf(const FileDef &base, const QString &label, const QString &prefix);
// For VTR_DEFINE_ALIAS, which passes its label and prefix as string literals (QString has no
// implicit constructor from const char * under QT_NO_CAST_FROM_ASCII).
inline FileDef aliasOf(const FileDef &base, const char *label, const char *prefix) {
    return aliasOf(base, QString::fromLatin1(label), QString::fromLatin1(prefix));
}

// The 21 record files and 3 aliases, in declared order.
VTRGL_EXPORT const QList<const FileDef *> &allFileDefs();

// A field of record file F whose member has type T, as the record declaration names it:
// SP::Initials is FieldId<Salesmen, Text<5>>. A misspelt name, a field of another file or a
// member of the wrong type for what takes it does not compile.
template <class F, class T> struct FieldId {
    using File = F;
    using Type = T;
    int index = -1; // into F::def().fields
    static const FileDef &def() { return F::def(); }
};

// Any field of record file F, whatever its type: what a list shows or carries. A field of
// another file does not convert.
template <class F> struct FieldOf {
    int index; // into F::def().fields; -1 for none
    // Not defaulted: GCC 12 fails on a defaulted one in a member initializer of a template.
    constexpr FieldOf() noexcept
        : index(-1) {}
    template <class T>
    constexpr FieldOf(FieldId<F, T> field) noexcept // NOLINT(google-explicit-constructor)
        : index(field.index) {}
    bool isNull() const { return index < 0; }
};

// The type of a GROUP OVER member's identifier: a read-only slice of a text.
struct OverlayText {};

// Any field of any file, as descriptions that are not typed by their file hold it (a list's
// columns): the file is kept so that the list can check the field is one of its own.
struct FieldRef {
    const FileDef *(*file)() = nullptr;
    int index = -1;
    FieldRef() = default;
    template <class F, class T>
    FieldRef(FieldId<F, T> field) // NOLINT(google-explicit-constructor): names the same field
        : file(&fileDefOf<F>)
        , index(field.index) {}
    template <class F>
    FieldRef(FieldOf<F> field) // NOLINT(google-explicit-constructor): names the same field
        : file(field.isNull() ? nullptr : &fileDefOf<F>)
        , index(field.index) {}
    bool isNull() const { return file == nullptr; }
    const FileDef *def() const { return file ? file() : nullptr; }

private:
    template <class F> static const FileDef *fileDefOf() { return &F::def(); }
};

// --- field traits: how each member type maps onto the store ------------------------------

template <class T> struct FieldTraits;

template <> struct FieldTraits<Byte> {
    static constexpr FieldType type = FieldType::Unsigned8;
    static constexpr int size = 1, places = 0;
    static QVariant get(const Byte &v) { return int(v); }
    static void set(Byte &v, const QVariant &x) { v = Byte(x.toInt()); }
    static bool getInteger(const Byte &v, qint64 &x) {
        x = v;
        return true;
    }
    static void setInteger(Byte &v, qint64 x) { v = Byte(x); }
};
template <> struct FieldTraits<Long> {
    static constexpr FieldType type = FieldType::Signed32;
    static constexpr int size = 4, places = 0;
    static QVariant get(const Long &v) { return int(v); }
    static void set(Long &v, const QVariant &x) { v = Long(x.toLongLong()); }
    static bool getInteger(const Long &v, qint64 &x) {
        x = v;
        return true;
    }
    static void setInteger(Long &v, qint64 x) { v = Long(x); }
};
template <int D, int P> struct FieldTraits<DecimalField<D, P>> {
    static constexpr FieldType type = FieldType::Decimal;
    static constexpr int size = D, places = P;
    static QVariant get(const DecimalField<D, P> &v) {
        return v.isValid() ? QVariant(v.scaled()) : QVariant();
    }
    static void set(DecimalField<D, P> &v, const QVariant &x) { v.setScaled(x.toLongLong()); }
    static bool getInteger(const DecimalField<D, P> &v, qint64 &x) {
        x = v.scaled();
        return v.isValid();
    }
    static void setInteger(DecimalField<D, P> &v, qint64 x) { v.setScaled(x); }
};
template <int N> struct FieldTraits<Text<N>> {
    static constexpr FieldType type = FieldType::Text;
    static constexpr int size = N, places = 0;
    static QVariant get(const Text<N> &v) { return v.str(); }
    static void set(Text<N> &v, const QVariant &x) { v = x.toString(); }
};
template <int N> struct FieldTraits<Memo<N>> {
    static constexpr FieldType type = FieldType::Memo;
    static constexpr int size = N, places = 0;
    static QVariant get(const Memo<N> &v) { return v.str(); }
    static void set(Memo<N> &v, const QVariant &x) { v = x.toString(); }
};

template <class R, auto Member> FieldDef fieldDef(const char *name) {
    using T = std::remove_cvref_t<decltype(std::declval<R &>().*Member)>;
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = FieldTraits<T>::type;
    f.size = FieldTraits<T>::size;
    f.places = FieldTraits<T>::places;
    f.get = [](const void *r) { return FieldTraits<T>::get(static_cast<const R *>(r)->*Member); };
    f.set = [](void *r, const QVariant &v) {
        FieldTraits<T>::set(static_cast<R *>(r)->*Member, v);
    };
    if constexpr (FieldTraits<T>::type == FieldType::Text ||
                  FieldTraits<T>::type == FieldType::Memo) {
        f.getText = [](const void *r) -> const QString & {
            return (static_cast<const R *>(r)->*Member).str();
        };
        f.setText = [](void *r, const QString &v) { static_cast<R *>(r)->*Member = v; };
        f.setStoredText = [](void *r, QString &&v) {
            (static_cast<R *>(r)->*Member).setStored(std::move(v));
        };
    } else {
        f.getInteger = [](const void *r, qint64 &v) {
            return FieldTraits<T>::getInteger(static_cast<const R *>(r)->*Member, v);
        };
        f.setInteger = [](void *r, qint64 v) {
            FieldTraits<T>::setInteger(static_cast<R *>(r)->*Member, v);
        };
    }
    return f;
}

// The characters [offset, offset+length) of a blank-padded text, without trailing blanks.
template <int N> QString overlayGet(const Text<N> &base, int offset, int length) {
    return rightTrimmed(base.padded().mid(offset, length));
}
template <int N> void overlaySet(Text<N> &base, int offset, int length, const QString &value) {
    QString s = base.padded();
    s.replace(offset, length, leftCharacters(value, length).toString().leftJustified(length, u' '));
    base = s;
}

template <class R, auto Base>
FieldDef overlayDef(const char *name, const char *baseName, int offset, int length) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = FieldType::Text;
    f.size = length;
    f.overlayOf = QString::fromLatin1(baseName);
    f.offset = offset;
    f.get = nullptr; // filled by finishFileDef from the base field
    return f;
}

template <class R> FileDef fileDefFor(const char *label, const char *prefix, const char *physical) {
    FileDef d;
    d.label = QString::fromLatin1(label);
    d.prefix = QString::fromLatin1(prefix);
    d.physicalName = QString::fromLatin1(physical);
    d.table = d.label;
    d.create = []() -> void * { return new R(); };
    d.destroy = [](void *r) { delete static_cast<R *>(r); };
    d.copy = [](void *to, const void *from) {
        *static_cast<R *>(to) = *static_cast<const R *>(from);
    };
    return d;
}

} // namespace vtrgl

// --- declaration macros -------------------------------------------------------------------
// A record file is declared by two X-macros:
//   #define VTR_TERMS_FIELDS(F, G)  F(Text<20>, Terms) F(Long, Days) ...
//       F(Type, Name): a field; G(Base, Name, Offset, Length): a GROUP OVER member of Base.
//   #define VTR_TERMS_KEYS(K)  K(byTerms, vtrgl::Primary, "Terms") ...
//       K(Name, Flags, "Comp1,-Comp2"): a key; '-' marks a descending component.
// VTR_RECORD(Label, FIELDS, KEYS) then makes `LabelRecord` and the file type `Label`.

#define VTR_MEMBER_(Type, Name) Type Name{};
#define VTR_OVERLAY_ACCESSORS_(Base, Name, Offset, Length)                                         \
    QString Name() const {                                                                         \
        return vtrgl::overlayGet(Base, Offset, Length);                                            \
    }                                                                                              \
    void set##Name(const QString &v) {                                                             \
        vtrgl::overlaySet(Base, Offset, Length, v);                                                \
    }
#define VTR_KEY_ENUM_(Name, Flags, Components) Name,
#define VTR_FIELD_INDEX_(Type, Name) Name,
#define VTR_OVERLAY_INDEX_(Base, Name, Offset, Length) Name,
#define VTR_FIELD_ID_(Type, Name)                                                                  \
    static constexpr vtrgl::FieldId<FileOfFields_, Type> Name{FieldIndex_::Name};
#define VTR_OVERLAY_ID_(Base, Name, Offset, Length)                                                \
    static constexpr vtrgl::FieldId<FileOfFields_, vtrgl::OverlayText> Name{FieldIndex_::Name};
#define VTR_FIELD_DEF_(Type, Name) d.fields.append(vtrgl::fieldDef<Rec, &Rec::Name>(#Name));
#define VTR_OVERLAY_DEF_(Base, Name, Offset, Length)                                               \
    d.fields.append(vtrgl::overlayDef<Rec, &Rec::Base>(#Name, #Base, Offset, Length));
#define VTR_KEY_DEF_(Name, Flags, Components)                                                      \
    keys.append({QStringLiteral(#Name) + u'=' + QStringLiteral(Components), int(Flags)});

// The block most records end with: kept in the layout, read and written by no procedure.
#define VTR_RESERVED_FIELDS(F)                                                                     \
    F(Long, FLAG1)                                                                                 \
    F(Long, FLAG2)                                                                                 \
    F(Long, FLAG3) F(Long, FLAG4) F(Dec13_2, VALUE1) F(Dec13_2, VALUE2) F(Byte, MARKED)
// A zip code of 10 characters seen as its three parts.
#define VTR_ZIP_PARTS(G, Base) G(Base, ZIP, 0, 5) G(Base, DASH, 5, 1) G(Base, ZIP4, 6, 4)

// In a header: the record struct, its field identifiers and the file type. The identifiers
// are reached as Label::Fields::Name, or by the file's prefix (using SP = Salesmen::Fields).
#define VTR_DECLARE_RECORD(Label, FIELDS, KEYS)                                                    \
    struct Label##Record {                                                                         \
        FIELDS(VTR_MEMBER_, VTR_OVERLAY_ACCESSORS_)                                                \
        friend bool operator==(const Label##Record &, const Label##Record &) = default;            \
    };                                                                                             \
    struct Label##FieldIndex_ {                                                                    \
        enum : int { FIELDS(VTR_FIELD_INDEX_, VTR_OVERLAY_INDEX_) };                               \
    };                                                                                             \
    template <class FileOfFields_> struct Label##FieldIds_ {                                       \
        using FieldIndex_ = Label##FieldIndex_;                                                    \
        FIELDS(VTR_FIELD_ID_, VTR_OVERLAY_ID_)                                                     \
    };                                                                                             \
    struct VTRGL_EXPORT Label {                                                                    \
        using Record = Label##Record;                                                              \
        using Fields = Label##FieldIds_<Label>;                                                    \
        enum Key : int { KEYS(VTR_KEY_ENUM_) };                                                    \
        static const vtrgl::FileDef &def();                                                        \
    };

// In a header: an alias with its own label and prefix over the record of Base.
#define VTR_DECLARE_ALIAS(Alias, Base, KEYS)                                                       \
    struct VTRGL_EXPORT Alias {                                                                    \
        using Record = Base##Record;                                                               \
        using Fields = Base##FieldIds_<Alias>;                                                     \
        enum Key : int { KEYS(VTR_KEY_ENUM_) };                                                    \
        static const vtrgl::FileDef &def();                                                        \
    };

// In a .cpp: the FileDef of a record file.
#define VTR_DEFINE_RECORD(Label, Prefix, Physical, FIELDS, KEYS)                                   \
    const vtrgl::FileDef &Label::def() {                                                           \
        static const vtrgl::FileDef def = [] {                                                     \
            using Rec = Label##Record;                                                             \
            vtrgl::FileDef d = vtrgl::fileDefFor<Rec>(#Label, Prefix, Physical);                   \
            FIELDS(VTR_FIELD_DEF_, VTR_OVERLAY_DEF_)                                               \
            QList<std::pair<QString, int>> keys;                                                   \
            KEYS(VTR_KEY_DEF_)                                                                     \
            vtrgl::finishFileDef(d, keys);                                                         \
            return d;                                                                              \
        }();                                                                                       \
        return def;                                                                                \
    }

#define VTR_DEFINE_ALIAS(Alias, Prefix, Base)                                                      \
    const vtrgl::FileDef &Alias::def() {                                                           \
        static const vtrgl::FileDef def = vtrgl::aliasOf(Base::def(), #Alias, Prefix);             \
        return def;                                                                                \
    }
