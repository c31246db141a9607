// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/backend.h"

struct sqlite3;

namespace vtrgl {

// The records of one computer's stations in the data folder's "vantorra.db".
class VTRGL_EXPORT SqliteBackend : public Backend {
public:
    static QString fileName() { return QStringLiteral("vantorra.db"); }
    explicit SqliteBackend(const QString &folder);
    ~SqliteBackend() override;

    QString name() const override { return fileName(); }
    Status connect() override;
    void disconnect() override;
    bool connected() const override { return m_handle != nullptr; }
    std::unique_ptr<Statement> prepare(const QString &sql, Status &status) override;

    Status readMark(Database &db, int &applicationId, int &objects) override;
    Status writeMark(Database &db, int applicationId) override;
    Status share(Database &db) override;
    QString lockWait(int milliseconds) const override;

    QString createTable(const FileDef &def) const override;
    QString keyedTable(const FileDef &def, int key) const override;
    QString insert(const FileDef &def) const override;
    QStringList createIndexes(const FileDef &def) const override;
    QString createSettings() const override;
    QString tableExists() const override;
    QString tableColumns() const override;
    QString catalogVersions(const QStringList &tables) const override;
    Status keyAsDeclared(Database &db, const FileDef &def, int key) override;
    Status damagedKeys(Database &db, const FileDef &def) override;
    Status dropKeys(Database &db, const FileDef &def) override;

    Status begin(Database &db) override;
    QString commit() const override;
    QString rollback() const override;
    QString beginRead() const override;
    bool lockPerStatement() const override { return true; }
    QString dataVersion() const override;
    quint64 exchanges() const override { return m_steps; }
    void countStep() const { ++m_steps; }

    sqlite3 *handle() const { return m_handle; }
    // Of an SQLite file read on its own (a backup archive's): its program mark, and the check
    // of every page (one row "ok" when they are sound).
    static QString applicationIdSql();
    static QString quickCheckSql();
    Status statusOf(int code) const;

private:
    QString m_path;
    sqlite3 *m_handle = nullptr;
    mutable quint64 m_steps = 0;
};

// The kind of network file system `folder` lies on ("nfs", "cifs" ...), empty for a local one.
VTRGL_EXPORT QString networkFileSystem(const QString &folder);
// The same for a file system type as the kernel reports it (statfs f_type).
VTRGL_EXPORT QString networkFileSystemOfType(quint64 type);

} // namespace vtrgl
