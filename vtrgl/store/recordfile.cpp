// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/recordfile.h"

#include "vtrgl/store/sqldialect.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace vtrgl {

using Sql::Direction;

namespace {
// Statement ids: the shape in the low half, the filter's shape above it.
enum StatementKind : quint32 {
    // Bit 31 marks the fixed statements. A walk's id from readAhead() keeps that bit clear, so the
    // two families never share an id. The key or field index fills the low bits.
    GetKind = 0x80000000u,
    DuplicateKind = 0x81000000u,
    InsertKind = 0x82000000u,
    UpdateKind = 0x83000000u,
    ByRidKind = 0x84000000u,
    RemoveKind = 0x85000000u,
    SumKind = 0x86000000u
};
// A walk's batches grow from 20 rows to 5000 and then stay there, so a short look costs little and
// a long report few statements. The count of sizes, 4, also serves as the step of a single-row
// read, which no real batch uses.
constexpr int batchSizes[] = {20, 100, 1000, 5000};
constexpr int batchSteps = int(std::size(batchSizes));

// A value compared with a text goes as the field would keep it: what the store holds has no
// trailing blanks and no control characters, and the server would cut a value at a NUL.
QVariant boundValue(const FileDef &def, const Filter::Term &term) {
    // Only FieldType::Text loses its trailing blanks: "AB  " is compared as "AB" there, while
    // other text types only go through storableText(). Numbers, and values that are not strings,
    // are bound as they came.
    const FieldDef &field = def.fields.at(term.field);
    if (!field.isText() || term.value.typeId() != QMetaType::QString)
        return term.value;
    const QString text = storableText(term.value.toString());
    return field.type == FieldType::Text ? rightTrimmed(text) : text;
}
// Of a get's key values, to pass over most remembered reads without comparing values.
size_t hashOf(const QVariantList &values) {
    // Each value's hash is mixed into the one before, so the order of the values counts. Equal
    // hashes prove nothing: recall() still compares the values.
    size_t h = 0;
    for (const QVariant &v : values)
        h = qHashMulti(h, v.typeId() == QMetaType::QString ? qHash(v.toString())
                                                           : qHash(v.toLongLong()));
    return h;
}
} // namespace

// Two records are made: the working buffer, and a blank one that is only copied from, to wipe the
// buffer or a pool record.
RecordFile::RecordFile(Database &db, const FileDef &def)
    : m_db(db)
    , m_def(def)
    , m_buffer(def.create())
    , m_blank(def.create())
    , m_statements(db) {
    for (int f : Sql::storedFields(def)) {
        const FieldDef &field = def.fields.at(f);
        // Sealed is decided before the field's type: a sealed number is stored as bytes like a
        // sealed text, and must not be read as an integer.
        const ColumnKind kind = !Sql::storedPlain(def, f) ? ColumnKind::Sealed
                                : field.isText()          ? ColumnKind::Text
                                                          : ColumnKind::Integer;
        m_columns.push_back({&field, f, kind});
    }
    // Set 0 reads every column. Its empty field list means "whole record", which deliver() uses to
    // tell a full read from a partial one, and setReadFields() with an empty list finds it again.
    m_readSets.push_back({{}, {}, m_columns});
}

// A shape is the filter's fields and comparisons without their values, so filters that differ only
// in values share one statement. The index returned becomes part of statement ids: shapes are only
// appended, never moved or removed.
int RecordFile::filterShape(const Filter &filter) {
    // Met again for every order a report reads the lines of: found without building it.
    const auto same = [&](const QList<std::pair<int, int>> &shape) {
        // Both ranges are given with their ends, so a filter with more or fewer terms than the
        // shape does not match it.
        return std::equal(shape.begin(), shape.end(), filter.terms.begin(), filter.terms.end(),
                          [](const std::pair<int, int> &s, const Filter::Term &t) {
                              return s.first == t.field && s.second == int(t.compare);
                          });
    };
    for (qsizetype i = 0; i < m_filterShapes.size(); ++i)
        if (same(m_filterShapes.at(i)))
            return int(i);
    QList<std::pair<int, int>> shape;
    for (const Filter::Term &t : filter.terms)
        shape.append({t.field, int(t.compare)});
    m_filterShapes.append(shape);
    return int(m_filterShapes.size() - 1);
}

