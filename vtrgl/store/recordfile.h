// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/schema.h"

#include <QHash>
#include <QVariantList>
#include <functional>

namespace vtrgl {

// Narrows the records a file instance reads in key or physical order (not get()):
// every term must hold. Values are bound, never spliced into SQL; text compares ignore case.
struct Filter {
    enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    struct Term {
        int field = -1;
        Compare compare = Compare::Equal;
        QVariant value;
    };
    QList<Term> terms;

    Filter &where(int field, Compare compare, const QVariant &value) {
        terms.append({field, compare, value});
        return *this;
    }
    template <class F, class T>
    Filter &where(FieldId<F, T> field, Compare compare, const QVariant &value) {
        return where(field.index, compare, value);
    }
    bool isEmpty() const { return terms.isEmpty(); }
};

// Where a read stands in a key (or in physical order when key is -1). Taken with position()
// and handed back to reset() to read again from that record.
struct Position {
    int key = -1;
    QVariantList values;
    qint64 rid = 0;
};

// One instance of a record file: its record buffer (memos included), its reading position
// and its open state. Every thread context has its own instance of each file it uses, so
// one window's reads never touch another's buffer. Each operation sets condition().
class VTRGL_EXPORT RecordFile {
public:
    RecordFile(Database &db, const FileDef &def);
    virtual ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    const FileDef &def() const { return m_def; }
    Database &database() const { return m_db; }
    void *buffer() { return m_buffer; }
    const void *buffer() const { return m_buffer; }

    Condition open();   // 2 when missing, 47 when its layout differs, 52 when already open
    Condition create(); // makes the missing file empty
    Condition close();  // 37 when not open
    bool isOpen() const { return m_open; }

    // Texts to blank, numbers to zero; forgets the record last read.
    void clear();

    // Reading positions: next() and previous() read from there.
    Condition set(int key);    // the start of the key: next reads the first, previous the last
    Condition setAt(int key);  // at the buffer's value: next reads the first >=, previous <=
    Condition setPhysical();   // the start of the file in the order records were added
    Position position() const; // of the record last read
    Condition reset(const Position &position); // next (or previous) reads that record again
    void setFilter(const Filter &filter);
    const Filter &filter() const { return m_filter; }
    Condition next();     // 33 past the end
    Condition previous(); // 33 before the start

    // The first record with the buffer's value of every component of the key; 35 when none.
    Condition get(int key);
    Condition add();    // 40 when a unique key would be duplicated
    Condition put();    // the record last read; 89 when another station changed it meanwhile
    Condition remove(); // the record last read
    Condition reget();  // reads the record last read again
    qint64 records();
    // Would the buffer's value of `key` duplicate another record than the one last read?
    bool duplicate(int key);

    // Where the outcome of every operation is also reported: the thread's current error.
    void setErrorSink(Status *sink) { m_errorSink = sink; }
    Condition condition() const { return m_status.condition; }
    const Status &status() const { return m_status; }
    // The key a failed add or put would have duplicated; -1 otherwise.
    int duplicateKey() const { return m_duplicateKey; }
    qint64 recordId() const { return m_rid; } // of the record last read or added; 0 for none

    // The record last read and the version a put checks against. A put that a rollback undid
    // leaves the version moved on; handing the earlier watch back keeps the next put's check
    // against the version still in the file.
    struct Watch {
        qint64 rid = 0;
        qint64 version = 0;
    };
    Watch watch() const { return {m_rid, m_version}; }
    void restoreWatch(const Watch &watch) {
        m_rid = watch.rid;
        m_version = watch.version;
    }

    // Key values of the buffer, as stored.
    QVariantList keyValues(int key) const;
    bool keyIsBlank(int key) const;
    // Fills the buffer from a row read with Sql::selectList(); false when it cannot be read.
    bool loadRow(const QVariantList &row);

protected:
    Condition fail(Condition c, const QString &message = {});
    Condition fail(const Status &s);
    Condition succeed();

private:
    enum class Mode { None, Start, Bound };
    Condition read(bool forward);
    int findDuplicateKey(); // the first unique key the buffer's values would duplicate
    Condition readRows(const QString &sql, const QVariantList &values);
    bool bindRecord(QVariantList &values);
    QVariant storedValue(int field) const;
    const QString &cachedSql(quint32 shape, const std::function<QString()> &build);
    bool loadValue(int field, const QVariant &value);

    Database &m_db;
    const FileDef &m_def;
    void *m_buffer = nullptr;
    const void *m_blank = nullptr;
    bool m_open = false;
    Status m_status;
    Status *m_errorSink = nullptr;
    int m_duplicateKey = -1;

    qint64 m_rid = 0;
    qint64 m_version = 0;

    Mode m_mode = Mode::None;
    int m_key = -1;
    QVariantList m_values;
    qint64 m_ridForward = 0;
    qint64 m_ridBackward = 0;
    bool m_inclusive = false;
    Filter m_filter;
    // Rows read ahead in the current direction, valid while nothing was written meanwhile.
    QList<QVariantList> m_ahead;
    bool m_aheadForward = true;
    quint64 m_aheadGeneration = 0;
    static constexpr int readAhead = 20;
    QList<int> m_storedFields;
    QHash<quint32, QString> m_sql; // reading statements by shape, for the current filter
};

// A record file with its typed record buffer: file<Customer>().rec().Name.
template <class F> class File : public RecordFile {
public:
    using Record = typename F::Record;
    explicit File(Database &db)
        : RecordFile(db, F::def()) {}
    Record &rec() { return *static_cast<Record *>(buffer()); }
    const Record &rec() const { return *static_cast<const Record *>(buffer()); }
};

} // namespace vtrgl
