// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

#include <QStringList>

// The SQL the store sends to either backend, built from the record declarations; what only one
// backend understands is its own. Identifiers come from the declarations only; values always
// travel as bound parameters, written "?".
namespace vtrgl::Sql {

QString quoted(const QString &identifier);
// 'a', 'b' ...: the names as string literals, for an IN list.
QString literals(const QStringList &names);
QString column(const FileDef &def, int field);
// The columns a row is read with: rid, rec_version, then every stored (non-overlay) field, or
// only `fields` (stored fields, in order) when given.
QString selectList(const FileDef &def, const QList<int> &fields = {});
QList<int> storedFields(const FileDef &def);
// Fields kept in the clear in an encrypted file: the key components.
bool storedPlain(const FileDef &def, int field);

// How a backend spells the columns of a table.
struct ColumnTypes {
    QString rid, version, sealed, text, memo, integer;
    // A GROUP OVER member: %1 its base column, %2 the first character, %3 how many.
    QString overlay;
};
QString createTable(const FileDef &def, const ColumnTypes &types);
// Whether a key's index lists rid after its components (a server's indexes do not carry the
// record's id by themselves, as the embedded store's do).
enum class RidInKeys { Implied, Listed };
// The columns of a key's index, each with its direction.
QStringList keyColumns(const FileDef &def, int key, RidInKeys rid);
QStringList createIndexes(const FileDef &def, RidInKeys rid);
QString indexName(const FileDef &def, int key);

QString insert(const FileDef &def);      // binds stored fields in order
QString update(const FileDef &def);      // stored fields, then rid, rec_version
QString remove(const FileDef &def);      // binds rid
QString selectByRid(const FileDef &def); // binds rid
QString count(const FileDef &def);

// The condition that keeps records with all components blank out of a key; empty when the
// key keeps them. Used identically by the partial index and by every read of the key.
QString blankExclusion(const FileDef &def, int key);

enum class Direction { Forward, Backward };
// ORDER BY clause of a key read in a direction (rid last breaks ties: insertion order).
QString orderBy(const FileDef &def, int key, Direction dir);
// Reads the first record in `dir` order whose first `equalCount` components equal the bound
// values and, at position equalCount, lies strictly (or, with inclusive, also equally) beyond
// the bound value; equalCount == number of components means the tie-break on rid.
// With equalCount == -1 it reads the first record of the key. `extraWhere` (with its own
// bound values appended after these) narrows it further. A negative limit is bound last.
// `from` is what the backend reads the key from (Backend::keyedTable).
// `fields` narrows the row as selectList() does.
QString seek(const FileDef &def, const QString &from, int key, Direction dir, int equalCount,
             bool inclusive, const QString &extraWhere = {}, int limit = 1,
             const QList<int> &fields = {});
// A record whose key equals the bound values (all components), optionally other than rid.
QString findEqual(const FileDef &def, const QString &from, int key, bool excludeRid);
QString physicalSeek(const FileDef &def, Direction dir, bool fromStart, const QString &extraWhere,
                     int limit, const QList<int> &fields = {});

// The sum of a numeric field over the records where `where` (bound values) holds; 0 for none.
QString sum(const FileDef &def, int field, const QString &where);

// The WHERE terms of a filter over the file's fields, for seek() and physicalSeek().
QString filterTerms(const FileDef &def, const QList<std::pair<int, int>> &fieldAndCompare);

// The settings a store keeps beside the files.
QString readSettings(); // name, value
QString addSetting();   // binds name, value

// A row put back as it was stored: binds rid, rec_version, then the stored fields in order.
QString insertStored(const FileDef &def);
QString removeAll(const FileDef &def);
QString putSetting(); // binds name, value; replaces a setting of that name

} // namespace vtrgl::Sql