void RecordFile::setFilter(const Filter &filter) {
    // Setting the same filter again (a view does before every read) keeps the rows read ahead.
    if (filter == m_filter)
        return;
    // The position has to be saved while the pool still holds the record last delivered; the walk
    // then goes on from there under the new filter.
    dropAhead(true);
    m_filter = filter;
    m_filterShape = filterShape(filter);
    // Kept in the order of the terms, which is the order their placeholders are bound in after the
    // key's values.
    m_filterValues.clear();
    for (const Filter::Term &t : std::as_const(filter.terms))
        m_filterValues.append(boundValue(m_def, t));
}

void RecordFile::setReadFields(const QList<int> &fields) {
    if (fields == readFields())
        return;
    // Rows read ahead were decoded under the old narrowing and may lack fields now asked for.
    dropAhead(true);
    // A report's view narrows a file again for every order: each narrowing is worked out once.
    for (size_t i = 0; i < m_readSets.size(); ++i) {
        if (m_readSets[i].asked == fields) {
            m_readSet = int(i);
            return;
        }
    }
    // An empty list asks for every field, so everything starts as wanted.
    QList<bool> wanted(m_def.fields.size(), fields.isEmpty());
    const auto want = [&](int field) {
        const FieldDef &f = m_def.fields.at(field);
        // A key may order on a view of another field's characters: that field is read.
        if (f.isOverlay()) {
            for (qsizetype i = 0; i < m_def.fields.size(); ++i)
                if (m_def.fields.at(i).name == f.overlayOf)
                    wanted[i] = true;
        } else {
            wanted[field] = true;
        }
    };
    for (int field : fields)
        want(field);
    // A walk goes on from the key values of the record last read, and a list from any key's.
    for (const KeyDef &key : m_def.keys)
        for (const KeyComponent &c : key.components)
            want(c.field);
    ReadSet set{fields, {}, {}};
    for (const Column &column : m_columns) {
        if (wanted.at(column.index)) {
            set.columns.push_back(column);
            set.fields.append(column.index);
        }
    }
    // A narrowing that ends up needing every column is a whole read. Clearing the list keeps its
    // records from being marked partial, which put() would refuse.
    if (set.columns.size() == m_columns.size())
        set.fields.clear();
    m_readSet = int(m_readSets.size());
    m_readSets.push_back(std::move(set));
}

// The id must differ wherever the SQL differs, because the statement is looked up by id alone. On
// null the failure is already recorded, so callers just return condition().
template <class Build> Statement *RecordFile::statement(quint64 id, Build &&build) {
    Status status;
    Statement *st = m_statements.get(id, std::forward<Build>(build), status);
    if (!st)
        fail(status);
    return st;
}

// The file owns every record it made through m_def.create(): the read-ahead pool, the remembered
// gets, the buffer and the blank.
RecordFile::~RecordFile() {
    for (void *record : m_pool)
        m_def.destroy(record);
    for (const Got &got : m_got)
        m_def.destroy(got.record);
    m_def.destroy(m_buffer);
    m_def.destroy(const_cast<void *>(m_blank));
}

// Success is recorded the same way as failure, so it also overwrites the last error in m_status
// and in the sink.
Condition RecordFile::succeed() {
    return fail(Status{});
}

Condition RecordFile::fail(Condition c, const QString &message) {
    return fail(Status{c, 0, message});
}

// Every outcome passes through here. The returned condition lets a caller record and return in one
// statement.
Condition RecordFile::fail(const Status &s) {
    m_status = s;
    if (m_errorSink)
        *m_errorSink = s;
    return s.condition;
}

Condition RecordFile::open() {
    if (m_open)
        return fail(Condition::AlreadyOpen);
    if (!m_db.isOpen())
        return fail(Condition::NotOpen, QStringLiteral("the data file is not open"));
    Status s = m_db.checkFile(m_def);
    // Another station holding the file past the lock wait: the file is locked.
    if (s.condition == Condition::RecordHeld)
        s.condition = Condition::FileLocked;
    if (!s.ok())
        return fail(s);
    // Set only once the check has passed, so a failed open can simply be tried again.
    m_open = true;
    return succeed();
}

Condition RecordFile::create() {
    const Status s = m_db.createFile(m_def);
    return s.ok() ? succeed() : fail(s);
}

Condition RecordFile::close() {
    dropAhead(false);
    if (!m_open)
        return fail(Condition::NotOpen);
    m_open = false;
    m_mode = Mode::None;
    return succeed();
}

