// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/reportdescription.h"
#include "vtrgl/report/reporttexts.h"

#include <functional>
#include <memory>
#include <optional>

namespace vtrgl {

// One run of a report without its windows: the start checks, the view read a batch of records
// per tick with the pick test, groups and bands laid out into a page model, cancelling with its
// questions, and the end of the run. The progress window calls tick() on its timer and cancel()
// from its button; tests and batch callers call runToEnd(). Messages go through the message
// service.
//   ReportRun run(ctx, description);
//   if (run.start() && run.open()) { while (run.tick()) {} }
//   run.finish(); ... show or print run.pages() ...; run.close(printed);
class VTRGL_EXPORT ReportRun {
public:
    enum class State {
        Starting,
        Reading,
        Completed, // every record read (an empty run of a report with the closing band too)
        Partial,   // cancelled or failed, with the pages made so far wanted
        Cancelled, // cancelled or failed before anything was wanted
        Empty,     // no record passed, and the report has no closing band
        Ended      // ended at the start, before any page
    };
    enum class Output { None, Preview, Print };

    ReportRun(ThreadContext &ctx, const ReportDescription &description);
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // Where the printer check reads the default printer's name; empty means none. Without a
    // source the check finds none.
    void setDefaultPrinterSource(std::function<QString()> source) {
        m_defaultPrinter = std::move(source);
    }

    // The start: texts, printer check, preview question, request pair, files, company
    // defaults, progress base. False when the run ended there.
    bool start();
    // The progress window opened: the view and the first record. False when reading ended
    // already (nothing to read, or a view that could not be set up).
    bool open();
    // Handles up to a batch of records; false once reading has ended.
    bool tick();
    // The Cancel button (or Escape): asks, and ends or goes on.
    void cancel();
    // Reading ended: open groups, totals, the closing band, and what to do with the pages.
    void finish();
    // Closes the files, restores the working folder and sets GlobalResponse (1 when printed).
    void close(bool printed);
    // All of it without windows, up to the pages: start, read to the end, finish.
    Output runToEnd();

    State state() const { return m_state; }
    bool reading() const { return m_state == State::Reading; }
    bool previews() const { return m_preview; }
    Output output() const { return m_output; }
    const ReportTexts &texts() const { return m_texts; }
    QString progressTitle() const;

    // Progress: percent of the primary file's records read, redrawn only when it changes
    // (or, for the turning mark, at every record).
    int percent() const { return m_percent; }
    QString spinnerText() const;
    qint64 recordsToProcess() const { return m_toProcess; }
    qint64 recordsProcessed() const { return m_processed; }
    int recordsPerTick() const { return m_perTick; }
    void setProgressListener(std::function<void()> listener) {
        m_progressChanged = std::move(listener);
    }

    // For the description's hooks.
    ThreadContext &context() { return m_ctx; }
    // A hook's own read of `file` failed: reading ends as on a failed read of the view, with
    // the warning naming that file. The hook prints nothing more of the record.
    void readFailed(const RecordFile &file);
    const ReportDescription &description() const { return m_description; }
    ReportLayout &layout() { return m_layout; }
    Band band(qreal height) { return m_layout.band(height); }
    void print(const Band &band) { m_layout.print(band); }
    // Ends the run at once from a hook, after the report said why: no further band or group
    // footer is printed and nothing is shown.
    void abort();
    int pageNumber() const { return m_layout.pageNumber(); }
    qint32 runDate() const { return m_runDate; }
    qint32 runTime() const { return m_runTime; }

    PageModel &pages() { return m_pages; }
    const PageModel &pages() const { return m_pages; }
    // The pages, taken out of the run.
    PageModel takePages();

private:
    bool readNext(); // to the next record that passes the pick test; false at the end
    void recordRead();
    void printRecord();
    void endReading(State state);
    // Cancelling after a confirmed stop or a read error: keep the pages made so far when the
    // user wants them. `mayResume` offers Ignore.
    void stop(bool mayResume);

    ThreadContext &m_ctx;
    const ReportDescription &m_description;
    ReportTexts m_texts;
    PageModel m_pages;
    ReportLayout m_layout;
    std::optional<FileUse> m_files;
    RecordFile *m_primary = nullptr;
    std::unique_ptr<View> m_view;
    std::function<QString()> m_defaultPrinter;
    std::function<void()> m_progressChanged;
    QList<QVariant> m_groupValues;
    QList<QVariant> m_nextGroupValues;
    QString m_workingFolder;

    State m_state = State::Starting;
    Output m_output = Output::None;
    bool m_preview = true;
    bool m_anyRecord = false;
    bool m_aborted = false;
    bool m_asking = false;
    qint64 m_toProcess = 0;
    qint64 m_processed = 0;
    int m_percent = 0;
    int m_perTick = 25;
    qint32 m_runDate = 0;
    qint32 m_runTime = 0;
};

} // namespace vtrgl
