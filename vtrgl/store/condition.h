// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>

namespace vtrgl {

// The condition numbers every store operation reports; messages show the number.
enum class Condition : int {
    Ok = 0,
    NoFile = 2,          // open: the file does not exist
    AccessDenied = 5,    // the file or folder cannot be written, or another station holds it
    FileLocked = 32,     // open or transaction start: locked by another station
    NoRecord = 33,       // reading went past the last or first record; nothing read to write
    NotFound = 35,       // no record has the key value asked for
    NotOpen = 37,        // the file is not open
    DuplicateKey = 40,   // the add or change would duplicate a unique key
    RecordHeld = 43,     // the record is held by another station
    KeysDamaged = 46,    // the file's keys must be rebuilt
    BadLayout = 47,      // the file does not match its declared layout
    AlreadyOpen = 52,    // the file is already open
    ChangedByOther = 89, // the record was changed by another station since it was read
    DriverError = 90     // the store itself failed; see the driver code and message
};

inline int number(Condition c) {
    return static_cast<int>(c);
}

// A condition with the store's own code and message where it has them.
struct Status {
    Condition condition = Condition::Ok;
    int driverCode = 0;
    QString driverMessage;

    bool ok() const { return condition == Condition::Ok; }
};

// Whether the store lost its connection to the database server (the server ended the connection
// or restarted, or the network failed): the server's state of class 08, or 57P01 to 57P03, that
// leads the driver message.
inline bool connectionLost(const Status &status) {
    if (status.condition != Condition::DriverError || status.driverMessage.size() < 6 ||
        status.driverMessage.at(5) != u':')
        return false;
    const QStringView state = QStringView(status.driverMessage).left(5);
    return state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03";
}

} // namespace vtrgl