// A rid of 0 means the buffer stands for no stored record: put(), remove() and reget() answer
// NoRecord, and duplicate() counts every match. The walk's own position is not touched.
void RecordFile::clear() {
    m_def.copy(m_buffer, m_blank);
    m_rid = 0;
    m_version = 0;
    m_partial = false;
}

QVariantList RecordFile::keyValues(int key) const {
    return keyValuesOf(m_buffer, key);
}

QVariantList RecordFile::keyValuesOf(const void *record, int key) const {
    QVariantList values;
    for (const KeyComponent &c : m_def.keys.at(key).components)
        values.append(m_def.value(c.field, record));
    return values;
}

// Blank means every component is an empty text or zero; one filled component is enough to make the
// key count.
bool RecordFile::keyIsBlank(int key) const {
    for (const QVariant &v : keyValues(key)) {
        if (v.typeId() == QMetaType::QString ? !v.toString().isEmpty() : v.toLongLong() != 0)
            return false;
    }
    return true;
}

bool RecordFile::loadValue(int field, const QVariant &stored) {
    const FieldDef &f = m_def.fields.at(field);
    QVariant v = stored;
    // A sealed value is opened first. Its plain form is text even for a number, so it is converted
    // back by the field's type.
    if (!Sql::storedPlain(m_def, field)) {
        const auto plain = m_db.cipher().open(stored.toByteArray());
        if (!plain)
            return false;
        if (f.isText())
            v = QString::fromUtf8(*plain);
        else
            v = plain->toLongLong();
    }
    m_def.setValue(field, m_buffer, v);
    return true;
}

bool RecordFile::loadRow(const QVariantList &row) {
    // A row is the rid, the version and then one value per column in the order of m_columns: 5
    // columns make 7 values.
    if (row.size() != qsizetype(m_columns.size()) + 2)
        return false;
    m_def.copy(m_buffer, m_blank);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!loadValue(m_columns[i].index, row.at(qsizetype(i) + 2)))
            return false;
    m_rid = row.at(0).toLongLong();
    m_version = row.at(1).toLongLong();
    m_partial = false;
    return true;
}

bool RecordFile::decodeRow(const Statement &st, void *record, const std::vector<Column> &columns) {
    // Result columns 0 and 1 are the rid and the version, which the callers read themselves. The
    // given columns must be in the order the statement selects them.
    int c = 2;
    for (const Column &column : columns) {
        const FieldDef &f = *column.field;
        switch (column.kind) {
        case ColumnKind::Integer:
            f.setInteger(record, st.integer(c));
            break;
        case ColumnKind::Text:
            f.setStoredText(record, QString::fromUtf8(st.bytes(c)));
            break;
        case ColumnKind::Sealed: {
            const QByteArrayView data = st.bytes(c);
            // The bytes are wrapped without a copy, so they have to be opened before the statement
            // steps on. An empty value may come with a null pointer, which "" replaces.
            const auto plain = m_db.cipher().open(
                QByteArray::fromRawData(data.isNull() ? "" : data.data(), data.size()));
            if (!plain)
                return false;
            if (f.isText())
                f.setStoredText(record, QString::fromUtf8(*plain));
            else
                f.setInteger(record, plain->toLongLong());
            break;
        }
        }
        ++c;
    }
    return true;
}

// Binds one parameter per column from 1 on, in the order of m_columns; put() counts on this to
// place its rid and version after them. On false the condition is already set and the statement
// must not be run.
bool RecordFile::bindRecord(Statement &st) {
    int i = 1;
    for (const Column &column : m_columns) {
        const FieldDef &f = *column.field;
        qint64 number = 0;
        QByteArray bytes;
        if (f.isText()) {
            bytes = f.getText(m_buffer).toUtf8();
        } else if (!f.getInteger(m_buffer, number)) {
            fail(Condition::DriverError,
                 QStringLiteral("value out of range in ") + m_def.qualifiedName(column.index));
            return false;
        }
        // Numbers are sealed as their decimal digits, so -250 is sealed as "-250", which
        // decodeRow() and loadValue() turn back with toLongLong().
        if (column.kind == ColumnKind::Sealed)
            st.bindBytes(i, m_db.cipher().seal(f.isText() ? bytes : QByteArray::number(number)));
        else if (column.kind == ColumnKind::Text)
            st.bindText(i, bytes);
        else
            st.bindInteger(i, number);
        ++i;
    }
    return true;
}

