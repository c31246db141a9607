// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/windowsizes.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace vtrgl {

int windowTitleWidth(const QWidget *window) {
    // Title bars may use a larger font than the window's; a quarter more covers the common
    // ones, and the icon with three buttons takes about four title heights.
    const QFontMetrics metrics(window->font());
    const int titleHeight = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return metrics.horizontalAdvance(window->windowTitle()) * 5 / 4 + 4 * qMax(titleHeight, 20);
}

void setColumnWidths(QTableView *view, const QList<ListColumn> &columns) {
    const QFontMetrics metrics(view->font());
    const QFontMetrics headings(view->horizontalHeader()->font());
    // The heading's text, its margins on both sides and room for a sort arrow.
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                        view->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns.at(i);
        const int characters = metrics.averageCharWidth() * c.width + 8;
        const int heading = headings.horizontalAdvance(QString(c.title).remove(u'&')) + padding;
        view->setColumnWidth(i, qMax(characters, heading));
    }
}

} // namespace vtrgl
