// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/recordfile.h"

#include "vtrgl/store/sqldialect.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace vtrgl {

using Sql::Direction;

RecordFile::RecordFile(Database &db, const FileDef &def)
    : m_db(db)
    , m_def(def)
    , m_buffer(def.create())
    , m_blank(def.create())
    , m_storedFields(Sql::storedFields(def)) {}

void RecordFile::setFilter(const Filter &filter) {
    m_ahead.clear();
    m_filter = filter;
    m_sql.clear();
}

const QString &RecordFile::cachedSql(quint32 shape, const std::function<QString()> &build) {
    auto it = m_sql.find(shape);
    if (it == m_sql.end())
        it = m_sql.insert(shape, build());
    return it.value();
}

RecordFile::~RecordFile() {
    m_def.destroy(m_buffer);
    m_def.destroy(const_cast<void *>(m_blank));
}

Condition RecordFile::succeed() {
    return fail(Status{});
}

Condition RecordFile::fail(Condition c, const QString &message) {
    return fail(Status{c, 0, message});
}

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
    m_open = true;
    return succeed();
}

Condition RecordFile::create() {
    const Status s = m_db.createFile(m_def);
    return s.ok() ? succeed() : fail(s);
}

Condition RecordFile::close() {
    m_ahead.clear();
    if (!m_open)
        return fail(Condition::NotOpen);
    m_open = false;
    m_mode = Mode::None;
    return succeed();
}

void RecordFile::clear() {
    m_def.copy(m_buffer, m_blank);
    m_rid = 0;
    m_version = 0;
}

QVariantList RecordFile::keyValues(int key) const {
    QVariantList values;
    for (const KeyComponent &c : m_def.keys.at(key).components)
        values.append(m_def.value(c.field, m_buffer));
    return values;
}

bool RecordFile::keyIsBlank(int key) const {
    for (const QVariant &v : keyValues(key)) {
        if (v.typeId() == QMetaType::QString ? !v.toString().isEmpty() : v.toLongLong() != 0)
            return false;
    }
    return true;
}

QVariant RecordFile::storedValue(int field) const {
    const FieldDef &f = m_def.fields.at(field);
    QVariant v = m_def.value(field, m_buffer);
    // A blank text is stored as '' (never NULL), so it compares and indexes as blank.
    if (f.isText() && v.toString().isNull())
        v = QStringLiteral("");
    if (Sql::storedPlain(m_def, field) || v.isNull())
        return v;
    const QByteArray plain =
        f.isText() ? v.toString().toUtf8() : QByteArray::number(v.toLongLong());
    return m_db.cipher().seal(plain);
}

bool RecordFile::loadValue(int field, const QVariant &stored) {
    const FieldDef &f = m_def.fields.at(field);
    QVariant v = stored;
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
    const QList<int> &fields = m_storedFields;
    if (row.size() != fields.size() + 2)
        return false;
    m_def.copy(m_buffer, m_blank);
    for (int i = 0; i < fields.size(); ++i)
        if (!loadValue(fields.at(i), row.at(i + 2)))
            return false;
    m_rid = row.at(0).toLongLong();
    m_version = row.at(1).toLongLong();
    return true;
}

bool RecordFile::bindRecord(QVariantList &values) {
    for (int f : std::as_const(m_storedFields)) {
        QVariant v = storedValue(f);
        if (v.isNull()) {
            fail(Condition::DriverError,
                 QStringLiteral("value out of range in ") + m_def.qualifiedName(f));
            return false;
        }
        values.append(std::move(v));
    }
    return true;
}

Condition RecordFile::set(int key) {
    m_ahead.clear();
    Q_ASSERT(key >= 0 && key < m_def.keys.size());
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = key;
    m_mode = Mode::Start;
    return succeed();
}

Condition RecordFile::setAt(int key) {
    m_ahead.clear();
    Q_ASSERT(key >= 0 && key < m_def.keys.size());
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = key;
    m_mode = Mode::Bound;
    m_values = keyValues(key);
    m_ridForward = 0;
    m_ridBackward = std::numeric_limits<qint64>::max();
    m_inclusive = false;
    return succeed();
}