// Returns the next free parameter number: two values bound from 1 give 3, where the caller goes
// on.
int RecordFile::bindValues(Statement &st, int first, const QVariantList &values) {
    for (const QVariant &v : values)
        st.bind(first++, v);
    return first;
}

Status RecordFile::runWrite(Statement &st, bool *behind) {
    // Noted before it runs, so a write that then fails counts as well.
    m_db.noteWrite();
    // Without a pointer the caller needs the answer at once, as remove() does for its count of
    // changes. *behind is left alone on this path, so callers start it at false.
    if (!behind || !m_writeBehind)
        return st.run();
    Status s;
    *behind = st.runBehind(s);
    return s;
}

// Places the walk outside the records: next() then gives the first in key order and previous() the
// last.
Condition RecordFile::set(int key) {
    dropAhead(false);
    Q_ASSERT(key >= 0 && key < m_def.keys.size());
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = key;
    m_mode = Mode::Start;
    return succeed();
}

Condition RecordFile::setAt(int key) {
    dropAhead(false);
    Q_ASSERT(key >= 0 && key < m_def.keys.size());
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = key;
    m_mode = Mode::Bound;
    // The values are taken from the buffer now, so later edits to it do not move the start. The
    // whole run of records equal to them counts in either direction: next() starts at its first
    // record and previous() at its last.
    m_values = keyValues(key);
    m_wholeRun = true;
    m_inclusive = false;
    return succeed();
}

Condition RecordFile::setPhysical() {
    dropAhead(false);
    if (!m_open)
        return fail(Condition::NotOpen);
    // Key -1 stands for rid order throughout the walk.
    m_key = -1;
    m_mode = Mode::Start;
    return succeed();
}

Position RecordFile::position() const {
    return {m_key, m_key >= 0 ? keyValues(m_key) : QVariantList(), m_rid};
}

Condition RecordFile::reset(const Position &position) {
    dropAhead(false);
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = position.key;
    m_mode = Mode::Bound;
    m_values = position.values;
    m_ridBound = position.rid;
    // The record at the position is itself the first one read, in either direction, if it is still
    // there; otherwise the walk starts at its neighbour.
    m_inclusive = true;
    m_wholeRun = false;
    return succeed();
}

void RecordFile::dropAhead(bool keepPosition) {
    // The key values come from the pool's copy, not the buffer, which the program may have changed
    // since the read. The rid bound was already set by deliver(). After set(), setAt() or reset()
    // no slot is current, so the position they made stays.
    if (keepPosition && m_lastSlot >= 0 && m_key >= 0)
        m_values = keyValuesOf(m_pool[size_t(m_lastSlot)], m_key);
    m_lastSlot = -1;
    m_aheadCount = m_aheadNext = 0;
    // The next batch starts small again, at 20 rows.
    m_batchStep = 0;
    m_aheadEnded = false;
}

// Appends rows to the batch behind those of earlier levels until it holds `limit`, and returns how
// many it added. The statement is reset in every case so it can be run again.
int RecordFile::stepInto(Statement &st, int limit, Status &status) {
    Statement::Step step = Statement::Step::Done;
    const ReadSet &read = m_readSets.at(size_t(m_readSet));
    int count = 0;
    while (m_aheadCount < limit && (step = st.step()) == Statement::Step::Row) {
        const size_t slot = size_t(m_aheadCount);
        // Pool records are made as a batch first needs them and then reused. Set -1 marks a new
        // one, which holds nothing that needs wiping.
        if (slot == m_pool.size()) {
            m_pool.push_back(m_def.create());
            m_poolIds.emplace_back();
            m_poolSets.push_back(-1);
        }
        // A row read before under another narrowing holds fields this one leaves blank.
        if (!read.fields.isEmpty() && m_poolSets[slot] != m_readSet && m_poolSets[slot] != -1)
            m_def.copy(m_pool[slot], m_blank);
        m_poolSets[slot] = m_readSet;
        if (!decodeRow(st, m_pool[slot], read.columns)) {
            status = {Condition::DriverError, 0,
                      QStringLiteral("cannot read a record of ") + m_def.physicalName};
            break;
        }
        m_poolIds[slot] = {st.integer(0), st.integer(1)};
        ++m_aheadCount;
        ++count;
    }
    if (step == Statement::Step::Failed)
        status = st.error();
    st.reset();
    return count;
}

