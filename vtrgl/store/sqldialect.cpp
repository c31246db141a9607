// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/sqldialect.h"

namespace vtrgl::Sql {

using namespace Qt::StringLiterals;

// Builds SQL text from record declarations and runs none of it. Fields and keys are given as
// positions in the FileDef, which must be in range, and column() turns a field's position into a
// quoted name; quoted() escapes nothing, so a name must hold no double quote. storedFields() sets
// the column order shared by selectList(), insert(), update() and insertStored(), so changing it
// moves both the columns read and the values bound. Reads along a key combine blankExclusion(),
// joinWhere() and orderBy(). Marks are filled by position, so the order in which terms are
// appended is the order callers bind in.
QString quoted(const QString &identifier) {
    Q_ASSERT(!identifier.contains(u'"'));
    return u'"' + identifier + u'"';
}

// A quote inside a name is doubled, so it's becomes 'it''s'. No names give an empty string.
QString literals(const QStringList &names) {
    QStringList quotedNames;
    for (const QString &name : names)
        quotedNames.append(u'\'' + QString(name).replace(u'\'', u"''"_s) + u'\'');
    return quotedNames.join(u", "_s);
}

QString column(const FileDef &def, int field) {
    return quoted(def.fields.at(field).name);
}

// Overlays are left out because their columns are generated from the base column and cannot be
// written.
QList<int> storedFields(const FileDef &def) {
    QList<int> out;
    for (int i = 0; i < def.fields.size(); ++i)
        if (!def.fields.at(i).isOverlay())
            out.append(i);
    return out;
}

// Key components stay plain even in an encrypted file, since the database itself has to compare
// and sort them.
bool storedPlain(const FileDef &def, int field) {
    if (!def.encrypted)
        return true;
    for (const KeyDef &k : def.keys)
        for (const KeyComponent &c : k.components)
            if (c.field == field)
                return true;
    return false;
}

QString selectList(const FileDef &def, const QList<int> &fields) {
    QStringList cols{QStringLiteral("rid"), QStringLiteral("rec_version")};
    for (int f : fields.isEmpty() ? storedFields(def) : fields)
        cols.append(column(def, f));
    return cols.join(u", "_s);
}

QString createTable(const FileDef &def, const ColumnTypes &types) {
    QStringList cols{u"rid "_s + types.rid, u"rec_version "_s + types.version};
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields.at(i);
        QString type;
        // Tested before the sealed case, as an overlay holds no data of its own. substr counts
        // from 1, hence offset + 1: offset 0 and size 3 take characters 1 to 3.
        if (f.isOverlay())
            // A GROUP OVER member is a view of its base's characters; keys may order on it.
            type = types.overlay.arg(quoted(f.overlayOf)).arg(f.offset + 1).arg(f.size);
        else if (!storedPlain(def, i))
            type = types.sealed;
        else if (f.type == FieldType::Text)
            type = types.text;
        else if (f.type == FieldType::Memo)
            type = types.memo;
        else
            type = types.integer;
        cols.append(quoted(f.name) + u' ' + type);
    }
    return u"CREATE TABLE %1 (%2)"_s.arg(quoted(def.table), cols.join(u", "_s));
}

QString indexName(const FileDef &def, int key) {
    return quoted(def.table + u'_' + def.keys.at(key).name);
}

QStringList keyColumns(const FileDef &def, int key, RidInKeys rid) {
    const KeyDef &k = def.keys.at(key);
    QStringList cols;
    for (const KeyComponent &c : k.components)
        cols.append(column(def, c.field) + (c.descending ? u" DESC"_s : QString()));
    // Records with equal values come in rid order; a unique key has no equal values.
    if (rid == RidInKeys::Listed && !k.unique())
        cols.append(QStringLiteral("rid"));
    return cols;
}

