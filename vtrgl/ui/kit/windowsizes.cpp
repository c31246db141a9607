// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/windowsizes.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace vtrgl {

namespace {

// The frame's workspace at the frame's own size: 1024 x 700 less its menu bar and tool bar.
constexpr QSize smallestWorkspace(1020, 600);

} // namespace

int windowTitleWidth(const QWidget *window) {
    // Title bars may use a larger font than the window's; a quarter more covers the common
    // ones, and the icon with three buttons takes about four title heights.
    const QFontMetrics metrics(window->font());
    const int titleHeight = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return metrics.horizontalAdvance(window->windowTitle()) * 5 / 4 + 4 * qMax(titleHeight, 20);
}

int pictureTextWidth(const QFontMetrics &metrics, const QString &picture, int characters) {
    int widest = 0;
    switch (Picture::kindOf(picture)) {
    case Picture::Kind::Date:
        // Month names differ in width; digits of one font mostly do not.
        for (int month = 1; month <= 12; ++month) {
            const QString text =
                Picture::formatDate(DateTime::dayNumber(QDate(2088, month, 28)), picture);
            widest = qMax(widest, metrics.horizontalAdvance(text));
        }
        return widest;
    case Picture::Kind::Time:
        for (int hour = 0; hour < 24; ++hour)
            widest = qMax(widest, metrics.horizontalAdvance(Picture::formatTime(
                                      (hour * 3600 + 59 * 60 + 59) * 100 + 1, picture)));
        return widest;
    case Picture::Kind::Number:
        return characters * metrics.horizontalAdvance(QLatin1Char('0'));
    case Picture::Kind::None:
        break;
    }
    return characters * metrics.averageCharWidth();
}

void setColumnWidths(QTableView *view, const QList<ListColumn> &columns) {
    const QFontMetrics metrics(view->font());
    const QFontMetrics headings(view->horizontalHeader()->font());
    // The heading's text, its margins on both sides and room for a sort arrow.
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                        view->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
    // A cell's text stands between the style's margins and the grid line.
    const int cellPadding =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns.at(i);
        const int characters = pictureTextWidth(metrics, c.picture, c.width) + cellPadding;
        const int heading = headings.horizontalAdvance(QString(c.title).remove(u'&')) + padding;
        view->setColumnWidth(i, qMax(characters, heading));
    }
}

QSize windowRoom(const QWidget *window) {
    const QStyle *style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return smallestWorkspace - QSize(2 * border, title + 2 * border);
}

} // namespace vtrgl