Condition RecordFile::setPhysical() {
    m_ahead.clear();
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = -1;
    m_mode = Mode::Start;
    return succeed();
}

Position RecordFile::position() const {
    return {m_key, m_key >= 0 ? keyValues(m_key) : QVariantList(), m_rid};
}

Condition RecordFile::reset(const Position &position) {
    m_ahead.clear();
    if (!m_open)
        return fail(Condition::NotOpen);
    m_key = position.key;
    m_mode = Mode::Bound;
    m_values = position.values;
    m_ridForward = m_ridBackward = position.rid;
    m_inclusive = true;
    return succeed();
}

Condition RecordFile::readRows(const QString &sql, const QVariantList &values) {
    m_ahead.clear();
    Database::Result r = m_db.exec(sql, values);
    if (!r.status.ok())
        return fail(r.status);
    if (r.rows.isEmpty())
        return fail(Condition::NoRecord);
    if (!loadRow(r.rows.first()))
        return fail(Condition::DriverError,
                    QStringLiteral("cannot read a record of ") + m_def.physicalName);
    // Rows beyond the first are the next ones in the same direction: kept for the next reads
    // until anything is written through this station.
    r.rows.removeFirst();
    m_ahead = std::move(r.rows);
    m_aheadGeneration = m_db.writeGeneration();
    return succeed();
}

Condition RecordFile::read(bool forward) {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_mode == Mode::None)
        return fail(Condition::NoRecord);
    if (m_aheadForward != forward || m_aheadGeneration != m_db.writeGeneration())
        m_ahead.clear();
    m_aheadForward = forward;
    if (!m_ahead.isEmpty()) {
        if (!loadRow(m_ahead.takeFirst()))
            return fail(Condition::DriverError,
                        QStringLiteral("cannot read a record of ") + m_def.physicalName);
        m_values = m_key >= 0 ? keyValues(m_key) : QVariantList();
        m_ridForward = m_ridBackward = m_rid;
        m_inclusive = false;
        return succeed();
    }
    const Direction dir = forward ? Direction::Forward : Direction::Backward;
    QList<std::pair<int, int>> filterShape;
    QVariantList filterValues;
    for (const Filter::Term &t : std::as_const(m_filter.terms)) {
        filterShape.append({t.field, int(t.compare)});
        filterValues.append(t.value);
    }
    const auto extra = [&] { return Sql::filterTerms(m_def, filterShape); };
    // Statement shapes: direction, start or level, inclusive, key.
    const auto shape = [&](int level, bool inclusive) {
        return quint32(forward) | quint32(inclusive) << 1 | quint32(level + 1) << 2 |
               quint32(m_key + 1) << 10;
    };
    Condition c = Condition::NoRecord;
    if (m_key < 0) {
        if (m_mode == Mode::Start) {
            c = readRows(
                cachedSql(shape(-1, false),
                          [&] { return Sql::physicalSeek(m_def, dir, true, extra(), readAhead); }),
                filterValues);
        } else {
            qint64 bound = forward ? m_ridForward : m_ridBackward;
            if (m_inclusive)
                bound += forward ? -1 : 1;
            c = readRows(
                cachedSql(shape(0, false),
                          [&] { return Sql::physicalSeek(m_def, dir, false, extra(), readAhead); }),
                QVariantList{bound} + filterValues);
        }
    } else if (m_mode == Mode::Start) {
        c = readRows(
            cachedSql(shape(-1, false),
                      [&] { return Sql::seek(m_def, m_key, dir, -1, false, extra(), readAhead); }),
            filterValues);
    } else {
        // The first record beyond the position: first among records with every component
        // equal (by rid), then with all but the last equal, and so on; each step is one
        // index seek however long the runs of equal values are.
        const int n = int(m_def.keys.at(m_key).components.size());
        for (int level = n; level >= 0; --level) {
            QVariantList values = m_values.mid(0, level);
            values.append(level == n ? QVariant(forward ? m_ridForward : m_ridBackward)
                                     : m_values.at(level));
            const bool inclusive = level == n && m_inclusive;
            c = readRows(cachedSql(shape(level, inclusive),
                                   [&] {
                                       return Sql::seek(m_def, m_key, dir, level, inclusive,
                                                        extra(), readAhead);
                                   }),
                         values + filterValues);
            if (c != Condition::NoRecord)
                break;
        }
    }
    if (c != Condition::Ok)
        return c;
    m_mode = Mode::Bound;
    m_values = m_key >= 0 ? keyValues(m_key) : QVariantList();
    m_ridForward = m_ridBackward = m_rid;
    m_inclusive = false;
    return c;
}

