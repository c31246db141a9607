// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listdescription.h"

#include <optional>

// Lookup fields: an entry that names a record of another file by a key of that file. The entry
// is checked and completed against the key, its up and down arrows step through the records,
// and its "..." button opens the file's list in select mode. This is the rule, without widgets;
// LookupEntry (ui/form/fieldbinding.h) is the entry of a form.

namespace vtrgl {

// Where a lookup entry finds its records. Build with LookupSource::of():
//   LookupSource::of(CSR::Name, CustRef::byName, CustRefBrowse)
//   LookupSource::of(CUS::Name, Customer::byName, CustomerBrowse).filtered([] {
//       return Filter().where(CUS::Active, Filter::Compare::Equal, 1); })
struct VTRGL_EXPORT LookupSource {
    std::function<RecordFile &(FileUse &)> file; // the lookup file on the entry's thread
    int key = -1;                                // read in this key; `field` is its last component
    int field = -1;                              // the lookup file's field the entry names
    // The list the button opens with GlobalRequest 4; it leaves the chosen record in the
    // file's buffer with GlobalResponse 1. Null: the entry has no button action.
    ThreadProcedure list;
    // Only records that pass qualify, read each time the entry is checked. Equal terms on the
    // key's leading components also set where the key is read from.
    std::function<Filter()> filter;

    template <class F, int N>
    static LookupSource of(FieldId<F, Text<N>> field, typename F::Key key,
                           ThreadProcedure list = {}) {
        LookupSource s;
        s.file = [](FileUse &files) -> RecordFile & { return files.use<F>(); };
        s.key = int(key);
        s.field = field.index;
        s.list = std::move(list);
        return s;
    }
    LookupSource &filtered(std::function<Filter()> terms) {
        filter = std::move(terms);
        return *this;
    }
};

// The rule of one lookup entry on a thread. Every answer that names a record leaves it in the
// lookup file's buffer on that thread (the buffer the caller reads the record from); the
// file's reading position and filter are its own again afterwards.
class VTRGL_EXPORT LookupField {
public:
    LookupField(ThreadContext &ctx, const LookupSource &source);
    ~LookupField();
    LookupField(const LookupField &) = delete;
    LookupField &operator=(const LookupField &) = delete;

    const LookupSource &source() const { return m_source; }
    // The stored value `typed` names: the first qualifying record, in key order, whose value
    // begins with `typed`, letter case and trailing blanks ignored ("acme" -> "Acme Tools").
    // A blank entry names nothing and stays blank; nullopt when no record qualifies.
    std::optional<QString> complete(const QString &typed);
    // The qualifying record after (forward) or before `current` in key order; nullopt at the end.
    std::optional<QString> step(const QString &current, bool forward);
    // The button: opens the list in select mode on `current` and answers the chosen value;
    // nullopt when the list was left without a choice (or there is no list).
    QCoro::Task<std::optional<QString>> choose(QString current);

private:
    Filter filter() const;
    // Reads from `value` on in key order; the record read stays in the buffer.
    Condition read(const QString &value, bool forward, bool inclusive);
    QString valueInBuffer() const;

    ThreadContext &m_ctx;
    LookupSource m_source;
};

} // namespace vtrgl
