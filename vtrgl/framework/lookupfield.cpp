// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/lookupfield.h"

#include "vtrgl/core/text.h"

namespace vtrgl {

namespace {

// The buffer cleared and set to `value`; a range such as "this vendor's part numbers" also
// starts the key at the range's values.
void primeKey(RecordFile &file, const Filter &terms, int field, const QString &value) {
    const FileDef &def = file.def();
    // Key components that no Equal term sets keep their cleared values, so nothing from the
    // previous record affects where the read starts.
    file.clear();
    for (const Filter::Term &t : terms.terms)
        if (t.compare == Filter::Compare::Equal)
            def.setValue(t.field, file.buffer(), t.value);
    // Set last, so a term on the same field cannot replace the value looked for.
    def.setValue(field, file.buffer(), value);
}

} // namespace

LookupField::LookupField(ThreadContext &ctx, const LookupSource &source)
    : m_ctx(ctx)
    , m_source(source) {
    // The list and the filter may be left out; choose() and filter() handle their absence.
    VTR_CHECK(m_source.file && m_source.key >= 0 && m_source.field >= 0);
}

LookupField::~LookupField() = default;

Filter LookupField::filter() const {
    return m_source.filter ? m_source.filter() : Filter();
}

QString LookupField::valueInBuffer() const {
    // Depends on the buffer still holding the record after read() has ended its own FileUse.
    FileUse files(m_ctx);
    const RecordFile &file = m_source.file(files);
    return file.def().value(m_source.field, file.buffer()).toString();
}

Condition LookupField::read(const QString &value, bool forward, bool inclusive) {
    FileUse files(m_ctx);
    RecordFile &file = m_source.file(files);
    if (!files.ok())
        return Condition::NotOpen;
    const FileDef &def = file.def();
    const Filter terms = filter();
    // Saved before the lookup's filter goes on and put back after the loop, whatever the result;
    // the early return above happens before the filter is touched.
    const Filter kept = file.filter();
    file.setFilter(terms);
    primeKey(file, terms, m_source.field, value);
    Condition c = file.setAt(m_source.key);
    // An inclusive read stops at the first record. Otherwise records whose text equals the value
    // are passed over: forward from "acme" through "Acme", "ACME", "Bolt" ends on "Bolt".
    while (c == Condition::Ok) {
        c = forward ? file.next() : file.previous();
        if (c != Condition::Ok || inclusive ||
            !sameTextIgnoringCase(def.value(m_source.field, file.buffer()).toString(), value))
            break;
    }
    file.setFilter(kept);
    return c;
}

std::optional<QString> LookupField::complete(const QString &typed) {
    const QString wanted = rightTrimmed(typed);
    if (wanted.isEmpty())
        return QString();
    if (read(wanted, true, true) != Condition::Ok)
        return std::nullopt;
    const QString found = valueInBuffer();
    // The read gives the first record at or after the text, which need not begin with it: "ad" may
    // land on "Bolt" and is refused, though that record is now in the buffer.
    if (!startsWithIgnoringCase(found, wanted))
        return std::nullopt;
    return found;
}

std::optional<QString> LookupField::step(const QString &current, bool forward) {
    if (read(rightTrimmed(current), forward, false) != Condition::Ok)
        return std::nullopt;
    return valueInBuffer();
}

QCoro::Task<std::optional<QString>> LookupField::choose(QString current) {
    if (!m_source.list)
        co_return std::nullopt;
    // Kept open over the list's run, so the chosen record is still in the buffer after it.
    FileUse files(m_ctx);
    RecordFile &file = m_source.file(files);
    if (!files.ok())
        co_return std::nullopt;
    // The buffer carries the starting value to the list procedure, which gets only the thread
    // context.
    primeKey(file, filter(), m_source.field, current);
    m_ctx.setRequest(Request::Select);
    // Cleared before the list runs, so a Completed left from an earlier procedure is not taken for
    // a choice.
    m_ctx.setResponse(Response::None);
    co_await m_source.list(m_ctx);
    // Must be read before the response is reset below.
    const bool chosen = m_ctx.response() == Response::Completed;
    m_ctx.setRequest(Request::None);
    m_ctx.setResponse(Response::None);
    if (!chosen)
        co_return std::nullopt;
    co_return file.def().value(m_source.field, file.buffer()).toString();
}

} // namespace vtrgl