// The terms are joined by OR, so one filled component is enough to keep a record in the key: a
// text A and a number B give ("A" <> '' OR "B" <> 0). The brackets matter, because callers join
// this with other terms by AND.
QString blankExclusion(const FileDef &def, int key) {
    const KeyDef &k = def.keys.at(key);
    if (!k.excludesBlank())
        return {};
    QStringList terms;
    for (const KeyComponent &c : k.components) {
        const bool text = def.fields.at(c.field).isText();
        terms.append(column(def, c.field) + (text ? u" <> ''"_s : u" <> 0"_s));
    }
    return u'(' + terms.join(u" OR "_s) + u')';
}

QStringList createIndexes(const FileDef &def, RidInKeys rid) {
    QStringList out;
    for (int k = 0; k < def.keys.size(); ++k) {
        const KeyDef &key = def.keys.at(k);
        QStringList cols = keyColumns(def, k, rid);
        // SqliteBackend::keyAsDeclared() compares this text, less IF NOT EXISTS, with what the
        // file's schema holds. Even a changed blank here would make the keys of existing files
        // count as damaged.
        QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                          .arg(key.unique() ? u"UNIQUE "_s : QString(), indexName(def, k),
                               quoted(def.table), cols.join(u", "_s));
        const QString where = blankExclusion(def, k);
        if (!where.isEmpty())
            sql += u" WHERE "_s + where;
        out.append(sql);
    }
    return out;
}

QString insert(const FileDef &def) {
    QStringList cols{QStringLiteral("rec_version")};
    QStringList marks{QStringLiteral("1")};
    for (int f : storedFields(def)) {
        cols.append(column(def, f));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(def.table), cols.join(u", "_s), marks.join(u", "_s));
}

// The version in the WHERE clause guards against overwriting another station's change: a row read
// at version 4 is written as 5, and a second writer still binding 4 matches no row. The caller has
// to look at the number of changed rows, as that is no SQL error.
QString update(const FileDef &def) {
    QStringList sets{QStringLiteral("rec_version = rec_version + 1")};
    for (int f : storedFields(def))
        sets.append(column(def, f) + u" = ?"_s);
    return QStringLiteral("UPDATE %1 SET %2 WHERE rid = ? AND rec_version = ?")
        .arg(quoted(def.table), sets.join(u", "_s));
}

QString remove(const FileDef &def) {
    return QStringLiteral("DELETE FROM %1 WHERE rid = ?").arg(quoted(def.table));
}

QString selectByRid(const FileDef &def) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE rid = ?")
        .arg(selectList(def), quoted(def.table));
}

QString count(const FileDef &def) {
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(def.table));
}

// Reading backward flips each component and rid alike, so it gives the exact reverse of the
// forward order. A descending component comes out as ASC when read backward.
QString orderBy(const FileDef &def, int key, Direction dir) {
    QStringList parts;
    const bool back = dir == Direction::Backward;
    for (const KeyComponent &c : def.keys.at(key).components)
        parts.append(column(def, c.field) + ((c.descending != back) ? u" DESC"_s : u" ASC"_s));
    parts.append(back ? u"rid DESC"_s : u"rid ASC"_s);
    return parts.join(u", "_s);
}

static QString limitClause(int limit) {
    return limit < 0 ? u"?"_s : QString::number(limit);
}

// Empty terms are dropped, so callers may pass an optional condition without testing it; with none
// left there is no WHERE at all.
static QString joinWhere(QStringList terms) {
    terms.removeAll(QString());
    return terms.isEmpty() ? QString() : u" WHERE "_s + terms.join(u" AND "_s);
}

