// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

#include <QString>

// The SQL only a PostgreSQL server understands. Text columns are case-insensitive text in the
// "C" collation, which folds ASCII letters alone and orders by bytes: the order and the
// sameness of the embedded store's keys.
namespace vtrgl::PgSql {

// The statement with its "?" placeholders numbered as the server wants them ($1, $2 ...).
QByteArray numbered(const QString &sql, int &parameters);
bool changes(const QString &sql);       // an UPDATE or DELETE
bool addsOrNothing(const QString &sql); // an insert() that meets a duplicate without failing

QString createTable(const FileDef &def);
// Returns the rid it took, or no row where a unique key already holds the values.
QString insert(const FileDef &def);
QString createSettings();
QString currentSchema();
QString tableExists();  // binds the table
QString tableColumns(); // binds the table
QString objectCount();
QString readMark();
QString writeMark();    // binds the mark
QString hasExtension(); // binds its name
QString createTextExtension();
QString textExtensionReachable(); // fails when the search path leaves citext out
// unique, usable, partial, and the columns ("name DESC, ...") of an index; binds its name.
QString keyShape();
QString tableKeys(); // binds the table; the names of its keys
// The name of each index of a table with its keyShape() columns; binds the table.
QString tableKeyShapes();
// Changes whenever an index of the table is made, dropped, rebuilt or changed; binds the table.
QString tableKeysVersion();
QString catalogVersions(const QStringList &tables);
QString dropKey(const QString &name);
QString checkKey(); // binds the key's name; fails when its pages are damaged
QString lockWait(int milliseconds);
const char *connectionSettings();
QString writerLock();                  // binds two lock keys
QString stationLock(bool exclusive);   // binds two lock keys; true when taken
QString stationUnlock(bool exclusive); // binds two lock keys
QString begin();
QString commit();
QString rollback();
QByteArray deallocate(const QByteArray &statement);
const char *savepoint();
const char *releaseSavepoint();
const char *rollbackToSavepoint();
QString beginRead(); // one snapshot for every read until the end
// Moves the file's numbering past its highest rid, never back; binds the quoted table name.
QString continueNumbering(const FileDef &def);

} // namespace vtrgl::PgSql
