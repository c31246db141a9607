// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/listpagemodel.h"

#include "vtrgl/framework/fieldtext.h"

namespace vtrgl {

// Holds one page of a list in memory and reads records through the file's buffer to fill it. The
// constructor settles which fields a row carries. From then on fill() moves through the key, turns
// accepted records into rows with rowFromBuffer() and passes them to addRow(), which makes room at
// the opposite end of a full page. copyToBuffer() goes the other way, from a row back to the
// buffer. File and description are held by reference and must outlive the model, and reading a
// page changes the file's buffer and position for its other users.
ListPageModel::ListPageModel(RecordFile &file, const ListDescription &description, QObject *parent)
    : QAbstractTableModel(parent)
    , m_file(file)
    , m_description(description) {
    // Fields are only ever appended, and each once, so an index taken by valueIndex() stays right
    // while later fields are added.
    const auto carry = [this](int field) {
        if (field >= 0 && !m_fields.contains(field))
            m_fields.append(field);
    };
    const auto own = [](const FieldRef &f) { return f.isNull() ? -1 : f.index; };
    for (const ListColumn &c : description.columns) {
        m_columnField.append(own(c.field));
        carry(m_columnField.constLast());
        // With columns showing field 3, a computed text and field 3 again, m_fields becomes {3}
        // and m_columnValue {0, -1, 0}.
        m_columnValue.append(m_columnField.constLast() >= 0 ? valueIndex(m_columnField.constLast())
                                                            : -1);
    }
    for (const FieldRef &f : description.carried)
        carry(own(f));
    for (const ListColumn &c : description.details)
        carry(own(c.field));
    for (const ListSortOrder &s : description.sortOrders)
        for (const KeyComponent &k : file.def().keys.at(s.key).components)
            carry(k.field);
}

int ListPageModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : size();
}

int ListPageModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_description.columns.size());
}

QVariant ListPageModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).texts.at(index.column());
    if (role == Qt::TextAlignmentRole) {
        const ListColumn &c = m_description.columns.at(index.column());
        const int field = m_columnField.at(index.column());
        // A computed column has no field type to ask, so having a picture is what makes it align
        // as a number.
        const bool number =
            field < 0 ? !c.picture.isEmpty() : !m_file.def().fields.at(field).isText();
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant ListPageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_description.columns.at(section).title;
}

void ListPageModel::setPageSize(int rows) {
    // At least one row, because addRow() drops a row from a full page and a page size of 0 would
    // make an empty page count as full.
    m_pageSize = qMax(1, rows);
    if (size() > m_pageSize) {
        // Both ends of the range are inclusive: shrinking a page of 10 rows to 6 removes rows 6 to
        // 9.
        beginRemoveRows({}, m_pageSize, size() - 1);
        m_rows.resize(m_pageSize);
        endRemoveRows();
    }
}

int ListPageModel::indexOf(qint64 recordId) const {
    for (int i = 0; i < size(); ++i)
        if (m_rows.at(i).position.rid == recordId)
            return i;
    return -1;
}

ListRow ListPageModel::rowFromBuffer() const {
    ListRow row;
    const FileDef &def = m_file.def();
    // Values go in first, in the order of m_fields, since the texts below look them up through
    // m_columnValue.
    for (int f : m_fields)
        row.values.append(def.value(f, m_file.buffer()));
    for (int i = 0; i < m_description.columns.size(); ++i) {
        const ListColumn &c = m_description.columns.at(i);
        const int field = m_columnField.at(i);
        row.texts.append(c.compute   ? c.compute(m_file)
                         : field < 0 ? QString()
                                     : fieldText(def.fields.at(field),
                                                 row.values.at(m_columnValue.at(i)), c.picture));
    }
    row.position = m_file.position();
    return row;
}

void ListPageModel::copyToBuffer(int index) const {
    const ListRow &row = m_rows.at(index);
    const FileDef &def = m_file.def();
    // The index i picks both the field and its value, so row.values must keep the order of
    // m_fields.
    for (int i = 0; i < m_fields.size(); ++i)
        if (!def.fields.at(m_fields.at(i)).isOverlay())
            def.setValue(m_fields.at(i), m_file.buffer(), row.values.at(i));
}

void ListPageModel::addRow(ListRow row, bool atEnd) {
    if (isFull()) {
        const int drop = atEnd ? 0 : size() - 1;
        beginRemoveRows({}, drop, drop);
        m_rows.removeAt(drop);
        endRemoveRows();
    }
    // Taken after the drop, when size() is already one less: a full page of 5 going forward loses
    // row 0 and gains the new row at 4.
    const int at = atEnd ? size() : 0;
    beginInsertRows({}, at, at);
    m_rows.insert(at, std::move(row));
    endInsertRows();
}

ListPageModel::Fill ListPageModel::fill(bool forward, int count) {
    Fill result;
    // Zero means there is no edge row to skip, as on an empty page, where the first record read is
    // a candidate.
    qint64 edge = 0;
    if (!isEmpty()) {
        const ListRow &from = forward ? m_rows.constLast() : m_rows.constFirst();
        edge = from.position.rid;
        // Starting again from the stored position makes the result independent of where the file
        // was moved since the last fill.
        m_file.reset(from.position);
    }
    while (count > 0) {
        const Condition c = forward ? m_file.next() : m_file.previous();
        if (c == Condition::NoRecord)
            break;
        if (c != Condition::Ok) {
            result.error = c;
            break;
        }
        // Reading on from a row first gives that row again.
        if (edge != 0) {
            // Only the first record read is compared. If the edge record is no longer met there,
            // the record found instead is kept as a candidate.
            const bool same = m_file.recordId() == edge;
            edge = 0;
            if (same)
                continue;
        }
        // Rejected records leave count alone, so a strict row test can make the loop read far more
        // records than rows asked for.
        if (!accepts())
            continue;
        addRow(rowFromBuffer(), forward);
        --count;
    }
    // Asking for 10 rows when the key ends after 7 gives unread 3 with error still Ok; rows added
    // before an error stay on the page.
    result.unread = count;
    return result;
}

void ListPageModel::clear() {
    if (isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ListPageModel::removeRowAt(int index) {
    beginRemoveRows({}, index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

} // namespace vtrgl
