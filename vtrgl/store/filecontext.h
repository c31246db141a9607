// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/recordfile.h"

#include <map>
#include <memory>

namespace vtrgl {

// The record-file instances of one thread of the system: each declared file (alias included)
// gets its own buffer and position here on first use.
class VTRGL_EXPORT FileContext {
public:
    explicit FileContext(Database &db);
    virtual ~FileContext();
    FileContext(const FileContext &) = delete;
    FileContext &operator=(const FileContext &) = delete;

    Database &database() const { return m_db; }
    // The outcome of the last file operation on this context.
    const Status &lastError() const { return m_lastError; }
    void setLastError(const Status &status) { m_lastError = status; }
    template <class F> File<F> &file() {
        auto it = m_files.find(&F::def());
        if (it == m_files.end()) {
            it = m_files.emplace(&F::def(), std::make_unique<File<F>>(m_db)).first;
            it->second->setErrorSink(&m_lastError);
        }
        return static_cast<File<F> &>(*it->second);
    }

private:
    Database &m_db;
    Status m_lastError;
    std::map<const FileDef *, std::unique_ptr<RecordFile>> m_files;
};

} // namespace vtrgl
