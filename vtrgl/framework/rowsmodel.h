// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/picture.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/formdescription.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/store/schema.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vtrgl {

// A column of rows held in memory: {tr("Qty"), &OrderLineQueueEntry::QTY, 9, u"n-9.2"_s}, or
// a text the row computes. Numbers are shown by their picture without its leading blanks.
template <class Row> struct RowColumn {
    template <class M>
    RowColumn(QString heading, M Row::*member, int characters = 10, QString picture = {})
        : title(std::move(heading))
        , width(characters) {
        const Picture::ValueType type{
            FieldTraits<M>::type == FieldType::Decimal ? Picture::ValueType::Decimal
            : FieldTraits<M>::type == FieldType::Text || FieldTraits<M>::type == FieldType::Memo
                ? Picture::ValueType::Text
                : Picture::ValueType::Integer,
            FieldTraits<M>::places};
        text = [member, type, picture = std::move(picture)](const Row &row) {
            const QString shown =
                Picture::formatValue(FieldTraits<M>::get(row.*member), type, picture);
            return type.storage == Picture::ValueType::Text ? shown : shown.trimmed();
        };
    }
    RowColumn(QString heading, std::function<QString(const Row &)> compute, int characters = 10)
        : title(std::move(heading))
        , text(std::move(compute))
        , width(characters) {}

    QString title;
    std::function<QString(const Row &)> text;
    int width; // in characters
};

// A button acting on the highlighted row besides Insert, Change and Delete; enabled, like
// Change, only while a row is highlighted. The rows are shown again afterwards.
template <class Row> struct RowButton {
    QString text = {};
    int key = 0;
    std::function<QCoro::Task<>(ThreadContext &, const Row &)> action{};
};

// What Delete asks before it removes the highlighted row; Ok removes it.
struct RowsQuestion {
    QString caption;
    QString text;
    Message::Icon icon = Message::Icon::Question;
};

// Rows a window keeps in memory (the lines of an order, the serial numbers of a line), shown
// in a table of an update form with Insert, Change and Delete: its columns, its row form and
// where an edited row goes. Declared by the window; RowsModelOf shows and edits them.
template <class Row> struct RowsDescription {
    QList<RowColumn<Row>> columns;
    // Edits one row: a blank one for Request::Insert, a copy of the highlighted one for Change;
    // Completed keeps what was entered.
    std::function<QCoro::Task<Response>(ThreadContext &, Request, Row &)> form;
    // Stores a kept row (row is -1 for an insert) and answers the row to highlight. Empty: an
    // insert is appended, a change put back in its place.
    std::function<int(Request, int row, const Row &)> keep = {};
    // Removes the row and answers the row to highlight next. Empty: removed, the one before
    // it highlighted.
    std::function<int(int row)> remove = {};
    RowsQuestion deleteQuestion;
    // Whether rows may be added, and whether the rows may be worked on at all; empty: always.
    std::function<bool()> insertAllowed = {};
    std::function<bool()> workAllowed = {};
    QList<RowButton<Row>> extraButtons;
};

// The rows as a model, the highlighted row and the buttons that work on them, free of
// widgets: a table bound by bindRows() (vtrgl/ui/form/rowstable.h) shows it. The rows and the
// model live as long as the form that shows them.
class VTRGL_EXPORT RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Button { Insert, Change, Delete, FirstExtra };

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column widths in characters.
    virtual int columnWidth(int column) const = 0;

    // The highlighted row, -1 for none; the table keeps it.
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int row);
    // Highlights `row` (none when it is out of range) in the table showing the rows.
    void highlight(int row);
    // Shows the rows again after they changed outside the model; the buttons follow.
    void refresh();

    // Appends the buttons (Insert, Change, Delete, then the extra ones) to a form's buttons;
    // a button is then reached by formButton(button) of the form.
    void addButtons(QList<FormButton> &buttons);
    int formButton(int button) const;
    int buttonCount() const { return FirstExtra + extraCount(); }
    bool isEnabled(int button) const;

    // What the buttons run; usable before the table is shown (a new order's first line).
    virtual QCoro::Task<> insertRow(ThreadContext &ctx) = 0;
    virtual QCoro::Task<> changeRow(ThreadContext &ctx) = 0;
    void deleteRow();

