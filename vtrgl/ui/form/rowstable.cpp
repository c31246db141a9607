// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/form/rowstable.h"

#include "vtrgl/ui/form/updateform.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace vtrgl {

namespace {

// Keeps a table view and an in-memory row model on the same row, and the form's row buttons in
// step with the model. A move in the table is written to the model; a row the model asks for, or
// still holds after a reset, is set in the view again. The view is the context of the connections,
// so they end with it, but the model must live as long as the view can still signal.
void showHighlight(QTableView &view, int row) {
    if (row < 0 || row >= view.model()->rowCount()) {
        view.selectionModel()->clear();
        return;
    }
    view.selectRow(row);
    view.setCurrentIndex(view.model()->index(row, 0));
}

// The loop runs over the model's own button numbers, which rows.formButton() turns into places in
// the form's list. A null form button is passed over.
void enableButtons(const QTableView &view, const RowsModel &rows) {
    UpdateForm *form = UpdateForm::of(&view);
    if (!form)
        return;
    for (int button = 0; button < rows.buttonCount(); ++button)
        if (QPushButton *b = form->formButton(rows.formButton(button)))
            b->setEnabled(rows.isEnabled(button));
}

} // namespace

QTableView &bindRows(QTableView &view, RowsModel &rows) {
    const int character = view.fontMetrics().averageCharWidth();
    // The last column gets no width here: of three columns, 0 and 1 are set.
    for (int column = 0; column + 1 < rows.columnCount(); ++column)
        view.setColumnWidth(column, rows.columnWidth(column) * character);
    QObject::connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, &view,
                     [&rows](const QModelIndex &current) {
                         // -1 stands for no row, which showHighlight() answers by clearing the
                         // selection.
                         rows.setHighlighted(current.isValid() ? current.row() : -1);
                     });
    QObject::connect(&rows, &RowsModel::highlightRequested, &view,
                     [&view](int row) { showHighlight(view, row); });
    // A reset loses the table's current row; the model still knows it.
    QObject::connect(&rows, &QAbstractItemModel::modelReset, &view,
                     [&view, &rows] { showHighlight(view, rows.highlighted()); });
    QObject::connect(&rows, &RowsModel::buttonsChanged, &view,
                     [&view, &rows] { enableButtons(view, rows); });
    QObject::connect(&view, &QAbstractItemView::activated, &view, [&view, &rows] {
        if (UpdateForm *form = UpdateForm::of(&view))
            form->press(rows.formButton(RowsModel::Change));
    });
    // The form's buttons exist once the form stands.
    QTimer::singleShot(0, &view, [&view, &rows] { enableButtons(view, rows); });
    return view;
}

} // namespace vtrgl