// Call only when an undelivered row is in the pool. The copy lets the program change the buffer
// without harming the position, whose key values are worked out from the slot only if they are
// needed.
Condition RecordFile::deliver() {
    const size_t slot = size_t(m_aheadNext++);
    m_def.copy(m_buffer, m_pool[slot]);
    m_rid = m_poolIds[slot].first;
    m_version = m_poolIds[slot].second;
    m_lastSlot = int(slot);
    m_mode = Mode::Bound;
    // From here the walk goes on strictly beyond this record, in whichever direction is read next.
    m_ridBound = m_rid;
    m_inclusive = false;
    m_wholeRun = false;
    m_partial = !m_readSets.at(size_t(m_readSet)).fields.isEmpty();
    return succeed();
}

Condition RecordFile::readAhead(bool forward) {
    // The position must outlive the slots the next batch overwrites.
    if (m_lastSlot >= 0 && m_key >= 0)
        m_values = keyValuesOf(m_pool[size_t(m_lastSlot)], m_key);
    m_lastSlot = -1;
    m_aheadCount = m_aheadNext = 0;
    m_aheadEnded = false;
    // The single-row wish holds for one read. It leaves the batch step alone, so after last() the
    // first previous() asks for 20 rows.
    const bool one = std::exchange(m_readOne, false);
    const int step = one ? batchSteps : m_batchStep;
    const int limit = one ? 1 : batchSizes[m_batchStep];
    if (!one && m_batchStep + 1 < batchSteps)
        ++m_batchStep;
    m_aheadForward = forward;
    // Remembered so that read() can drop these rows once something has been written.
    m_aheadGeneration = m_db.writeGeneration();

    const Direction dir = forward ? Direction::Forward : Direction::Backward;
    // The batch's first statement has its limit written in: with a bound limit, a plan made
    // once for every value would guess how many rows are read. A later level asks for what the
    // levels before left, bound.
    const auto asked = [&] { return m_aheadCount == 0 ? limit : -1; };
    const auto extra = [&] { return Sql::filterTerms(m_def, m_filterShapes.at(m_filterShape)); };
    // Statement shapes: direction, start or level, inclusive, key; the filter's shape above.
    const auto shape = [&](int level, bool inclusive) {
        // Bits 0 and 1 hold direction and inclusive, 2 to 9 the level plus 1, 10 to 27 the key
        // plus 1, 28 to 30 the batch step plus 1 (0 for a bound limit), 32 to 47 the filter's
        // shape, and the read set lies above. Each index must stay within its bits, or two
        // different statements would share an id.
        return quint64(forward) | quint64(inclusive) << 1 | quint64(level + 1) << 2 |
               quint64(m_key + 1) << 10 | quint64(asked() > 0 ? step + 1 : 0) << 28 |
               quint64(m_filterShape) << 32 | quint64(m_readSet) << 48;
    };
    const QList<int> &fields = m_readSets.at(size_t(m_readSet)).fields;
    // Runs one statement whose leading bound values are `values`, adding its rows to the batch.
    Status status;
    const auto run = [&](Statement *st, const QVariantList &values) {
        if (!st)
            return false;
        // The order is fixed by the SQL: the key values or rid first, then the filter's values,
        // and the limit last if it is bound.
        int i = bindValues(*st, 1, values);
        i = bindValues(*st, i, m_filterValues);
        if (asked() < 0)
            st->bindInteger(i, limit - m_aheadCount);
        stepInto(*st, limit, status);
        return status.ok();
    };
    bool ok = true;
    if (m_mode == Mode::Start) {
        Statement *st =
            m_key < 0
                ? statement(
                      shape(-1, false),
                      [&] { return Sql::physicalSeek(m_def, dir, true, extra(), asked(), fields); })
                : statement(shape(-1, false), [&] {
                      return Sql::seek(m_def, keyedTable(m_key), m_key, dir, -1, false, extra(),
                                       asked(), fields);
                  });
        ok = run(st, {});
    } else if (m_key < 0) {
        qint64 bound = m_ridBound;
        // The bound itself is left out by the seek, so an inclusive start moves it by one: from
        // rid 50, forward binds 49 and backward 51.
        if (m_inclusive)
            bound += forward ? -1 : 1;
        ok =
            run(statement(
                    shape(0, false),
                    [&] { return Sql::physicalSeek(m_def, dir, false, extra(), asked(), fields); }),
                {bound});
    } else {
        // The records beyond the position: first those with every component equal (by rid),
        // then with all but the last equal, and so on; each step is one index seek however
        // long the runs of equal values are, and the batch fills across them.
        const int n = int(m_def.keys.at(m_key).components.size());
        // With two components and a position of (A, 5, rid 9) read forward, level 2 takes A, 5 and
        // rids above 9, level 1 takes A and values above 5, and level 0 whatever follows A. A
        // whole run starts at level 1 with 5 included and needs no rid.
        const int top = m_wholeRun ? n - 1 : n;
        for (int level = top; level >= 0 && ok && m_aheadCount < limit; --level) {
            QVariantList values = m_values.mid(0, level);
            values.append(level == n ? QVariant(m_ridBound) : m_values.value(level));
            // Only the first level may include its bound; at the lower ones it would read again
            // the records already covered.
            const bool inclusive = level == top && (m_inclusive || m_wholeRun);
            ok = run(statement(shape(level, inclusive),
                               [&] {
                                   return Sql::seek(m_def, keyedTable(m_key), m_key, dir, level,
                                                    inclusive, extra(), asked(), fields);
                               }),
                     values);
        }
    }
    // An ok status here means the statement could not be had, and statement() has recorded why;
    // fail(status) would overwrite that with success.
    if (!ok)
        return status.ok() ? condition() : fail(status);
    if (m_aheadCount == 0)
        return fail(Condition::NoRecord);
    // With 37 rows for a limit of 100, read 38 is told NoRecord without a statement and read 39
    // asks the store again. A full batch says nothing about what follows.
    m_aheadEnded = m_aheadCount < limit;
    return deliver();
}

