// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/columntable.h"

#include "vtrgl/report/reportrun.h"

namespace vtrgl {

namespace {

bool isZero(const CellValue &value) {
    if (const auto *number = std::get_if<Decimal>(&value))
        return number->isZero();
    if (const auto *whole = std::get_if<qint64>(&value))
        return *whole == 0;
    // Only a text can be left at this point. A further alternative in CellValue would make this
    // get throw, so it needs its own test above.
    return std::get<QString>(value).trimmed().isEmpty();
}

} // namespace

ColumnTable::ColumnTable(QList<ReportColumn> columns, ColumnStyle style)
    : m_columns(std::move(columns))
    , m_style(std::move(style)) {
    // One edge more than there are columns: edge i is the left side of column i and edge i + 1 its
    // right side.
    m_edges.append(0);
    for (const ReportColumn &column : std::as_const(m_columns))
        m_edges.append(column.right);
    const qsizetype last = m_columns.size() - 1;
    // The padding goes on inner sides only, so the table's outer edges stay flush. With right
    // edges 1000, 3000 and 4500 and a pad of 50, the cells are 0 to 950, 1050 to 2950 and 3050 to
    // 4500. The right edges must ascend, or widths turn negative.
    for (qsizetype i = 0; i <= last; ++i) {
        const qreal left = m_edges.at(i) + (i > 0 ? m_style.pad : 0);
        const qreal right = m_edges.at(i + 1) - (i < last ? m_style.pad : 0);
        m_cells.append({left, right - left});
    }
}

qreal ColumnTable::heading(Band &band, qreal y) const {
    band.font(m_style.heading);
    for (int i = 0; i < size(); ++i)
        band.text(cellX(i), y, cellWidth(i), m_columns.at(i).title,
                  m_columns.at(i).writeIn ? Qt::AlignHCenter
                                          : ReportPicture::alignment(m_columns.at(i).picture));
    const qreal ruleY = y + band.lineHeight() + m_style.ruleSpace;
    band.line(0, ruleY, right(), ruleY);
    // The result is measured from y and includes the space on both sides of the rule: a line
    // height of 200 and a ruleSpace of 20 give 240 for any y.
    return ruleY + m_style.ruleSpace - y;
}

void ColumnTable::printHeading(ReportRun &run) const {
    // The height depends on the heading font, so the band starts at 0 and gets its height once the
    // heading is placed.
    Band band = run.band(0);
    band.setHeight(heading(band, 0));
    run.print(band);
}

void ColumnTable::printDetail(ReportRun &run) const {
    Band band = run.band(0);
    band.font(m_style.detail);
    const qreal height = band.lineHeight() + m_style.ruleSpace;
    for (int i = 0; i < size(); ++i) {
        const ReportColumn &column = m_columns.at(i);
        // A write-in column gets a line at the foot of the text to write on, and its value() is
        // not called.
        if (column.writeIn) {
            band.line(cellX(i), height - m_style.ruleSpace, cellX(i) + cellWidth(i),
                      height - m_style.ruleSpace);
            continue;
        }
        // The value is fetched once, so the zero test and the printed text cannot disagree.
        const CellValue value = column.value();
        if (column.hideZero && isZero(value))
            continue;
        // The visit passes on the held type, which selects the matching ReportPicture::shown
        // overload.
        std::visit([&](const auto &v) { band.field(cellX(i), 0, cellWidth(i), v, column.picture); },
                   value);
    }
    rules(band, height);
    band.setHeight(height);
    run.print(band);
}

void ColumnTable::rules(Band &band, qreal height) const {
    if (!m_style.columnRules)
        return;
    // Starting at 1 and stopping before the last edge draws rules between columns only; a single
    // column gets none.
    for (qsizetype i = 1; i < m_columns.size(); ++i)
        band.line(m_edges.at(i), 0, m_edges.at(i), height);
}

// The row height is read here once, so the band's font must be set before the stack is made. A
// later font change does not alter the step between rows.
ValueStack::ValueStack(Band &band, const Places &places, qreal top)
    : m_band(band)
    , m_places(places)
    , m_y(top)
    , m_rowHeight(band.lineHeight()) {}

void ValueStack::labelAndNote(const QString &label, const QString &note) {
    m_band.text(m_places.labelX, m_y, m_places.labelWidth, label);
    if (!note.isEmpty())
        m_band.text(m_places.noteX, m_y, m_places.noteWidth, note, Qt::AlignRight);
}

ValueStack &ValueStack::value(const QString &label, const Decimal &value, QStringView picture,
                              const QString &note) {
    labelAndNote(label, note);
    m_band.field(m_places.valueX, m_y, m_places.valueWidth, value, picture);
    return advance(m_rowHeight);
}

ValueStack &ValueStack::text(const QString &label, const QString &text) {
    labelAndNote(label, {});
    m_band.text(m_places.valueX, m_y, m_places.valueWidth, text);
    return advance(m_rowHeight);
}

ValueStack &ValueStack::wrapped(const QString &label, const QString &text) {
    labelAndNote(label, {});
    // The step is the height the broken text really takes, so the next row starts below its last
    // line.
    return advance(m_band.wrapped(m_places.valueX, m_y, m_places.valueWidth, text));
}

ValueStack &ValueStack::rule(qreal right, qreal space) {
    m_band.line(m_places.valueX, m_y, right, m_y);
    return advance(space);
}

} // namespace vtrgl
