// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

#include <QList>
#include <functional>
#include <initializer_list>
#include <type_traits>

namespace vtrgl {

// One member of an entry held in memory tied to one field of the record it comes from.
// Numbers tie to numbers of the same places and texts to texts (a memo included: the entry's
// text cuts it); anything else does not compile.
template <class Entry, class F> struct FieldLink {
    template <class M, class T>
    FieldLink(M Entry::*member, FieldId<F, T> field) // NOLINT(google-explicit-constructor)
        : index(field.index) {
        static_assert(sameKind<M, T>(), "the member and the field hold different kinds of value");
        toEntry = [member, field](const typename F::Record &record, Entry &entry) {
            FieldTraits<M>::set(entry.*member, F::def().fields.at(field.index).get(&record));
        };
        toRecord = [member, field](const Entry &entry, typename F::Record &record) {
            F::def().fields.at(field.index).set(&record, FieldTraits<M>::get(entry.*member));
        };
    }

    int index;
    std::function<void(const typename F::Record &, Entry &)> toEntry;
    std::function<void(const Entry &, typename F::Record &)> toRecord;

private:
    static constexpr bool isText(FieldType type) {
        return type == FieldType::Text || type == FieldType::Memo;
    }
    template <class M, class T> static constexpr bool sameKind() {
        constexpr FieldType m = FieldTraits<M>::type, t = FieldTraits<T>::type;
        if constexpr (isText(m) || isText(t))
            return isText(m) && isText(t);
        else
            return m == t && FieldTraits<M>::places == FieldTraits<T>::places;
    }
};

// The members of an entry held in memory and the fields of its record they stand for, declared
// once: every copy between the two goes through it. Members not named here are the entry's
// own (its place in the queue, marks) and are left alone.
//   const FieldMap<OrderLineQueueEntry, ItemsOrd> map{{&OrderLineQueueEntry::QTY, ITE::QTY}};
template <class Entry, class F> class FieldMap {
public:
    FieldMap(std::initializer_list<FieldLink<Entry, F>> links)
        : m_links(links) {}

    void toEntry(const typename F::Record &record, Entry &entry) const {
        for (const auto &link : m_links)
            link.toEntry(record, entry);
    }
    void toRecord(const Entry &entry, typename F::Record &record) const {
        for (const auto &link : m_links)
            link.toRecord(entry, record);
    }
    // Whether the record's field `index` has a member of the entry.
    bool maps(int index) const {
        for (const auto &link : m_links)
            if (link.index == index)
                return true;
        return false;
    }

private:
    QList<FieldLink<Entry, F>> m_links;
};

} // namespace vtrgl
