// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/rowsmodel.h"

#include "vtrgl/core/tr.h"

namespace vtrgl {

// Gives a table the rows held in memory and runs the buttons that edit them, leaving cell texts,
// row storage and the edit forms to virtual methods. The highlight goes both ways:
// setHighlighted() takes it in and reports buttonsChanged(), while highlight() also asks the table
// to follow through highlightRequested(). After an edit the order is change the rows, refresh(),
// then highlight(), because the reset in refresh() drops the table's current row.
int RowsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant RowsModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return cellText(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns())
        return columnTitle(section);
    return {};
}

void RowsModel::setHighlighted(int row) {
    const int shown = row >= 0 && row < rowCount() ? row : -1;
    if (shown == m_highlighted)
        return;
    m_highlighted = shown;
    Q_EMIT buttonsChanged();
}

void RowsModel::highlight(int row) {
    setHighlighted(row);
    Q_EMIT highlightRequested(m_highlighted);
}

void RowsModel::refresh() {
    // Kept aside because a table reacting to the reset may call setHighlighted(); with row 4 and
    // only four rows left, the result is -1.
    const int row = m_highlighted;
    beginResetModel();
    endResetModel();
    // A reset leaves no row current in the table: the caller highlights one again.
    m_highlighted = row < rowCount() ? row : -1;
    Q_EMIT buttonsChanged();
}

void RowsModel::addButtons(QList<FormButton> &buttons) {
    using Outcome = FormButton::Outcome;
    m_firstButton = int(buttons.size());
    const auto stays = [](std::function<QCoro::Task<>(ThreadContext &)> run) {
        // The coroutine reads run from this closure, so the button's action must stay alive until
        // the task ends.
        return [run](ThreadContext &ctx) -> QCoro::Task<Outcome> {
            co_await run(ctx);
            co_return Outcome::Stays;
        };
    };
    buttons.append({.text = Tr::tr("&Insert"),
                    .key = Qt::Key_Insert,
                    .action = stays([this](ThreadContext &ctx) { return insertRow(ctx); })});
    buttons.append({.text = Tr::tr("&Change"),
                    .action = stays([this](ThreadContext &ctx) { return changeRow(ctx); })});
    buttons.append({.text = Tr::tr("&Delete"),
                    .key = Qt::Key_Delete,
                    .action = [this](ThreadContext &) -> QCoro::Task<Outcome> {
                        deleteRow();
                        co_return Outcome::Stays;
                    }});
    for (int extra = 0; extra < extraCount(); ++extra) {
        FormButton button = extraFace(extra);
        button.action = stays([this, extra](ThreadContext &ctx) { return runExtra(ctx, extra); });
        buttons.append(std::move(button));
    }
}

// With two buttons already in the form, m_firstButton is 2 and Delete, also 2, becomes 4; before
// addButtons() the answer is -1.
int RowsModel::formButton(int button) const {
    return m_firstButton < 0 || button < 0 || button >= buttonCount() ? -1 : m_firstButton + button;
}

bool RowsModel::isEnabled(int button) const {
    if (button == Insert)
        return insertAllowed();
    return workAllowed() && m_highlighted >= 0;
}

void RowsModel::deleteRow() {
    const int row = m_highlighted;
    if (!workAllowed() || row < 0)
        return;
    using Answer = Message::Button;
    const RowsQuestion question = deleteQuestion();
    if (message(question.caption, question.text, question.icon, Answer::Ok | Answer::Cancel,
                Answer::Cancel) != code(Answer::Ok))
        return;
    // removeRow() answers the row to highlight, by default the one before: removing row 2 gives 1.
    const int next = removeRow(row);
    refresh();
    highlight(next);
}

} // namespace vtrgl
