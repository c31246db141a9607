// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listdescription.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>

// The pick lists by which report selections filter: one shared queue per kind, every record of
// the file as a row with a mark, loaded a batch per timer tick. Widget-free; PickListWindow
// (ui/list/pickwindow.h) shows it.

namespace vtrgl {

// Rows and the locator ignore letter case, as the file keys do.
VTRGL_EXPORT bool pickTextLess(const QString &a, const QString &b);

// A pick queue seen through its texts and marks, whatever its entry type.
class VTRGL_EXPORT PickRows {
public:
    virtual ~PickRows();
    virtual int size() const = 0;
    // The shown texts of a row; the first is the one rows are ordered and located by.
    virtual QStringList texts(int row) const = 0;
    virtual bool marked(int row) const = 0;
    virtual void setMarked(int row, bool on) = 0;
    virtual Long &used() = 0;
    // Empties the queue and sets its count to 0.
    virtual void clear() = 0;
    // Adds the record in `file`'s buffer unmarked, in order of the first text.
    virtual void addFromBuffer(const RecordFile &file) = 0;
};

// The rows of queue `queue` filled from records of file F by `fill`; `first` gives the text
// the rows are ordered by, `second` an optional second column.
template <class Entry, class F> class PickRowsOf final : public PickRows {
public:
    using Fill = void (*)(Entry &, const typename F::Record &);
    using Text = QString (*)(const Entry &);
    PickRowsOf(PickQueue<Entry> &queue, Fill fill, Text first, Text second = nullptr)
        : m_queue(queue)
        , m_fill(fill)
        , m_first(first)
        , m_second(second) {}

    int size() const override { return int(m_queue.rows.size()); }
    QStringList texts(int row) const override {
        const Entry &e = m_queue.rows.at(row);
        return m_second ? QStringList{m_first(e), m_second(e)} : QStringList{m_first(e)};
    }
    bool marked(int row) const override { return m_queue.rows.at(row).MARKED != 0; }
    void setMarked(int row, bool on) override { m_queue.rows[row].MARKED = on ? 1 : 0; }
    Long &used() override { return m_queue.Used; }
    void clear() override { m_queue.clear(); }
    void addFromBuffer(const RecordFile &file) override {
        Entry e;
        m_fill(e, *static_cast<const typename F::Record *>(file.buffer()));
        e.MARKED = 0;
        const QString key = m_first(e);
        auto &rows = m_queue.rows;
        const auto at = std::upper_bound(
            rows.begin(), rows.end(), key,
            [this](const QString &k, const Entry &row) { return pickTextLess(k, m_first(row)); });
        rows.insert(at, e);
    }

private:
    PickQueue<Entry> &m_queue;
    Fill m_fill;
    Text m_first;
    Text m_second;
};

// One member of the pick-list family.
struct VTRGL_EXPORT PickListDescription {
    QString procedure;         // "PickCustomers": also the INI section of the window's position
    QString title;             // "Pick Customer"
    QString listTab;           // "&Pick Customer(s)"
    QString cancelText;        // "&Cancel" or "Cancel"
    QSize minimumSize;         // in dialog units
    QList<ListColumn> columns; // headings and widths; the texts of a row in order
    bool tabHint = false;      // "(Press TAB to select)" beside the locator
    // The Instructions tab: what one item and several are called ("group", "groups").
    QString item;
    QString items;
    // The file opened on the thread, positioned at the start of its key.
    std::function<RecordFile &(FileUse &)> file;
    int key = 0;
    // The shared queue.
    std::function<std::unique_ptr<PickRows>()> rows;

    template <class F> void useFile(typename F::Key byKey) {
        file = [](FileUse &files) -> RecordFile & { return files.use<F>(); };
        key = int(byKey);
    }
};

// The rules of one open pick list: loading, locating, marking, OK and Cancel.
class VTRGL_EXPORT PickList {
public:
    static constexpr int batch = 25;
    static constexpr int locatorLength = 20;
    enum class Loading { Undecided, Start, Running, Done };

    // The file must be open on the caller's thread for as long as the list is.
    PickList(const PickListDescription &description, RecordFile &file);

    const PickListDescription &description() const { return m_description; }
    PickRows &rows() { return *m_rows; }
    const PickRows &rows() const { return *m_rows; }
    Loading loading() const { return m_loading; }
    bool progressShown() const { return m_progressShown; }
    int percent() const { return m_percent; }
    int highlight() const { return m_highlight; } // -1 while the list is empty
    int anchor() const { return m_anchor; }       // -1 when none
    Response answer() const { return m_answer; }

    // One timer event. True when rows were added or the progress changed.
    bool tick();

    // The row the locator text leads to: the first whose first text, over the length typed,
    // is not lower than the text; the last row when none is. -1 for a blank text or no rows.
    int locate(const QString &text) const;
    // The locator accepted: highlights the row it leads to (no mark changes).
    void acceptLocator(const QString &text);

    // A row picked with the mouse or the keys. Shift marks the range from the anchor; Ctrl
    // toggles the row; neither leaves only the row marked (toggle: Space on it).
    void pick(int row, Qt::KeyboardModifiers modifiers, bool toggle = false);
    // Moves the highlight without a new selection.
    void setHighlight(int row);

    // OK: the count becomes the number of marked rows.
    void ok();
    // Cancel: the queue is emptied.
    void cancel();

private:
    void startLoading();
    void stopLoading();

    const PickListDescription &m_description;
    RecordFile &m_file;
    std::unique_ptr<PickRows> m_rows;
    Loading m_loading = Loading::Undecided;
    qint64 m_records = 0;
    qint64 m_loaded = 0;
    int m_percent = 0;
    bool m_progressShown = false;
    int m_highlight = -1;
    int m_anchor = -1;
    Response m_answer = Response::Cancelled;
};

} // namespace vtrgl
