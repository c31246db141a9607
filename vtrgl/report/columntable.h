// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/band.h"
#include "vtrgl/store/recordfile.h"

#include <functional>
#include <optional>
#include <variant>

namespace vtrgl {

class ReportRun;

// What a column shows of the current record, before its picture formats it: a number, a whole
// number (a date, a time, a count) or a text.
using CellValue = std::variant<Decimal, qint64, QString>;

template <class T> constexpr bool isDecimalField = false;
template <int D, int P> constexpr bool isDecimalField<DecimalField<D, P>> = true;

// A field of the record in `file`'s buffer as a column shows it.
template <class F, class T> std::function<CellValue()> fieldValue(File<F> &file, FieldId<F, T> id) {
    return [&file, index = id.index]() -> CellValue {
        const FieldDef &field = F::def().fields.at(index);
        if constexpr (isDecimalField<T>) {
            qint64 scaled = 0;
            return field.getInteger(file.buffer(), scaled)
                       ? Decimal::fromScaled(scaled, field.places)
                       : Decimal::invalid();
        } else if constexpr (std::is_same_v<T, Long> || std::is_same_v<T, Byte>) {
            qint64 whole = 0;
            field.getInteger(file.buffer(), whole);
            return whole;
        } else if constexpr (std::is_same_v<T, OverlayText>) {
            return field.get(file.buffer()).toString();
        } else {
            return field.getText(file.buffer());
        }
    };
}

// One column of a table: its heading, where it ends and what its detail cell shows.
struct ReportColumn {
    QString title;
    qreal right = 0; // the column's right edge; it starts where the one before it ends (or at 0)
    std::function<CellValue()> value;
    QString picture;       // formats the value; numbers stand right, everything else left
    bool hideZero = false; // a zero number or a blank text prints nothing
    bool writeIn = false;  // a ruled line to write on by hand, under a centred title; no value
};

// How a column table looks.
struct ColumnStyle {
    ReportFont heading = ReportFont{.points = 9, .bold = true};
    ReportFont detail = {};
    qreal pad = 50;
    qreal ruleSpace = 30; // below each detail line, and around the rule under the heading
    bool columnRules = true;
};

// The table of a report's lines, declared once per column: it prints the heading band and the
// detail band, and gives hand-made bands between them the cells' places and the column rules.
// Texts keep `pad` off the rules that stand at the inner edges; the outer edges have none.
class VTRGL_EXPORT ColumnTable {
public:
    explicit ColumnTable(QList<ReportColumn> columns, ColumnStyle style = {});

    int size() const { return int(m_columns.size()); }
    // The rule at the column's left edge (0 for the first).
    qreal edge(int column) const { return m_edges.at(column); }
    qreal right() const { return m_edges.last(); }
    // Where the column's texts go.
    qreal cellX(int column) const { return m_cells.at(column).first; }
    qreal cellWidth(int column) const { return m_cells.at(column).second; }
    const ColumnStyle &style() const { return m_style; }
    void setPicture(int column, const QString &picture) { m_columns[column].picture = picture; }

    // The titles, aligned as their columns' values, over a rule across the table: drawn from
    // `y` down on a band (a page header), returning the height they take, or printed as a band.
    qreal heading(Band &band, qreal y) const;
    void printHeading(ReportRun &run) const;
    // One line of the current record's values with the column rules.
    void printDetail(ReportRun &run) const;
    // The column rules from the band's top to `height`.
    void rules(Band &band, qreal height) const;

private:
    QList<ReportColumn> m_columns;
    ColumnStyle m_style;
    QList<qreal> m_edges; // left edges, then the right edge of the table
    QList<std::pair<qreal, qreal>> m_cells;
};

// Labelled values one under the other on a band (the totals of an order): the label, an
// optional note (a rate) and the value. Each row is a line of the font the band had when the
// stack began, so rows in a bolder font later on keep the same spacing.
class VTRGL_EXPORT ValueStack {
public:
    struct Places {
        qreal labelX = 0;
        qreal labelWidth = 0;
        qreal valueX = 0;
        qreal valueWidth = 0;
        qreal noteX = 0; // the note stands right-aligned here
        qreal noteWidth = 0;
    };

    ValueStack(Band &band, const Places &places, qreal top);

    // An amount through its picture.
    ValueStack &value(const QString &label, const Decimal &value, QStringView picture,
                      const QString &note = {});
    // A text as it is, left-aligned.
    ValueStack &text(const QString &label, const QString &text);
    // A text broken into lines at the value's width.
    ValueStack &wrapped(const QString &label, const QString &text);
    // A rule over the values, `space` above the next row.
    ValueStack &rule(qreal right, qreal space);
    qreal bottom() const { return m_y; }

private:
    void labelAndNote(const QString &label, const QString &note);
    ValueStack &advance(qreal height) {
        m_y += height;
        return *this;
    }

    Band &m_band;
    Places m_places;
    qreal m_y;
    qreal m_rowHeight;
};

} // namespace vtrgl
