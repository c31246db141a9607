// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/text.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/reportlayout.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/view.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace vtrgl {

class ReportRun;

// A group of a report: a new value opens it with its header; the next new value of it or of an
// outer group, and the end of the run, close it with its footer.
struct ReportGroup {
    std::function<QVariant()> value; // of the current record
    std::function<void(ReportRun &)> header;
    std::function<void(ReportRun &)> footer;
};

template <class F> struct ReportDescriptionOf;

// What a concrete report says; the run does the rest. The hooks read the record buffers of the
// run's thread context (the view fills the primary and joined files) and keep the report's own
// totals; a description outlives its run. Start from ReportDescription::of<PrimaryFile>().
struct VTRGL_EXPORT ReportDescription {
    enum class Progress { Bar, Spinner };

    virtual ~ReportDescription() = default;

    QString procedure; // the report's name
    int recordsPerTick = 25;
    bool printerCheck = false;         // warn before a run without a default printer
    bool companyDefaultsCheck = true;  // no run without the company defaults record
    bool closingBlankBand = true;      // every run has a page, an empty one included
    bool askPreview = false;           // ask whether to preview or print directly
    Progress progress = Progress::Bar; // a turning mark in place of the bar and percentage
    QSizeF pageSize{8500, 11000};      // report units
    QMarginsF margins{500, 500, 500, 500};

    // A test before the run loads or opens anything (a date range in order); false ends it.
    std::function<bool()> check;
    // Whether a record the view delivered is in the report; null takes every record.
    std::function<bool()> pick;
    // The report's own start, after the run's checks and before reading; false ends the run.
    std::function<bool(ReportRun &)> start;

    QList<ReportGroup> groups; // outermost first
    std::function<void(ReportRun &)> detail;
    // After the last group footer of a run that printed records (grand totals).
    std::function<void(ReportRun &)> totals;
    std::function<void(Band &, ReportRun &)> pageHeader;
    std::function<void(Band &, ReportRun &)> pageFooter;

    // Opens the report's files through the run's use and returns the primary file, which
    // gives the progress its base and the view its records.
    virtual RecordFile &openFiles(FileUse &use) const = 0;
    // The view over the primary file with its joins, filter terms and predicate; null when the
    // filter cannot be set up.
    virtual std::unique_ptr<View> openView(ThreadContext &ctx) const = 0;

    template <class F> static ReportDescriptionOf<F> of(const QString &procedure);
};

// A report description typed by its primary file F: the view's order is one of F's keys, and
// its terms and joins name F's fields.
//   auto d = ReportDescription::of<ItemsOrd>(u"QUOTEPRINT"_s);
//   d.order = ItemsOrd::byOrdNum;
//   d.view = [](ViewOf<ItemsOrd> &v) { v.where(ITE::OrdNum, Filter::Compare::Equal, 7); ...
template <class F> struct ReportDescriptionOf final : ReportDescription {
    // The view's order; none reads in physical order.
    std::optional<typename F::Key> order;
    // The report's other files, opened after the primary one.
    std::function<void(FileUse &)> otherFiles;
    // Joins, filter terms and predicate of the view; false when the filter cannot be set up.
    std::function<bool(ViewOf<F> &)> view;

    RecordFile &openFiles(FileUse &use) const override {
        RecordFile &primary = use.use<F>();
        if (otherFiles)
            otherFiles(use);
        return primary;
    }
    std::unique_ptr<View> openView(ThreadContext &ctx) const override {
        File<F> &primary = ctx.file<F>();
        auto made = order ? std::make_unique<ViewOf<F>>(primary, *order)
                          : std::make_unique<ViewOf<F>>(primary);
        if (view && !view(*made))
            return nullptr;
        return made;
    }
};

template <class F> ReportDescriptionOf<F> ReportDescription::of(const QString &procedure) {
    ReportDescriptionOf<F> description;
    description.procedure = procedure;
    return description;
}

// The pick test of one pick list: true when the list does not restrict the report (its in-use
// count is 0) or when the row whose key equals `value` is marked. A value without a row counts
// as not picked. Keys compare as linking names do, without letter case and trailing blanks.
template <class Entry, int N>
bool picked(const PickQueue<Entry> &queue, Text<N> Entry::*key, const QString &value) {
    if (queue.Used == 0)
        return true;
    for (const Entry &row : queue.rows)
        if (sameText(row.*key, value, Qt::CaseInsensitive))
            return row.MARKED != 0;
    return false;
}

} // namespace vtrgl