Condition RecordFile::read(bool forward) {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_mode == Mode::None)
        return fail(Condition::NoRecord);
    // A turn, or anything written through this station meanwhile, goes back to the file.
    if (m_aheadForward != forward || m_aheadGeneration != m_db.writeGeneration())
        dropAhead(true);
    if (m_aheadNext < m_aheadCount)
        return deliver();
    // The batch came short of its limit: the store had nothing more then, and asking again
    // straight away would cost statements for that answer. Told once; the next read asks.
    if (std::exchange(m_aheadEnded, false))
        return fail(Condition::NoRecord);
    return readAhead(forward);
}

Condition RecordFile::last(int key) {
    const Condition c = set(key);
    if (c != Condition::Ok)
        return c;
    // Often only the highest record is wanted, so one row is read instead of a batch. It is set
    // after set() has succeeded, so a refused call leaves no wish behind for a later read.
    m_readOne = true;
    return read(false);
}

Condition RecordFile::next() {
    return read(true);
}

Condition RecordFile::previous() {
    return read(false);
}

// Reads whole records only, so m_buffer needs no wiping first. When no row comes, the buffer and
// its rid stay as they were.
Condition RecordFile::readOne(Statement &st) {
    const Statement::Step step = st.step();
    Condition c = Condition::Ok;
    if (step == Statement::Step::Row) {
        if (decodeRow(st, m_buffer, m_columns)) {
            m_rid = st.integer(0);
            m_version = st.integer(1);
            m_partial = false;
            succeed();
        } else {
            c = fail(Condition::DriverError,
                     QStringLiteral("cannot read a record of ") + m_def.physicalName);
        }
    } else if (step == Statement::Step::Done) {
        c = fail(Condition::NoRecord);
    } else {
        c = fail(st.error());
    }
    st.reset();
    return c;
}

Condition RecordFile::get(int key) {
    Q_ASSERT(key >= 0 && key < m_def.keys.size());
    // A get does not move the walk: next() goes on from the record the walk last delivered, not
    // from the one found here.
    dropAhead(true);
    if (!m_open)
        return fail(Condition::NotOpen);
    // Such a key holds no blank values, so the answer is known without asking the store.
    if (m_def.keys.at(key).excludesBlank() && keyIsBlank(key))
        return fail(Condition::NotFound);
    const QVariantList values = keyValues(key);
    if (const Got *got = recall(key, values)) {
        if (!got->found)
            return fail(Condition::NotFound);
        m_def.copy(m_buffer, got->record);
        m_rid = got->rid;
        m_version = got->version;
        return succeed();
    }
    Statement *st = statement(GetKind | quint32(key),
                              [&] { return Sql::findEqual(m_def, keyedTable(key), key, false); });
    if (!st)
        return condition();
    bindValues(*st, 1, values);
    Condition c = readOne(*st);
    // Changed before remember() sees it, which keeps NotFound as an answer but not errors.
    if (c == Condition::NoRecord)
        c = fail(Condition::NotFound);
    remember(key, values, c);
    return c;
}