// For a key of A and B descending, equalCount 1 read forward gives "A" = ? AND "B" < ?, ordered by
// A ASC, B DESC, rid ASC. Such a read stays among records with the same A; going on to the next A
// takes a smaller equalCount. Values are bound as the equal components, the bound beyond them,
// those of extraWhere, then a negative limit's.
QString seek(const FileDef &def, const QString &from, int key, Direction dir, int equalCount,
             bool inclusive, const QString &extraWhere, int limit, const QList<int> &fields) {
    const KeyDef &k = def.keys.at(key);
    QStringList terms{blankExclusion(def, key)};
    if (equalCount >= 0) {
        for (int i = 0; i < equalCount && i < k.components.size(); ++i)
            terms.append(column(def, k.components.at(i).field) + u" = ?"_s);
        const bool back = dir == Direction::Backward;
        bool descending = false;
        QString col = QStringLiteral("rid");
        if (equalCount < k.components.size()) {
            descending = k.components.at(equalCount).descending;
            col = column(def, k.components.at(equalCount).field);
        }
        // Further on means greater for an ascending column read forward or a descending one read
        // backward, and smaller in the other two cases. rid counts as ascending.
        const bool greater = descending == back;
        QString op = greater ? u">"_s : u"<"_s;
        if (inclusive)
            op += u'=';
        terms.append(col + u' ' + op + u" ?"_s);
    }
    terms.append(extraWhere);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
        .arg(selectList(def, fields), from, joinWhere(terms), orderBy(def, key, dir),
             limitClause(limit));
}

// Binds the components in key order, then the rid to leave out, which lets a record be checked for
// duplicates without finding itself.
QString findEqual(const FileDef &def, const QString &from, int key, bool excludeRid) {
    QStringList terms{blankExclusion(def, key)};
    for (const KeyComponent &c : def.keys.at(key).components)
        terms.append(column(def, c.field) + u" = ?"_s);
    if (excludeRid)
        terms.append(QStringLiteral("rid <> ?"));
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
        .arg(selectList(def), from, joinWhere(terms), orderBy(def, key, Direction::Forward));
}

// Walks the table by rid with no key involved, so records that a key leaves out as blank are read
// too. With fromStart no rid is bound.
QString physicalSeek(const FileDef &def, Direction dir, bool fromStart, const QString &extraWhere,
                     int limit, const QList<int> &fields) {
    const bool back = dir == Direction::Backward;
    QStringList terms;
    if (!fromStart)
        terms.append(back ? u"rid < ?"_s : u"rid > ?"_s);
    terms.append(extraWhere);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rid %4 LIMIT %5")
        .arg(selectList(def, fields), quoted(def.table), joinWhere(terms),
             back ? u"DESC"_s : u"ASC"_s, limitClause(limit));
}

// compare is an index into ops, so the order of that table must match the numbers callers pass: 3
// gives <=. Values are bound in the order of the list.
QString filterTerms(const FileDef &def, const QList<std::pair<int, int>> &fieldAndCompare) {
    static const char *const ops[] = {"=", "<>", "<", "<=", ">", ">="};
    QStringList terms;
    for (const auto &[field, compare] : fieldAndCompare) {
        Q_ASSERT(compare >= 0 && compare < 6);
        terms.append(column(def, field) + u' ' + QLatin1StringView(ops[compare]) + u" ?"_s);
    }
    return terms.join(u" AND "_s);
}

// SUM over no rows is NULL, which COALESCE turns into 0. The cast keeps the result a 64-bit
// integer where a server would widen the sum to numeric.
QString sum(const FileDef &def, int field, const QString &where) {
    return QStringLiteral("SELECT CAST(COALESCE(SUM(%1), 0) AS BIGINT) FROM %2%3")
        .arg(column(def, field), quoted(def.table), joinWhere({where}));
}

QString readSettings() {
    return QStringLiteral("SELECT name, value FROM vtr_meta");
}

QString addSetting() {
    return QStringLiteral("INSERT INTO vtr_meta (name, value) VALUES (?, ?)");
}

QString insertStored(const FileDef &def) {
    QStringList marks;
    // Two more marks than stored fields, for rid and rec_version, which selectList() puts first: 3
    // fields need 5 marks.
    for (qsizetype i = 0; i < storedFields(def).size() + 2; ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(def.table), selectList(def), marks.join(u", "_s));
}

QString removeAll(const FileDef &def) {
    return QStringLiteral("DELETE FROM %1").arg(quoted(def.table));
}

// The conflict clause needs name to be unique in vtr_meta; addSetting() instead fails on a name
// already there.
QString putSetting() {
    return QStringLiteral("INSERT INTO vtr_meta (name, value) VALUES (?, ?) ON CONFLICT (name) DO "
                          "UPDATE SET value = excluded.value");
}

} // namespace vtrgl::Sql