Condition RecordFile::next() {
    return read(true);
}

Condition RecordFile::previous() {
    return read(false);
}

Condition RecordFile::get(int key) {
    Q_ASSERT(key >= 0 && key < m_def.keys.size());
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_def.keys.at(key).excludesBlank() && keyIsBlank(key))
        return fail(Condition::NotFound);
    const Condition c = readRows(
        cachedSql(0x80000000u | quint32(key), [&] { return Sql::findEqual(m_def, key, false); }),
        keyValues(key));
    return c == Condition::NoRecord ? fail(Condition::NotFound) : c;
}

bool RecordFile::duplicate(int key) {
    if (!m_open || (m_def.keys.at(key).excludesBlank() && keyIsBlank(key)))
        return false;
    QVariantList values = keyValues(key);
    if (m_rid != 0)
        values.append(m_rid);
    const Database::Result r =
        m_db.exec(cachedSql(0x81000000u | quint32(m_rid != 0) << 16 | quint32(key),
                            [&] { return Sql::findEqual(m_def, key, m_rid != 0); }),
                  values);
    return r.status.ok() && !r.rows.isEmpty();
}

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
    QVariantList values;
    if (!bindRecord(values))
        return condition();
    const Database::Result r =
        m_db.exec(cachedSql(0x82000000u, [&] { return Sql::insert(m_def); }), values);
    if (!r.status.ok()) {
        if (r.status.condition == Condition::DuplicateKey) {
            m_rid = 0; // nothing was added: every other record counts
            m_duplicateKey = findDuplicateKey();
        }
        return fail(r.status);
    }
    m_rid = r.lastInsertId.toLongLong();
    m_version = 1;
    return succeed();
}

Condition RecordFile::put() {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_rid == 0)
        return fail(Condition::NoRecord);
    m_duplicateKey = -1;
    QVariantList values;
    if (!bindRecord(values))
        return condition();
    values << m_rid << m_version;
    const Database::Result r =
        m_db.exec(cachedSql(0x83000000u, [&] { return Sql::update(m_def); }), values);
    if (!r.status.ok()) {
        if (r.status.condition == Condition::DuplicateKey)
            m_duplicateKey = findDuplicateKey();
        return fail(r.status);
    }
    if (r.rowsAffected == 0) {
        const Database::Result now =
            m_db.exec(cachedSql(0x84000000u, [&] { return Sql::selectByRid(m_def); }), {m_rid});
        if (!now.status.ok())
            return fail(now.status);
        return now.rows.isEmpty()
                   ? fail(Condition::NotFound)
                   : fail(Condition::ChangedByOther,
                          m_def.physicalName + QStringLiteral(" was changed by another station"));
    }
    ++m_version;
    return succeed();
}

Condition RecordFile::remove() {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_rid == 0)
        return fail(Condition::NoRecord);
    const Database::Result r =
        m_db.exec(cachedSql(0x85000000u, [&] { return Sql::remove(m_def); }), {m_rid});
    if (!r.status.ok())
        return fail(r.status);
    if (r.rowsAffected == 0)
        return fail(Condition::NotFound);
    m_rid = 0;
    m_version = 0;
    return succeed();
}

Condition RecordFile::reget() {
    if (!m_open)
        return fail(Condition::NotOpen);
    if (m_rid == 0)
        return fail(Condition::NoRecord);
    const Condition c =
        readRows(cachedSql(0x84000000u, [&] { return Sql::selectByRid(m_def); }), {m_rid});
    return c == Condition::NoRecord ? fail(Condition::NotFound) : c;
}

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
