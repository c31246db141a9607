// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/schema.h"

#include <QHash>
#include <QVariantList>
#include <initializer_list>
#include <vector>

namespace vtrgl {

// Narrows the records a file instance reads in key or physical order (not get()):
// every term must hold. Values are bound, never spliced into SQL; text compares ignore case.
struct Filter {
    enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    struct Term {
        int field = -1;
        Compare compare = Compare::Equal;
        QVariant value;
        friend bool operator==(const Term &, const Term &) = default;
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
    friend bool operator==(const Filter &, const Filter &) = default;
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
    // Narrows what next() and previous() fill, for a walk that only reads: `fields` and every
    // key's fields take the stored values, the others stay blank, and a put of a record read so
    // is refused. Empty: every field. get() and reget() fill every field.
    void setReadFields(const QList<int> &fields);
    const QList<int> &readFields() const { return m_readSets.at(size_t(m_readSet)).asked; }
    Condition next();     // 33 past the end
    Condition previous(); // 33 before the start
    // The last record of the key, read alone: previous() reads on from it. 33 when none.
    Condition last(int key);

    // The first record with the buffer's value of every component of the key; 35 when none.
    Condition get(int key);
    // The sum of a numeric field over every record where `where` holds (0 when none), run by
    // the store in one statement; neither the buffer nor the reading position changes.
    Condition sum(int field, const Filter &where, qint64 &total);
    Condition add();    // 40 when a unique key would be duplicated
    Condition put();    // the record last read; 89 when another station changed it meanwhile
    Condition remove(); // the record last read
    Condition reget();  // reads the record last read again
    qint64 records();
    // Would the buffer's value of `key` duplicate another record than the one last read?
    bool duplicate(int key);

    // Whether add() and put() inside a write transaction may leave their answer to the next
    // statement that waits for one (on the server). Such an add or put reports success; if it
    // failed after all, or changed nothing, the transaction cannot commit and
    // Database::writeBehindFailure() says why. An add written so leaves no record last read.
    void setWriteBehind(bool behind) { m_writeBehind = behind; }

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
    enum class ColumnKind : quint8 { Integer, Text, Sealed };
    struct Column {
        const FieldDef *field;
        int index;
        ColumnKind kind;
    };
    Condition read(bool forward);
    Condition readAhead(bool forward);
    Condition deliver();
    // Forgets the rows read ahead; with keepPosition the walk still goes on from the record
    // last read.
    void dropAhead(bool keepPosition);
    int stepInto(Statement &statement, int limit, Status &status);
    Condition readOne(Statement &statement);
    bool decodeRow(const Statement &statement, void *record, const std::vector<Column> &columns);
    bool bindRecord(Statement &statement);
    static int bindValues(Statement &statement, int first, const QVariantList &values);
    // `behind` tells whether the write went without waiting for its answer.
    Status runWrite(Statement &statement, bool *behind = nullptr);
    template <class Build> Statement *statement(quint64 id, Build &&build);
    int findDuplicateKey(); // the first unique key the buffer's values would duplicate
    QString keyedTable(int key) const;
    struct Got;
    Got *recall(int key, const QVariantList &values);
    void remember(int key, const QVariantList &values, Condition found);
    int filterShape(const Filter &filter);
    QVariantList keyValuesOf(const void *record, int key) const;
    bool loadValue(int field, const QVariant &value);

    Database &m_db;
    const FileDef &m_def;
    void *m_buffer = nullptr;
    const void *m_blank = nullptr;
    bool m_open = false;
    Status m_status;
    Status *m_errorSink = nullptr;
    int m_duplicateKey = -1;
    bool m_writeBehind = false;

    qint64 m_rid = 0;
    qint64 m_version = 0;

    Mode m_mode = Mode::None;
    int m_key = -1;
    // The walk's position: the key values and rid of the record last read, or the values a
    // setAt or reset starts from (all of the run of equal values with m_wholeRun).
    QVariantList m_values;
    qint64 m_ridBound = 0;
    bool m_inclusive = false;
    bool m_wholeRun = false;
    Filter m_filter;
    QVariantList m_filterValues;
    int m_filterShape = 0;
    QList<QList<std::pair<int, int>>> m_filterShapes{{}};
    // The fields a walk reads: each narrowing met, the first reading every field.
    struct ReadSet {
        QList<int> asked;  // as setReadFields() had them
        QList<int> fields; // the stored fields read, in order; empty for every one
        std::vector<Column> columns;
    };
    std::vector<ReadSet> m_readSets;
    int m_readSet = 0;
    bool m_partial = false; // the buffer was read narrowed

    // Rows read ahead in the current direction, valid while nothing was written meanwhile.
    // Batches grow while a walk reads on: a page costs one short statement, a whole walk few.
    std::vector<void *> m_pool;                       // record buffers, reused
    std::vector<std::pair<qint64, qint64>> m_poolIds; // rid, version
    std::vector<int> m_poolSets; // the read set each slot was filled under; -1 blank
    int m_aheadCount = 0;
    int m_aheadNext = 0;
    int m_lastSlot = -1; // the slot the buffer was read from, while its values stand
    int m_batchStep = 0;
    bool m_readOne = false; // the next read asks for one record, not a batch
    bool m_aheadForward = true;
    bool m_aheadEnded = false; // the batch read last reached the end of the walk
    quint64 m_aheadGeneration = 0;

    std::vector<Column> m_columns;
    StatementCache m_statements;

    // What get() found in the reads held now: a join reads the same few records again and
    // again (the customer of each of its orders), and within one snapshot they cannot change.
    struct Got {
        int key = -1;
        QVariantList values;
        size_t hash = 0;
        bool found = false;
        void *record = nullptr;
        qint64 rid = 0;
        qint64 version = 0;
    };
    std::vector<Got> m_got;
    size_t m_gotNext = 0;
    quint64 m_gotEpoch = 0;
    quint64 m_gotGeneration = 0;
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

// Lifts the filter a list left on a thread's file instance for as long as it lives, so that a
// read sees every record; puts the filter back after.
class Unfiltered {
public:
    explicit Unfiltered(RecordFile &file)
        : m_file(file)
        , m_filter(file.filter()) {
        if (!m_filter.isEmpty())
            m_file.setFilter({});
    }
    ~Unfiltered() {
        if (!m_filter.isEmpty())
            m_file.setFilter(m_filter);
    }
    Unfiltered(const Unfiltered &) = delete;
    Unfiltered &operator=(const Unfiltered &) = delete;

private:
    RecordFile &m_file;
    Filter m_filter;
};

// Lets the files' writes go without waiting for their answers (RecordFile::setWriteBehind) for
// as long as it lives.
class WriteBehind {
public:
    WriteBehind(std::initializer_list<RecordFile *> files, bool behind = true)
        : m_files(files) {
        for (RecordFile *file : m_files)
            file->setWriteBehind(behind);
    }
    ~WriteBehind() {
        for (RecordFile *file : m_files)
            file->setWriteBehind(false);
    }
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

private:
    std::vector<RecordFile *> m_files;
};

// The highest `field` at the high end of the ascending `key`, read past any filter, for
// numbering "highest + 1": that record is left in the buffer. NoRecord (and 0) for an empty
// file; any other condition is a read error.
template <class F>
Condition highestNumber(File<F> &file, int key, Long F::Record::*field, Long &highest) {
    const Unfiltered all(file);
    highest = 0;
    file.clear();
    const Condition c = file.last(key);
    if (c == Condition::Ok)
        highest = file.rec().*field;
    return c;
}

} // namespace vtrgl
