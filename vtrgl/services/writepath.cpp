// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/writepath.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/services/messages.h"

namespace vtrgl {

// The records are held as void pointers, so each has to go back to the definition that created it;
// a plain delete would not know the type.
KeptBuffers::~KeptBuffers() {
    for (const Kept &k : m_kept)
        k.file->def().destroy(k.record);
}

// Copies the buffer into a record of its own, together with the file's watch, so later changes to
// the buffer do not reach the copy.
void KeptBuffers::keep(RecordFile &file) {
    void *record = file.def().create();
    file.def().copy(record, file.buffer());
    m_kept.push_back({&file, record, file.watch()});
}

// Puts back buffer and watch as a pair. The kept copies stay, so this can be repeated, for
// instance before each new attempt.
void KeptBuffers::giveBack() const {
    for (const Kept &k : m_kept) {
        k.file->def().copy(k.file->buffer(), k.record);
        k.file->restoreWatch(k.watch);
    }
}

// A key of -1 means that no key is concerned; duplicate() is the one that passes a key.
WriteFailure WriteFailure::cannotLock() {
    return {Kind::CannotLock, {}, -1};
}

WriteFailure WriteFailure::refused(const QString &text) {
    return {Kind::Refused, text, -1};
}

WriteFailure WriteFailure::duplicate(int key) {
    return {Kind::Duplicate, {}, key};
}

WriteFailure WriteFailure::connectionLost(const Status &lost) {
    return refused(Tr::tr("The connection to the database server was lost, so the save was not "
                          "made.  Please try to save again.\n\n%1")
                       .arg(lost.driverMessage));
}

namespace {

Message errorBox(const QString &text) {
    Message m;
    m.caption = Tr::tr("Error");
    m.text = text;
    m.icon = Message::Icon::Exclamation;
    return m;
}

} // namespace

void showWriteFailure(const WriteFailure &failure) {
    switch (failure.kind) {
    case WriteFailure::Kind::CannotLock:
        message(QString(), Tr::tr("Files cannot be locked"));
        break;
    case WriteFailure::Kind::Refused:
        MessageService::current().show(errorBox(failure.text));
        break;
    // No box here: the caller has to report the duplicate, using the failure's key.
    case WriteFailure::Kind::Duplicate:
        break;
    }
}

// True only for Ok; any other answer means not to write again.
bool askToWriteAgain(const QString &text) {
    Message m = errorBox(text);
    m.buttons = Message::Button::Ok | Message::Button::Cancel;
    m.defaultButton = Message::Button::Ok;
    return MessageService::current().show(m) == code(Message::Button::Ok);
}

} // namespace vtrgl