// An answer is good only while reads are held, in the same epoch and with no write since. The
// pointer is into m_got, so use it before remember() can grow the vector.
RecordFile::Got *RecordFile::recall(int key, const QVariantList &values) {
    if (!m_db.readsHeld() || m_gotEpoch != m_db.readsEpoch() ||
        m_gotGeneration != m_db.writeGeneration())
        return nullptr;
    const size_t hash = hashOf(values);
    for (Got &got : m_got)
        if (got.key == key && got.hash == hash && got.values == values)
            return &got;
    return nullptr;
}

void RecordFile::remember(int key, const QVariantList &values, Condition found) {
    constexpr size_t kept = 32;
    if (!m_db.readsHeld() || (found != Condition::Ok && found != Condition::NotFound))
        return;
    if (m_gotEpoch != m_db.readsEpoch() || m_gotGeneration != m_db.writeGeneration()) {
        // Key -1 matches no get; the entries keep their records for reuse.
        for (Got &got : m_got)
            got.key = -1;
        m_gotEpoch = m_db.readsEpoch();
        m_gotGeneration = m_db.writeGeneration();
    }
    // The first 32 answers each add an entry, then the oldest place is overwritten: after entry 31
    // the next index is 32 % 32 = 0.
    if (m_got.size() < kept) {
        m_got.push_back({});
        m_got.back().record = m_def.create();
        m_gotNext = m_got.size() - 1;
    }
    Got &got = m_got[m_gotNext];
    m_gotNext = (m_gotNext + 1) % kept;
    got.key = key;
    got.values = values;
    got.hash = hashOf(values);
    // A miss is remembered too. Its record is then left over from earlier use, so look at `found`
    // before reading it.
    got.found = found == Condition::Ok;
    if (got.found) {
        m_def.copy(got.record, m_buffer);
        got.rid = m_rid;
        got.version = m_version;
    }
}

Condition RecordFile::sum(int field, const Filter &where, qint64 &total) {
    total = 0;
    if (!m_open)
        return fail(Condition::NotOpen);
    // The store does the adding, so the field must be a number it can read, not a sealed one.
    Q_ASSERT(!m_def.fields.at(field).isText() && Sql::storedPlain(m_def, field));
    const int shape = filterShape(where);
    Statement *st = statement(quint64(shape) << 32 | SumKind | quint32(field), [&] {
        return Sql::sum(m_def, field, Sql::filterTerms(m_def, m_filterShapes.at(shape)));
    });
    if (!st)
        return condition();
    int i = 1;
    for (const Filter::Term &t : where.terms)
        st->bind(i++, boundValue(m_def, t));
    const Statement::Step step = st->step();
    if (step == Statement::Step::Row)
        total = st->integer(0);
    const Status s = step == Statement::Step::Row ? Status{} : st->error();
    st->reset();
    return fail(s);
}

bool RecordFile::duplicate(int key) {
    if (!m_open || (m_def.keys.at(key).excludesBlank() && keyIsBlank(key)))
        return false;
    // A stored record must not count as its own duplicate, so its rid is bound last and left out
    // of the search. That is a different SQL text, told apart by bit 16 of the id.
    const bool other = m_rid != 0;
    Statement *st = statement(DuplicateKind | quint32(other) << 16 | quint32(key),
                              [&] { return Sql::findEqual(m_def, keyedTable(key), key, other); });
    if (!st)
        return false;
    const int i = bindValues(*st, 1, keyValues(key));
    if (other)
        st->bindInteger(i, m_rid);
    const bool found = st->step() == Statement::Step::Row;
    st->reset();
    return found;
}

QString RecordFile::keyedTable(int key) const {
    return m_db.backend()->keyedTable(m_def, key);
}

// Gives the first unique key, in the order declared, whose values another record holds, or -1 when
// none is found, as when that record has gone meanwhile.
int RecordFile::findDuplicateKey() {
    for (int k = 0; k < m_def.keys.size(); ++k)
        if (m_def.keys.at(k).unique() && duplicate(k))
            return k;
    return -1;
}

