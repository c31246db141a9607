// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/check.h"
#include "vtrgl/core/thumbstops.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/recordfile.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vtrgl {

// A list or form procedure run on a thread: the request pair of the context is its protocol.
using ThreadProcedure = std::function<QCoro::Task<>(ThreadContext &)>;

// None: typing on the list moves nothing.
enum class LocatorKind { Step, Incremental, None };

// One column of a list as the list window holds it; a list declares ListColumnOf<File>.
struct ListColumn {
    QString title = {};
    FieldRef field = {};  // a field of the list's file; null for a computed column
    int width = 10;       // in characters; the heading is never cut shorter
    QString picture = {}; // numbers "n-13.2", dates "d2", times "t3"; empty shows the plain value
    // A value not stored in the record (a price by class); never copied back into the buffer.
    // recordOf<File>() reads the record typed.
    std::function<QString(const RecordFile &)> compute = {};
};

// One sort order, shown as a tab, as the list window holds it; a list declares
// ListSortOrderOf<File>. The order field is the key's last component: the locator sets it and
// the thumb places itself by it.
struct ListSortOrder {
    QString tab = {};
    int key = 0;
    LocatorKind locator = LocatorKind::Step;
    int stopClasses = TextStops::Letters;
    // false: the thumb stands at the top, at the bottom or halfway between, and a drag goes
    // only to the top or the bottom
    bool thumbStops = true;
    // The field the locator and the thumb work on when it is not the key's last component
    // (serial number, then line number: the locator types the serial number); -1 the last.
    int orderField = -1;
    // Terms the rows must meet, read each time the order is read; when their values differ
    // from those the order was last shown with, it is read again from its top.
    std::function<Filter()> filter = {};
    // Sets the key's leading components (a range such as Active = 1) before the list
    // positions on the key, and on the cleared buffer of an insert.
    std::function<void()> prime = {};
    // Whether the tab is shown; null: always.
    std::function<bool()> visible = {};

    ListSortOrder &filtered(std::function<Filter()> terms) {
        filter = std::move(terms);
        return *this;
    }
    ListSortOrder &primed(std::function<void()> keyStart) {
        prime = std::move(keyStart);
        return *this;
    }
    ListSortOrder &shownWhen(std::function<bool()> shown) {
        visible = std::move(shown);
        return *this;
    }
    ListSortOrder &withStops(int classes, bool enabled = true) {
        stopClasses = classes;
        thumbStops = enabled;
        return *this;
    }
};

// The typed record in a file instance's buffer; nullptr (logged) when the file is another.
template <class F> const typename F::Record *recordOf(const RecordFile &file) {
    if (!VTR_CHECK(&file.def() == &F::def()))
        return nullptr;
    return static_cast<const typename F::Record *>(file.buffer());
}

// A text computed from a record of file F. A class of its own, with its special members
// spelt out, because GCC 12 fails on a member initializer of a std::function over a template
// parameter.
template <class F> class RecordText {
public:
    RecordText() noexcept {}
    ~RecordText() noexcept {} // NOLINT(modernize-use-equals-default): see above
    RecordText(const RecordText &other)
        : m_compute(other.m_compute) {}
    RecordText &operator=(const RecordText &other) {
        m_compute = other.m_compute;
        return *this;
    }
    template <class Fn>
    requires std::is_invocable_r_v<QString, const Fn &, const typename F::Record &>
    RecordText(Fn compute) // NOLINT(google-explicit-constructor): a lambda in a description
        : m_compute(std::move(compute)) {}
    explicit operator bool() const { return bool(m_compute); }
    QString operator()(const typename F::Record &record) const { return m_compute(record); }

private:
    std::function<QString(const typename F::Record &)> m_compute;
};

// A column of a list of file F: {.title = tr("Name"), .field = SP::Name, .width = 35}. A field
// of another file does not build.
template <class F> struct ListColumnOf {
    QString title = {};
    FieldOf<F> field = {}; // null for a computed column
    int width = 10;
    QString picture = {};
    // A value not stored in the record; never copied back into the buffer.
    RecordText<F> compute = {};

    ListColumn erased() const {
        ListColumn c{.title = title, .field = field, .width = width, .picture = picture};
        if (compute)
            c.compute = [compute = compute](const RecordFile &file) {
                const auto *record = recordOf<F>(file);
                return record ? compute(*record) : QString();
            };
        return c;
    }
};

// A sort order of a list of file F, by one of F's keys: {.tab = tr("by &Name"), .key =
// Salesmen::byName}. The members are those of ListSortOrder.
template <class F> struct ListSortOrderOf {
    QString tab = {};
    typename F::Key key = {};
    LocatorKind locator = LocatorKind::Step;
    int stopClasses = TextStops::Letters;
    bool thumbStops = true;
    FieldOf<F> orderField = {}; // null: the key's last component
    std::function<Filter()> filter = {};
    std::function<void()> prime = {};
    std::function<bool()> visible = {};

    ListSortOrderOf &filtered(std::function<Filter()> terms) {
        filter = std::move(terms);
        return *this;
    }
    ListSortOrderOf &primed(std::function<void()> keyStart) {
        prime = std::move(keyStart);
        return *this;
    }
    ListSortOrderOf &shownWhen(std::function<bool()> shown) {
        visible = std::move(shown);
        return *this;
    }
    ListSortOrderOf &withStops(int classes, bool enabled = true) {
        stopClasses = classes;
        thumbStops = enabled;
        return *this;
    }
    ListSortOrder erased() const {
        return {.tab = tab,
                .key = int(key),
                .locator = locator,
                .stopClasses = stopClasses,
                .thumbStops = thumbStops,
                .orderField = orderField.index,
                .filter = filter,
                .prime = prime,
                .visible = visible};
    }
};

