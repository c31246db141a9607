// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/listdescription.h"

namespace vtrgl {

// Records whose Active field is set: what lookups offer. For LookupSource::filtered().
template <class F> std::function<Filter()> activeRecordsOnly(FieldId<F, Byte> active) {
    return [active] { return Filter().where(active, Filter::Compare::Equal, 1); };
}

// The Active box of a list of file F and the tab pairs it switches between: while the box is
// clear the tabs over every record show, while it is ticked their twins over the active records
// (a key that leads with the Active field). The box's value is a local of the list procedure,
// which outlives the list; so is the context.
template <class F> class ActiveBox {
public:
    ActiveBox(ThreadContext &ctx, FieldId<F, Byte> active, Byte &value)
        : m_ctx(&ctx)
        , m_field(active)
        , m_value(&value) {}

    ListCheckBox checkBox(const QString &text) const { return {text, m_value}; }
    // A tab over every record.
    ListSortOrderOf<F> all(ListSortOrderOf<F> order) const {
        return order.shownWhen([value = m_value] { return *value == 0; });
    }
    // A tab over the active records: read from the Active component's value on, and a new
    // record starts active.
    ListSortOrderOf<F> active(ListSortOrderOf<F> order) const {
        const Byte *value = m_value;
        return order.shownWhen([value] { return *value != 0; })
            .filtered([field = m_field, value] {
                return Filter().where(field, Filter::Compare::Equal, int(*value));
            })
            .primed([ctx = m_ctx, field = m_field, value] {
                F::def().setValue(field.index, ctx->template file<F>().buffer(), int(*value));
            });
    }

private:
    ThreadContext *m_ctx;
    FieldId<F, Byte> m_field;
    Byte *m_value;
};

} // namespace vtrgl
