// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/backend.h"

#include "vtrgl/store/sqldialect.h"

namespace vtrgl {

// Holds what statements and backends of every store share: bind picks the typed binder from the
// QVariant's type, and run steps to the end.
void Statement::bind(int index, const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        bindNull(index);
        break;
    case QMetaType::QString:
        bindText(index, value.toString().toUtf8());
        break;
    case QMetaType::QByteArray:
        bindBytes(index, value.toByteArray());
        break;
    default:
        bindInteger(index, value.toLongLong());
        break;
    }
}

QString Backend::keyedTable(const FileDef &def, int) const {
    return Sql::quoted(def.table);
}

Status Statement::run() {
    Step step;
    while ((step = this->step()) == Step::Row) {
    }
    // The error is taken before reset(), which makes the statement ready again and may clear what
    // the failed step left.
    const Status s = step == Step::Done ? Status{} : error();
    reset();
    return s;
}

} // namespace vtrgl