Condition RecordFile::add() {
    if (!m_open)
        return fail(Condition::NotOpen);
    m_duplicateKey = -1;
    Statement *st = statement(InsertKind, [&] { return m_db.backend()->insert(m_def); });
    if (!st || !bindRecord(*st))
        return condition();
    bool behind = false;
    const Status s = runWrite(*st, &behind);
    if (!s.ok()) {
        if (s.condition == Condition::DuplicateKey) {
            m_rid = 0; // nothing was added: every other record counts
            m_duplicateKey = findDuplicateKey();
        }
        return fail(s);
    }
    // The rid of an insert sent behind is not known yet. With 0, put(), remove() and reget()
    // refuse the buffer until the record is read again. Otherwise a new record starts at version
    // 1.
    m_rid = behind ? 0 : st->insertedId();
    m_version = behind ? 0 : 1;
    m_partial = false;
    return succeed();
}

Condition RecordFile::put() {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_rid == 0)
        return fail(Condition::NoRecord);
    // The fields the read left blank would overwrite the stored ones.
    if (m_partial)
        return fail(Condition::DriverError,
                    m_def.physicalName + QStringLiteral(": a record read in part is not written"));
    m_duplicateKey = -1;
    Statement *st = statement(UpdateKind, [&] { return Sql::update(m_def); });
    if (!st || !bindRecord(*st))
        return condition();
    // The rid and version follow the columns: with 12 columns they are parameters 13 and 14.
    const int i = int(m_columns.size()) + 1;
    st->bindInteger(i, m_rid);
    st->bindInteger(i + 1, m_version);
    bool behind = false;
    const Status s = runWrite(*st, &behind);
    if (!s.ok()) {
        if (s.condition == Condition::DuplicateKey)
            m_duplicateKey = findDuplicateKey();
        return fail(s);
    }
    // No row matched both rid and version: either the record is gone or its version has moved on,
    // and a look by rid alone tells which. An update sent behind has no count to check yet.
    if (!behind && st->changes() == 0) {
        Statement *now = statement(ByRidKind, [&] { return Sql::selectByRid(m_def); });
        if (!now)
            return condition();
        now->bindInteger(1, m_rid);
        const Statement::Step step = now->step();
        const Status found = step == Statement::Step::Failed ? now->error() : Status{};
        now->reset();
        if (!found.ok())
            return fail(found);
        return step == Statement::Step::Done
                   ? fail(Condition::NotFound)
                   : fail(Condition::ChangedByOther,
                          m_def.physicalName + QStringLiteral(" was changed by another station"));
    }
    // Keeps the buffer in step with the stored version, so a second put() without a new read still
    // matches.
    ++m_version;
    return succeed();
}

Condition RecordFile::remove() {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_rid == 0)
        return fail(Condition::NoRecord);
    Statement *st = statement(RemoveKind, [&] { return Sql::remove(m_def); });
    if (!st)
        return condition();
    // Only the rid is bound, not the version: a change by another station does not stop the
    // removal.
    st->bindInteger(1, m_rid);
    const Status s = runWrite(*st);
    if (!s.ok())
        return fail(s);
    if (st->changes() == 0)
        return fail(Condition::NotFound);
    // The fields stay in the buffer, so add() could store them again as a new record.
    m_rid = 0;
    m_version = 0;
    return succeed();
}

// Reads the whole record again by its rid, discarding edits in the buffer. This also turns a
// record read in part into one that put() accepts.
Condition RecordFile::reget() {
    dropAhead(true);
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_rid == 0)
        return fail(Condition::NoRecord);
    Statement *st = statement(ByRidKind, [&] { return Sql::selectByRid(m_def); });
    if (!st)
        return condition();
    st->bindInteger(1, m_rid);
    const Condition c = readOne(*st);
    return c == Condition::NoRecord ? fail(Condition::NotFound) : c;
}

// Counts the whole table, whatever the filter. A failure also gives 0, so check the condition to
// tell it from an empty file.
qint64 RecordFile::records() {
    const Database::Result r = m_db.exec(Sql::count(m_def));
    if (!r.status.ok()) {
        fail(r.status);
        return 0;
    }
    succeed();
    return r.rows.value(0).value(0).toLongLong();
}

} // namespace vtrgl
