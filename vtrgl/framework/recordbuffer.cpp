// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/recordbuffer.h"

#include "vtrgl/store/recordfile.h"

namespace vtrgl {

// Holds records in buffers that the file definition creates, copies and destroys, so the
// definition must outlive them. SavedBuffer fills one at construction and writes it back on
// destruction.
RecordBuffer::RecordBuffer(const FileDef &def)
    : m_def(def)
    , m_data(def.create()) {}

RecordBuffer::~RecordBuffer() {
    m_def.destroy(m_data);
}

bool RecordBuffer::sameAs(const void *record) const {
    for (int i = 0; i < m_def.fields.size(); ++i) {
        // Overlay fields are left out of the comparison; one difference in another field is enough
        // for false.
        if (!m_def.fields.at(i).isOverlay() && m_def.value(i, m_data) != m_def.value(i, record))
            return false;
    }
    return true;
}

SavedBuffer::SavedBuffer(RecordFile &file)
    : m_file(file)
    , m_copy(file.def()) {
    m_copy.copyFrom(file.buffer());
}

SavedBuffer::~SavedBuffer() {
    m_copy.copyTo(m_file.buffer());
}

} // namespace vtrgl
