// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/schema.h"

namespace vtrgl {

class RecordFile;

// A record buffer of a file, owned: a form's snapshot and history records, a list's saved
// buffer. The one owner of a copy of a record; a file instance owns its own buffer.
class VTRGL_EXPORT RecordBuffer {
public:
    explicit RecordBuffer(const FileDef &def);
    ~RecordBuffer();
    RecordBuffer(const RecordBuffer &) = delete;
    RecordBuffer &operator=(const RecordBuffer &) = delete;

    const FileDef &def() const { return m_def; }
    void *data() { return m_data; }
    const void *data() const { return m_data; }
    void copyFrom(const void *record) { m_def.copy(m_data, record); }
    void copyTo(void *record) const { m_def.copy(record, m_data); }
    // Every field (memos included) equal to the record's.
    bool sameAs(const void *record) const;

private:
    const FileDef &m_def;
    void *m_data;
};

// Keeps what a file instance's buffer holds and puts it back when it goes: for reads that must
// not disturb the buffer.
class VTRGL_EXPORT SavedBuffer {
public:
    explicit SavedBuffer(RecordFile &file);
    ~SavedBuffer();
    SavedBuffer(const SavedBuffer &) = delete;
    SavedBuffer &operator=(const SavedBuffer &) = delete;

private:
    RecordFile &m_file;
    RecordBuffer m_copy;
};

} // namespace vtrgl
