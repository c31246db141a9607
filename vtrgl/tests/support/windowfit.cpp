// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/windowfit.h"

#include "vtrgl/ui/kit/workspace.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

namespace vtrgl::test {

namespace {

// Finds what a shown window's user would see cut. The frame is held against the workspace's
// viewport first, then the push buttons, check boxes, labels, entries, tab bars and table columns
// below the window are measured, mostly by comparing the width a control has with the width its
// text needs in that control's font. Each finding becomes one line of text in the list unseenParts
// returns. The widths mean something only once the window has been laid out, so show it before the
// call.
QString plain(QString text) {
    // A doubled ampersand is parked as \x01 so that removing the single mnemonic marks does not
    // take it too: "Save && E&xit" turns into "Save \x01 E&xit", then "Save \x01 Exit", then "Save
    // & Exit".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(u'\x01', u'&');
}

QString describe(const QWidget *control, const QString &text, int width) {
    return QStringLiteral("%1 \"%2\" in %3 px")
        .arg(QString::fromLatin1(control->metaObject()->className()), text)
        .arg(width);
}

} // namespace

QStringList unseenParts(QWidget *window) {
    QStringList unseen;
    QWidget *frame = windowFrame(window);
    if (frame != window && workspace()) {
        const QRect room = workspace()->viewport()->rect();
        if (!room.contains(frame->geometry()))
            unseen << QStringLiteral("window %1 at %2,%3 %4x%5 in %6x%7")
                          .arg(window->windowTitle())
                          .arg(frame->x())
                          .arg(frame->y())
                          .arg(frame->width())
                          .arg(frame->height())
                          .arg(room.width())
                          .arg(room.height());
    }
    // Visibility is asked relative to the window, so controls on a hidden page are passed over
    // whatever the state of the windows around it.
    const auto shown = [window](const QWidget *w) { return w->isVisibleTo(window); };
    for (auto *button : window->findChildren<QPushButton *>()) {
        if (!shown(button) || button->text().isEmpty())
            continue;
        // Mnemonic marks are not drawn as characters, so they must not count. Text of 60 px with a
        // 16 px icon needs 60 + 8 + 16 + 4 = 88 px; a button of 87 px is reported.
        int needed = button->fontMetrics().horizontalAdvance(plain(button->text())) + 8;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (button->width() < needed)
            unseen << describe(button, button->text(), button->width());
    }
    for (auto *box : window->findChildren<QCheckBox *>())
        if (shown(box) && box->width() < box->sizeHint().width())
            unseen << describe(box, box->text(), box->width());
    for (auto *label : window->findChildren<QLabel *>())
        if (shown(label) && !label->wordWrap() && !label->text().isEmpty() &&
            label->width() < label->sizeHint().width())
            unseen << describe(label, label->text(), label->width());
    // The size hint of an entry does not follow its content, so the text itself is measured here.
    for (auto *edit : window->findChildren<QLineEdit *>())
        if (shown(edit) && edit->width() < edit->fontMetrics().horizontalAdvance(edit->text()) + 8)
            unseen << describe(edit, edit->text(), edit->width());
    for (auto *bar : window->findChildren<QTabBar *>()) {
        if (!shown(bar))
            continue;
        // A tab scrolled or pushed even partly out of the bar counts as unseen.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i) && !bar->rect().contains(bar->tabRect(i)))
                unseen << describe(bar, bar->tabText(i), bar->width());
    }
    for (auto *view : window->findChildren<QTableView *>()) {
        if (!shown(view) || !view->model())
            continue;
        const QAbstractItemModel *model = view->model();
        const QFontMetrics cells = view->fontMetrics();
        const QFontMetrics headings = view->horizontalHeader()->fontMetrics();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (view->isColumnHidden(column))
                continue;
            const int width = view->columnWidth(column);
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            if (view->horizontalHeader()->isVisible() &&
                width < headings.horizontalAdvance(title) + 8)
                unseen << describe(view, title, width);
            // Goes through the rows the model has now, including those scrolled out of view, so
            // one narrow column can add a line for each of its rows.
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, column).data().toString().trimmed();
                if (width < cells.horizontalAdvance(text) + 6)
                    unseen << describe(view, text, width);
            }
            // Past the view's right edge the column is cut too, or only seen by scrolling.
            if (view->columnViewportPosition(column) + width > view->viewport()->width() + 1)
                unseen << describe(view, title, view->viewport()->width());
        }
    }
    return unseen;
}

} // namespace vtrgl::test