Q_SIGNALS:
    void highlightRequested(int row);
    void buttonsChanged();

protected:
    RowsModel() = default;
    virtual QString cellText(int row, int column) const = 0;
    virtual QString columnTitle(int column) const = 0;
    virtual int columns() const = 0;
    virtual int extraCount() const = 0;
    virtual FormButton extraFace(int extra) const = 0; // its text and key
    virtual QCoro::Task<> runExtra(ThreadContext &ctx, int extra) = 0;
    virtual bool insertAllowed() const = 0;
    virtual bool workAllowed() const = 0;
    virtual RowsQuestion deleteQuestion() const = 0;
    virtual int removeRow(int row) = 0;

private:
    int m_highlighted = -1;
    int m_firstButton = -1;
};

// The rows of one kind, held by the caller in `rows`.
template <class Row> class RowsModelOf : public RowsModel {
public:
    RowsModelOf(RowsDescription<Row> description, QList<Row> &rows)
        : m_description(std::move(description))
        , m_rows(rows) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnWidth(int column) const override { return m_description.columns.at(column).width; }
    const QList<Row> &rows() const { return m_rows; }
    // The highlighted row, nullptr for none.
    const Row *highlightedRow() const {
        const int r = highlighted();
        return r >= 0 && r < m_rows.size() ? &m_rows.at(r) : nullptr;
    }

    QCoro::Task<> insertRow(ThreadContext &ctx) override {
        if (!insertAllowed())
            co_return;
        const int remembered = highlighted();
        Row row{};
        const bool kept =
            co_await m_description.form(ctx, Request::Insert, row) == Response::Completed;
        const int shown = kept ? keep(Request::Insert, -1, row) : remembered;
        refresh();
        highlight(shown);
    }
    QCoro::Task<> changeRow(ThreadContext &ctx) override {
        const int r = highlighted();
        if (!workAllowed() || !highlightedRow())
            co_return;
        Row row = m_rows.at(r);
        const bool kept =
            co_await m_description.form(ctx, Request::Change, row) == Response::Completed;
        const int shown = kept && r < m_rows.size() ? keep(Request::Change, r, row) : r;
        refresh();
        highlight(shown);
    }

protected:
    QString cellText(int row, int column) const override {
        return m_description.columns.at(column).text(m_rows.at(row));
    }
    QString columnTitle(int column) const override {
        return m_description.columns.at(column).title;
    }
    int columns() const override { return int(m_description.columns.size()); }
    int extraCount() const override { return int(m_description.extraButtons.size()); }
    FormButton extraFace(int extra) const override {
        const RowButton<Row> &b = m_description.extraButtons.at(extra);
        return {.text = b.text, .key = b.key};
    }
    QCoro::Task<> runExtra(ThreadContext &ctx, int extra) override {
        const int r = highlighted();
        const auto &action = m_description.extraButtons.at(extra).action;
        if (!action || !workAllowed() || !highlightedRow())
            co_return;
        const Row row = m_rows.at(r);
        co_await action(ctx, row);
        refresh();
        highlight(r);
    }
    bool insertAllowed() const override {
        return !m_description.insertAllowed || m_description.insertAllowed();
    }
    bool workAllowed() const override {
        return !m_description.workAllowed || m_description.workAllowed();
    }
    RowsQuestion deleteQuestion() const override { return m_description.deleteQuestion; }
    int removeRow(int row) override {
        if (m_description.remove)
            return m_description.remove(row);
        m_rows.removeAt(row);
        return row - 1;
    }

private:
    int keep(Request request, int row, const Row &kept) {
        if (m_description.keep)
            return m_description.keep(request, row, kept);
        if (request == Request::Insert) {
            m_rows.append(kept);
            return int(m_rows.size()) - 1;
        }
        m_rows[row] = kept;
        return row;
    }

    RowsDescription<Row> m_description;
    QList<Row> &m_rows;
};

} // namespace vtrgl
