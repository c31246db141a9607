// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A report's selection window is a SelectionDescription: a report library declares one per
// window and starts it with runSelection() (vtrgl/ui/report/selectionwindow.h), e.g.
//   static const SelectionDescription d = [] {
//       SelectionDescription d;
//       d.procedure = CustListRptSelectLauncher.procedureName();
//       d.title = Tr::tr("Customer List Selection");
//       d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
//       d.choices = {customerTypeChoice(Tr::tr("Cu&stomer Type")), priceClassChoice()};
//       d.checks = {{Tr::tr("P&rint Comments"), SelectionTarget::global(&Globals::PrintComments)}};
//       d.onOpen = [](SelectionValues &) { globals().CustType = u"ACTIV"_s; ... };
//       d.emptyOnClose = {PickListKind::Customers};
//       d.print = [](ThreadContext &ctx, const SelectionValues &) { return CustListReport(ctx); };
//       return d;
//   }();
// Every control is bound to a process-wide global or pick queue of globals(), or to a value the
// window keeps for itself (SelectionTarget::own). The report reads the globals and pick queues
// itself, as every other window sees them; print() gets only the window's own values.
// Everything here is without widgets: the window binds its controls to a SelectionState.

#include "vtrgl/core/text.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"

#include <QHash>
#include <QSet>
#include <QSize>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vtrgl {

// The five pick lists of the report selections and their shared queues.
enum class PickListKind { Customers, Salesmen, Vendors, Products, Groups };
// Empties the list's queue and sets its in-use count to 0.
VTRGL_EXPORT void emptyPickList(PickListKind list);
VTRGL_EXPORT Long pickListUsed(PickListKind list);
inline const QList<PickListKind> allPickLists{PickListKind::Customers, PickListKind::Salesmen,
                                              PickListKind::Vendors, PickListKind::Products,
                                              PickListKind::Groups};

// The pick test of one pick list over a run, built once at its start: a record passes when the
// list does not restrict the report (its in-use count is 0) or when the row whose key equals
// the record's value is marked; a value without a row is not picked. Keys compare as linking
// names do, without letter case and trailing blanks.
class VTRGL_EXPORT PickIndex {
public:
    PickIndex() = default;
    template <class Entry, int N>
    static PickIndex of(const PickQueue<Entry> &queue, Text<N> Entry::*key) {
        PickIndex index;
        index.m_restricts = queue.Used != 0;
        if (index.m_restricts) {
            // The first row of a key decides, as a scan of the queue would.
            QSet<QString> seen;
            for (const Entry &row : queue.rows) {
                const QString folded = fold(row.*key);
                if (seen.contains(folded))
                    continue;
                seen.insert(folded);
                if (row.MARKED != 0)
                    index.m_marked.insert(folded);
            }
        }
        return index;
    }
    static PickIndex of(PickListKind list);

    bool restricts() const { return m_restricts; }
    bool picked(const QString &value) const {
        return !m_restricts || m_marked.contains(fold(value));
    }

private:
    static QString fold(const QString &value) { return upperCase(rightTrimmed(value)); }

    bool m_restricts = false;
    QSet<QString> m_marked;
};

// A date range of day numbers (0 = none).
struct DateRange {
    Long begin = 0;
    Long end = 0;
    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// The preset buttons of the date entries.
enum class DatePreset { MTD, YTD, ThisMonth, ThisYear, LastMonth, LastYear };
inline const QList<DatePreset> allDatePresets{DatePreset::MTD,       DatePreset::YTD,
                                              DatePreset::ThisMonth, DatePreset::ThisYear,
                                              DatePreset::LastMonth, DatePreset::LastYear};
VTRGL_EXPORT QString presetText(DatePreset preset);
// The range a preset gives on the day `today`.
VTRGL_EXPORT DateRange presetRange(DatePreset preset, Long today);

// The sales and quotation reports' own check of the range: false, after the "ERROR" box,
// when the end date lies before the begin date.
VTRGL_EXPORT bool reportDatesInOrder(Long begin, Long end);

// The values a selection window keeps for itself (a tax choice, a landscape flag), by name.
using SelectionValues = QHash<QString, QString>;

// Where a control's value lives: a global of globals() or one of the window's own values.
// Flags read "1" and "0".
class VTRGL_EXPORT SelectionTarget {
public:
    template <int N> static SelectionTarget global(Text<N> Globals::*member) {
        return SelectionTarget(
            [member](const SelectionValues &) { return (globals().*member).str(); },
            [member](SelectionValues &, const QString &value) { globals().*member = value; });
    }
    static SelectionTarget global(Byte Globals::*member);
    static SelectionTarget own(const QString &name);

