// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listdescription.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

namespace vtrgl {

// A row of a list: the texts shown, the values of the fields it carries and where its record
// stands in the key (to read it again and to find the row again).
struct ListRow {
    QStringList texts;
    QVariantList values; // of ListPageModel::fields(), in that order
    Position position;
};

// The one page of a list: never more rows than pageSize(), read from the file a few records at
// a time through its current reading position and filter. The file is never counted or read
// whole.
class VTRGL_EXPORT ListPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListPageModel(RecordFile &file, const ListDescription &description, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows); // drops rows from the end when the page shrinks
    bool isEmpty() const { return m_rows.isEmpty(); }
    int size() const { return int(m_rows.size()); }
    bool isFull() const { return size() >= m_pageSize; }
    const ListRow &row(int index) const { return m_rows.at(index); }
    // The row of the record with that id; -1 when the page does not hold it.
    int indexOf(qint64 recordId) const;

    struct Fill {
        int unread = 0;                  // rows asked for that the file could not give
        Condition error = Condition::Ok; // a read error other than the end of the key
    };
    // Reads up to `count` records onto the page in a direction. A page holding rows continues
    // from its edge row (the last forward, the first backward); an empty page reads from where
    // the caller left the file. A full page drops the row at the opposite end for each one read.
    Fill fill(bool forward, int count);

    // Whether the record in the buffer is a row of the list (the description's row test).
    bool accepts() const { return !m_description.rowTest || m_description.rowTest(); }
    // The row made from the record in the buffer.
    ListRow rowFromBuffer() const;
    // Puts a row's carried values back into the buffer; other fields are left alone.
    void copyToBuffer(int index) const;

    void clear();
    void removeRowAt(int index);

    // Fields a row carries: those shown, the carried ones and every sort order's key fields.
    const QList<int> &fields() const { return m_fields; }
    int valueIndex(int field) const { return int(m_fields.indexOf(field)); }

private:
    void addRow(ListRow row, bool atEnd);

    RecordFile &m_file;
    const ListDescription &m_description;
    QList<int> m_fields;
    QList<int> m_columnField; // per column: the field shown, or -1 when computed
    QList<int> m_columnValue; // per column: index into values, or -1 when computed
    QList<ListRow> m_rows;
    int m_pageSize = 1;
};

} // namespace vtrgl
