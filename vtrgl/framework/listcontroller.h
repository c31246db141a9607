// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listdescription.h"
#include "vtrgl/framework/listpagemodel.h"

#include <optional>

namespace vtrgl {

// The rules of a list window without its widgets: the page and its highlight, scrolling,
// locating, sort orders, the thumb, the right-button menu and what happens around a form
// call. The window forwards keys and clicks here and shows the state; tests call it directly.
// The file must be open; the controller reads it through its own reading position and filter
// and clears the filter while a form runs.
class VTRGL_EXPORT ListController {
public:
    static constexpr int locatorLength = 30;
    static constexpr int stopCount = 100;

    ListController(ThreadContext &ctx, RecordFile &file, const ListDescription &description,
                   bool selectMode);

    ListPageModel &model() { return m_model; }
    const ListDescription &description() const { return m_description; }
    RecordFile &file() { return m_file; }
    bool selectMode() const { return m_selectMode; }

    int highlight() const { return m_highlight; } // -1 while the page is empty
    int sortOrder() const { return m_current; }   // -1 before the first display
    bool isEmpty() const { return m_model.isEmpty(); }
    // A read error was reported (warning 35): the window closes.
    bool failed() const { return m_failed; }
    // The thumb shows only over a full page; its position runs 0 (top) to 100 (bottom).
    bool thumbShown() const { return !m_model.isEmpty() && m_model.isFull(); }
    int thumbPosition() const { return m_thumb; }
    QString locatorText(int sortOrder) const { return m_orders.at(sortOrder).locator; }
    const QVariantList &thumbStops(int sortOrder) const { return m_orders.at(sortOrder).stops; }
    // The right-button menu: entries split by "|", "-" a separator, "~" a disabled entry.
    QString menuText() const;

    // The page shrinks at once; the caller then refreshes with force.
    void setPageSize(int rows) { m_model.setPageSize(rows); }
    // Shows sortOrder's rows: on the first display, a change of sort order, a forced refresh
    // (gain focus, resize) or a filter whose value changed, the page is read again.
    void display(int sortOrder, bool force = false);
    void setHighlight(int row); // the user picked a row

    void up();
    void down();
    void pageUp();
    void pageDown();
    void top();
    void bottom();
    void thumbDrag(int position);
    // A printable character typed on the list; false when the list ignores it.
    bool typed(QChar c);
    bool backspace();

    // Reads the highlighted record again into the buffer, so a form edits what is stored and
    // its save detects another station's change. False when the page is empty or the record
    // is gone (the page is then read again around its rows).
    bool reReadHighlighted();
    void prepareInsert(); // the cleared and primed buffer of a new record
    void beginForm();     // the form reads the file unfiltered
    // Shows the outcome of request 1, 2 or 3 (completed or not).
    void endForm(Request request, bool completed);
    // Calls the description's form on the thread with request 1, 2 or 3 as every list does:
    // the highlighted record read again first, a new record cleared and primed, the request
    // pair handed over and cleared after, the outcome shown. False when no form was called
    // (none given, or no record to change or delete). The controller must outlive the call.
    QCoro::Task<bool> callForm(Request request);
    // The same for any procedure the list starts (one of its own buttons): `needsRow` when it
    // works on the highlighted record, `followAs` the request whose outcome the list shows.
    QCoro::Task<bool> call(ThreadProcedure procedure, Request request, bool needsRow,
                           Request followAs);

private:
    enum class Rebuild { FromTop, FromBottom, OnPosition, Around };
    struct OrderState {
        QString locator;
        QVariantList stops;
        std::optional<Filter> shownFilter;
    };

    const ListSortOrder &order() const { return m_description.sortOrders.at(m_current); }
    int orderField(int sortOrder) const;
    void setOrderField(int sortOrder, const QVariant &value);
    QString orderText(int row) const;
    Filter filterOf(int sortOrder) const;
    void openView();
    void locate(bool onRecord);
    void rebuild(Rebuild mode, const Position &found = {});
    bool check(const ListPageModel::Fill &fill);
    void computeStops();
    void computeThumb();
    // Whether the list has a row past the page's last (forward) or before its first.
    bool rowBeyond(bool forward);
    void newSelection();
    void afterScroll();
    void fail();

    ThreadContext &m_ctx;
    RecordFile &m_file;
    const ListDescription &m_description;
    ListPageModel m_model;
    bool m_selectMode;
    QList<OrderState> m_orders;
    int m_current = -1;
    int m_highlight = -1;
    int m_thumb = 0;
    bool m_failed = false;
};

} // namespace vtrgl