    SelectionTarget() = default;
    QString get(const SelectionValues &own) const { return m_get ? m_get(own) : QString(); }
    void set(SelectionValues &own, const QString &value) const {
        if (m_set)
            m_set(own, value);
    }

private:
    using Getter = std::function<QString(const SelectionValues &)>;
    using Setter = std::function<void(SelectionValues &, const QString &)>;
    SelectionTarget(Getter get, Setter set)
        : m_get(std::move(get))
        , m_set(std::move(set)) {}
    Getter m_get;
    Setter m_set;
};

// A date entry on a global date ("d2" picture); F2 opens the calendar under its title.
struct SelectionDate {
    SelectionDate(QString prompt_, Long Globals::*date_, QString calendarTitle_, QString tip_ = {},
                  bool required_ = false)
        : prompt(std::move(prompt_))
        , date(date_)
        , calendarTitle(std::move(calendarTitle_))
        , tip(std::move(tip_))
        , required(required_) {}

    QString prompt; // "Begin Date:"
    Long Globals::*date = nullptr;
    QString calendarTitle;
    QString tip;
    bool required = false;    // Print refuses an empty date
    bool displayOnly = false; // shows its date, which another date's rule sets
    // After a date typed or chosen in the calendar is taken (a period that follows it).
    std::function<void()> accepted;
};

struct SelectionOption {
    QString text;
    QString value; // as the target stores it
};

// A group of options (or a drop-down list) on one target.
struct SelectionChoice {
    SelectionChoice(QString title_, SelectionTarget target_, QList<SelectionOption> options_,
                    QString hint_ = {})
        : title(std::move(title_))
        , target(std::move(target_))
        , options(std::move(options_))
        , hint(std::move(hint_)) {}

    QString title;
    SelectionTarget target;
    QList<SelectionOption> options;
    QString hint;
    bool dropDown = false;
    bool required = false; // Print refuses a value that is none of the options
};

// A check box on a flag. While it is ticked, the check boxes named in `excludes` are hidden and
// cleared.
struct SelectionCheck {
    SelectionCheck(QString text_, SelectionTarget target_, QString hint_ = {},
                   QList<int> excludes_ = {})
        : text(std::move(text_))
        , target(std::move(target_))
        , hint(std::move(hint_))
        , excludes(std::move(excludes_)) {}

    QString text;
    SelectionTarget target;
    QString hint;
    QList<int> excludes; // indexes into SelectionDescription::checks
};

struct SelectionPick {
    PickListKind list;
    QString text; // the button, "Pick C&ustomers"
};

// Customer or vendor type on Glo:CustType: "ACTIVE" (kept as its first five letters), "DEAD",
// "ALL", shown under the given texts.
VTRGL_EXPORT SelectionChoice customerTypeChoice(const QString &title,
                                                const QStringList &texts = {});
// The customer windows' price class on Glo:PriceClass: "All", 1 to 6, "Retail", "Cost".
VTRGL_EXPORT SelectionChoice priceClassChoice(const QString &title);

struct VTRGL_EXPORT SelectionDescription {
    QString procedure; // its INI section and the window's name
    QString title;
    QSize minimumSize;

    QList<SelectionDate> dates; // begin and end on GLO:LowDate1 and GLO:HiDate1, or one date
    bool presets = false;       // the six preset buttons over GLO:LowDate1 and GLO:HiDate1
    QList<SelectionPick> picks;
    QList<SelectionChoice> choices;
    QList<SelectionCheck> checks;
    // Print refuses an end date before the begin date ("Beginning Date cannot be later than
    // Ending Date"); the sales reports check their range themselves instead.
    bool checksDateOrder = false;

    // The defaults set when the window opens, globals and own values alike.
    std::function<void(SelectionValues &)> onOpen;
    QList<PickListKind> emptyOnOpen;  // every list, for the windows that start afresh
    QList<PickListKind> emptyOnClose; // by the Close button only, not the title bar
    QString note;                     // an explanation under the controls
    QString printText;                // "&Print" when empty
    QString closeText; // "Close" when empty; "Cancel" for the windows that empty nothing

    // Runs the report on the window's thread; the window waits, then shows the globals again.
    std::function<QCoro::Task<>(ThreadContext &, const SelectionValues &)> print;
};

// What a selection window keeps and the rules of its controls, without widgets.
class VTRGL_EXPORT SelectionState {
public:
    explicit SelectionState(const SelectionDescription &description);

    const SelectionDescription &description() const { return m_description; }
    SelectionValues &own() { return m_own; }
    const SelectionValues &own() const { return m_own; }

    // Opening: the defaults, and the lists emptied on open.
    void open();
    // The Close button: empties the lists it names. The title bar does not call it.
    void closeButton();

    Long date(int index) const;
    void setDate(int index, Long date);
    // The calendar wants a date: an empty entry takes today first, so a cancelled calendar
    // leaves today there.
    Long dateForCalendar(int index, Long today);
    void applyPreset(DatePreset preset, Long today);

    // The option of a choice that its target holds; -1 for none.
    int choiceIndex(int choice) const;
    void choose(int choice, int option);

    bool checked(int check) const;
    void setChecked(int check, bool on);
    // Hidden while a check box that excludes it is ticked.
    bool checkShown(int check) const;

    // Whether Print may run the report; otherwise where the focus goes.
    struct Refusal {
        enum class Kind { None, Date, Choice } kind = Kind::None;
        int index = -1;
    };
    Refusal checkPrint() const;

private:
    const SelectionDescription &m_description;
    SelectionValues m_own;
};

} // namespace vtrgl
