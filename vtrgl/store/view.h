// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/recordfile.h"

#include <functional>

namespace vtrgl {

// A read over one file in the order of one of its keys (or physical order), limited by a
// filter, optionally joined to other files by key: each record read fills the primary buffer
// and the buffers of the joined files, as the system's reports and lists expect. Made as a
// ViewOf<File>, whose filter terms and joins take the files' own fields and keys.
class VTRGL_EXPORT View {
public:
    ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // A test over the filled buffers (primary and joined), for what terms cannot say.
    void setPredicate(std::function<bool()> predicate) { m_predicate = std::move(predicate); }

    Condition set();   // from the start of the key
    Condition setAt(); // from the primary buffer's key value
    Condition next();
    Condition previous();
    Condition condition() const { return m_condition; }
    // Of the file that ended the last read: the primary file, or a joined file whose record
    // could not be read (anything but "not found"), which is then the file to name.
    const Status &status() const;
    const RecordFile &failedFile() const { return *m_failed; }

protected:
    View(RecordFile &primary, int key); // key -1: physical order
    void addTerm(int field, Filter::Compare compare, const QVariant &value) {
        m_filter.where(field, compare, value);
    }
    void addJoin(RecordFile &other, int otherKey, const QList<int> &primaryFields, bool inner);
    void setReadFields(const QList<int> &fields) { m_fields = fields; }

private:
    struct Join {
        RecordFile *file;
        int key;
        QList<int> primaryFields;
        bool inner;
    };
    enum class Joined { Matched, Skipped, Failed };
    Condition read(bool forward);
    Joined fillJoins();

    RecordFile &m_primary;
    int m_key;
    Filter m_filter;
    Filter m_savedFilter;
    QList<int> m_fields;
    QList<int> m_savedFields;
    std::function<bool()> m_predicate;
    QList<Join> m_joins;
    Condition m_condition = Condition::Ok;
    RecordFile *m_failed = &m_primary;
};

// A view whose primary file is F.
//   ViewOf<ItemsOrd> view(ctx.file<ItemsOrd>(), ItemsOrd::byOrdNum);
//   view.where(ITE::OrdNum, Filter::Compare::Equal, 7).join(prd, Products::byPartNum,
//   ITE::PartNum);
template <class F> class ViewOf : public View {
public:
    explicit ViewOf(File<F> &primary) // physical order
        : View(primary, -1) {}
    ViewOf(File<F> &primary, typename F::Key key)
        : View(primary, key) {}

    // A term narrowing the primary file, run by the store.
    template <class T>
    ViewOf &where(FieldId<F, T> field, Filter::Compare compare, const QVariant &value) {
        addTerm(field.index, compare, value);
        return *this;
    }
    // Joins `other` by its key `key`: the key's components take, in order, the values of
    // `fields` of the primary record. The joined buffer is cleared when there is no match; a
    // joined record that cannot be read ends the read with that file's condition.
    template <class O, class... T>
    ViewOf &join(File<O> &other, typename O::Key key, FieldId<F, T>... fields) {
        addJoin(other, key, {fields.index...}, false);
        return *this;
    }
    // Fills only these fields of the primary record (and its keys' fields), the others blank:
    // less to read for a view whose records are never written back.
    template <class... T> ViewOf &reads(FieldId<F, T>... fields) {
        setReadFields({fields.index...});
        return *this;
    }
    // The same, skipping primary records without a match.
    template <class O, class... T>
    ViewOf &innerJoin(File<O> &other, typename O::Key key, FieldId<F, T>... fields) {
        addJoin(other, key, {fields.index...}, true);
        return *this;
    }
};

} // namespace vtrgl