// A button of a list besides the usual five: {.text = tr("F4 - Copy"), .key = Qt::Key_F4}. Its
// action runs on the list's thread with the highlighted row read again into the buffer (the
// buffer as it stands when the list is empty) and answers in GlobalResponse: on 1 the list
// locates on the record then in the buffer, otherwise it reads its page again around the row.
struct ListButton {
    QString text = {};
    int key = 0; // a Qt::Key pressed without modifiers on the list; 0 for none
    ThreadProcedure action = {};
    bool needsRow = false; // disabled while the list is empty
};

// A check box of the window bound to a local of the list procedure (which outlives the list);
// toggling it refreshes the list, so filters and tab visibility can read the value.
struct ListCheckBox {
    QString text;
    Byte *value = nullptr;
};

// A figure the list works out over the files and shows under the page with its prompt (a
// total over all records): at open, before the window shows, and again after every form or
// button the list calls. An empty text shows no figure: the computation has told the user why.
struct ListTotal {
    QString prompt;
    std::function<QString(ThreadContext &)> compute;
};

template <class F> struct ListDescriptionOf;
class ListController;
class ListPageModel;
class ListWindow;
class ListPanel;

// What a concrete list says; the list window does the rest. Start from ListDescription::of<File>(),
// whose setters take the file's own columns and keys.
struct VTRGL_EXPORT ListDescription {
    enum class Button { Insert, Change, Delete, Select, Close };

    QString procedure;      // also the INI section of the window's position
    QString title;          // window title
    QSize minimumSize;      // in dialog units
    QString singleInstance; // name in ThreadQueue; empty for none
    std::function<RecordFile &(FileUse &)> file;
    bool transientWindow = true;       // false: the list opens its window directly
    bool updates = true;               // false: a select-only list (no Insert, Change, Delete)
    bool selectIsDefault = true;       // in select mode Enter chooses
    ThreadProcedure form;              // called with requests 1, 2 and 3
    std::function<void()> primeInsert; // after the buffer is cleared for an insert
    QList<ListCheckBox> checkBoxes;
    QList<ListButton> buttons;
    // Buttons hidden and disabled whatever the mode; their keys do nothing and their entries
    // in the right-button menu are disabled.
    QList<Button> hiddenButtons;
    // Buttons not shown whose keys and right-button menu entries still call the form, which
    // itself tells the user it refuses them.
    QList<Button> keyOnlyButtons;
    bool updatesInMenu = true; // false: the right-button menu offers Select only
    // A test over each record read, for what filter terms cannot say (a record of another file
    // it names, read into that file's buffer for the computed columns); false leaves it out.
    std::function<bool()> rowTest;
    // Texts of the buttons, repeated by the right-button menu; empty ones take the usual text.
    QString insertText, changeText, deleteText, selectText, closeText;
    QList<ListTotal> totals;
    // Shown in a small window of its own while the totals are worked out; empty for none.
    QString totalsNote;

    // A list of file F; the rest is set member by member, columns and keys through the setters.
    template <class F> static ListDescriptionOf<F> of(const QString &procedure);
    // A list the frame starts, named by its launcher.
    template <class F> static ListDescriptionOf<F> of(const Launcher &launcher);
    template <class F> void useFile() {
        file = [](FileUse &files) -> RecordFile & { return files.use<F>(); };
    }
    QString buttonText(Button button) const;
    bool isHidden(Button button) const { return hiddenButtons.contains(button); }
    bool isShown(Button button) const {
        return !isHidden(button) && !keyOnlyButtons.contains(button);
    }
    bool menuHasUpdates() const { return updates && updatesInMenu; }
    bool hasSortOrders() const { return !sortOrders.isEmpty(); }

protected:
    // Set through ListDescriptionOf<File>, which types them by the file; only the list
    // framework reads them.
    friend class ListController;
    friend class ListPageModel;
    friend class ListWindow;
    friend class ListPanel;

    QList<ListSortOrder> sortOrders;
    QList<ListColumn> columns;
    QList<FieldRef> carried; // fields copied back with a row besides the shown ones
    // Fields of the highlighted record shown under the list, each with its prompt as title.
    QList<ListColumn> details;
};

// A list description while it is declared, typed by its file: its columns, sort keys, carried
// fields and details are the file's own. It adds no members, so it is kept as ListDescription.
template <class F> struct ListDescriptionOf : ListDescription {
    void setSortOrders(const QList<ListSortOrderOf<F>> &orders) {
        sortOrders.clear();
        for (const auto &order : orders)
            sortOrders.append(order.erased());
    }
    void setColumns(const QList<ListColumnOf<F>> &shown) { columns = erasedAll(shown); }
    void setDetails(const QList<ListColumnOf<F>> &shown) { details = erasedAll(shown); }
    void setCarried(const QList<FieldOf<F>> &fields) {
        carried.clear();
        for (const auto &field : fields)
            carried.append(field);
    }

private:
    static QList<ListColumn> erasedAll(const QList<ListColumnOf<F>> &typed) {
        QList<ListColumn> result;
        for (const auto &column : typed)
            result.append(column.erased());
        return result;
    }
};

template <class F> ListDescriptionOf<F> ListDescription::of(const QString &procedure) {
    ListDescriptionOf<F> d;
    d.procedure = procedure;
    d.template useFile<F>();
    return d;
}

template <class F> ListDescriptionOf<F> ListDescription::of(const Launcher &launcher) {
    ListDescriptionOf<F> d = of<F>(launcher.procedureName());
    d.singleInstance = launcher.singleInstanceName();
    return d;
}

} // namespace vtrgl
