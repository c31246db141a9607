// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/reportrun.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/messages.h"

#include <QDir>

namespace vtrgl {

namespace {

using Button = Message::Button;
using Icon = Message::Icon;

// A box asked while reading: the progress timer must not read on underneath it, and no read
// lock is held while the user takes his time.
class Asking {
public:
    Asking(bool &flag, Database &db)
        : m_flag(flag) {
        m_flag = true;
        db.dropReads();
    }
    // The flag is cleared, not set back to its earlier value, so two of these must not be nested
    // on one flag.
    ~Asking() { m_flag = false; }
    Asking(const Asking &) = delete;
    Asking &operator=(const Asking &) = delete;

private:
    bool &m_flag;
};

} // namespace

ReportRun::ReportRun(ThreadContext &ctx, const ReportDescription &description)
    : m_ctx(ctx)
    , m_description(description)
    , m_layout(m_pages) {
    m_pages.setPageSize(description.pageSize);
    m_layout.setMargins(description.margins);
    // The page number is dropped here; a header or footer hook gets it from the run's
    // pageNumber().
    m_layout.setPageHeader([this](Band &band, int) {
        if (m_description.pageHeader)
            m_description.pageHeader(band, *this);
    });
    m_layout.setPageFooter([this](Band &band, int) {
        if (m_description.pageFooter)
            m_description.pageFooter(band, *this);
    });
}

ReportRun::~ReportRun() = default;

QString ReportRun::progressTitle() const {
    return m_preview ? m_texts.ProgWinTitlePrvw : m_texts.ProgWinTitlePrnt;
}

QString ReportRun::spinnerText() const {
    static const char *const marks[] = {"/", "---", "\\", "|"};
    // Record 1 shows the first mark, record 4 the last, and record 5 the first again.
    return m_processed == 0 ? QString() : QString::fromLatin1(marks[(m_processed - 1) % 4]);
}

bool ReportRun::start() {
    // Set first, so that each early return below leaves the run ended; only the last step turns it
    // to Reading.
    m_state = State::Ended;
    if (m_description.check && !m_description.check())
        return false;
    m_texts = ReportTexts::load(IniFile());
    m_workingFolder = QDir::currentPath();

    if (m_description.printerCheck) {
        // Only the part before the first comma counts: "Laser,a,b" is the printer "Laser", and a
        // blank first part means no printer.
        const QString printer =
            m_defaultPrinter ? m_defaultPrinter().section(u',', 0, 0).trimmed() : QString();
        if (printer.isEmpty() &&
            message(m_texts.NoDfltPrtrTitle, m_texts.NoDfltPrtrText, Icon::Exclamation,
                    Button::Yes | Button::No, Button::No) != code(Button::Yes))
            return false;
    }
    // Without this question m_preview keeps its initial true, and the run goes to the preview.
    if (m_description.askPreview) {
        const int answer =
            message(m_texts.AskPrvwDialogTitle, m_texts.AskPrvwDialogText, Icon::Question,
                    Button::Yes | Button::No | Button::Cancel, Button::Yes);
        if (answer == code(Button::Cancel))
            return false;
        m_preview = answer == code(Button::Yes);
    }

    m_ctx.GlobalRequest = 0;
    m_ctx.GlobalResponse = 0;

    m_files.emplace(m_ctx);
    m_primary = &m_description.openFiles(*m_files);
    // The defaults file joins the run's files before the single ok() test, and so before the
    // company defaults are read below.
    if (m_description.companyDefaultsCheck)
        m_files->use<Defaults>();
    if (!m_files->ok())
        return false;
    if (m_description.companyDefaultsCheck && GETCOMPANYDEFAULTS(m_ctx, 1) != 0) {
        message(Tr::tr("Error"), Tr::tr("Please set company defaults first"), Icon::Exclamation);
        return false;
    }
    if (m_description.start && !m_description.start(*this))
        return false;

    // This counts the whole primary file, not what the filter lets through, so a filtered run can
    // end well below 100 percent.
    m_toProcess = m_primary->records();
    m_processed = 0;
    m_percent = 0;
    m_perTick = qMax(1, m_description.recordsPerTick);
    m_runDate = DateTime::today();
    m_runTime = DateTime::clockNow();
    m_state = State::Reading;
    return true;
}

bool ReportRun::open() {
    if (!reading())
        return false;
    const ReadHold hold(m_ctx.database());
    m_view = m_description.openView(m_ctx);
    // A filter that cannot be set up ends the run: a report never runs unfiltered.
    bool viewOpen = m_view != nullptr;
    if (viewOpen)
        viewOpen = m_view->set() == Condition::Ok;
    // DriverError stands in for a view that was not made or not set, as there is no read whose
    // condition could be asked.
    const Condition first =
        viewOpen ? (readNext() ? Condition::Ok : m_view->condition()) : Condition::DriverError;
    if (first == Condition::Ok) {
        m_anyRecord = true;
        return true;
    }
    // Completed lets finish() print the closing band on a first page; Empty makes no page and, in
    // a preview, leads to the message that there is nothing to show.
    if (first == Condition::NoRecord) {
        endReading(m_description.closingBlankBand ? State::Completed : State::Empty);
        return false;
    }
    // A failure in another file than the primary one is reported as a failed read of that file.
    // Testing viewOpen first also keeps a null view from being used.
    if (viewOpen && &m_view->failedFile() != m_primary) {
        readFailed(m_view->failedFile());
        return false;
    }
    // The store prepares the filter with the first read, so an error there is the view's.
    {
        Asking asking(m_asking, m_ctx.database());
        const WarningResult shown = m_ctx.warning(Warning::ViewOpenError);
        Q_UNUSED(shown)
    }
    endReading(State::Cancelled);
    return false;
}

bool ReportRun::readNext() {
    for (;;) {
        if (m_view->next() != Condition::Ok)
            return false;
        // Records the pick test rejects are counted too, so the progress moves on through long
        // stretches without a match.
        recordRead();
        if (!m_description.pick || m_description.pick())
            return true;
    }
}

void ReportRun::recordRead() {
    ++m_processed;
    bool changed = m_description.progress == ReportDescription::Progress::Spinner;
    // The test for zero guards the division, and the cap holds the figure at 100 if more records
    // arrive than were counted. Of 300 records the first two give 0 percent and the third gives 1,
    // which is when the listener is first called for a bar.
    if (m_percent < 100 && m_toProcess > 0) {
        const int percent = int(qMin<qint64>(100, m_processed * 100 / m_toProcess));
        changed = changed || percent != m_percent;
        m_percent = percent;
    }
    if (changed && m_progressChanged)
        m_progressChanged();
}

void ReportRun::printRecord() {
    const QList<ReportGroup> &groups = m_description.groups;
    // The level is the outermost group whose value changed; groups.size() means none did. With
    // groups customer and order, going from (A, 1) to (A, 2) gives 1 and closes only the order,
    // while (A, 1) to (B, 1) gives 0 and closes both. On the first record no values are stored, so
    // the level is 0 and every group opens.
    qsizetype level = groups.size();
    QList<QVariant> &values = m_nextGroupValues; // kept, so that no record allocates one
    values.clear();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Values are taken for the inner groups even after a change is found, because the full
        // list is what the next record is compared with.
        values.append(groups.at(i).value ? groups.at(i).value() : QVariant());
        if (level == groups.size() &&
            (i >= m_groupValues.size() || values.at(i) != m_groupValues.at(i)))
            level = i;
    }
    // Inner groups close before outer ones, and open after them.
    for (qsizetype i = m_groupValues.size() - 1; i >= level; --i) {
        // The view has already moved on, so the record buffers hold the new record here; a footer
        // has to work from the totals the report kept.
        if (groups.at(i).footer)
            groups.at(i).footer(*this);
        if (m_aborted)
            return;
    }
    for (qsizetype i = level; i < groups.size(); ++i)
        if (groups.at(i).header)
            groups.at(i).header(*this);
    // Swapping keeps the storage of both lists for the next record.
    m_groupValues.swap(values);
    if (m_description.detail)
        m_description.detail(*this);
}

bool ReportRun::tick() {
    if (!reading())
        return false;
    // True keeps the timer going while a box is open, without reading or printing.
    if (m_asking)
        return true;
    // The tick's reads share one lock, given back before the event loop runs again.
    const ReadHold hold(m_ctx.database());
    // The batch counts records that passed the pick test; readNext() may skip many others within
    // one step. The state is tested each time because hooks can end the reading.
    for (int i = 0; i < m_perTick && reading(); ++i) {
        // Printing comes before reading: open() has already fetched the first record, and each
        // pass fetches the one that the next pass prints, even across ticks.
        printRecord();
        if (!reading())
            break;
        if (readNext())
            continue;
        // The end of the records and a failed read both make readNext() false; only the view's
        // condition tells them apart.
        if (m_view->condition() == Condition::NoRecord)
            endReading(State::Completed);
        else
            readFailed(m_view->failedFile());
    }
    return reading();
}

void ReportRun::endReading(State state) {
    m_state = state;
}

void ReportRun::cancel() {
    // A second press while a question is open is ignored.
    if (!reading() || m_asking)
        return;
    int answer = 0;
    {
        Asking asking(m_asking, m_ctx.database());
        answer = message(m_texts.CancelAreYouSureTitle, m_texts.CancelAreYouSureText,
                         Icon::Question, Button::Yes | Button::No, Button::No);
    }
    if (answer != code(Button::Yes))
        return;
    // If the user then chooses to go on, the rest of the run reads one record per tick.
    m_perTick = 1;
    stop(true);
}

void ReportRun::abort() {
    // Kept apart from the state so that printRecord() and finish() can stop between two hooks of
    // the same record or closing.
    m_aborted = true;
    endReading(State::Cancelled);
}

void ReportRun::readFailed(const RecordFile &file) {
    {
        // The inner block clears the flag before stop() asks its own question.
        Asking asking(m_asking, m_ctx.database());
        const WarningResult shown =
            m_ctx.warning(Warning::RecordRetrievalError, file.def().physicalName);
        Q_UNUSED(shown)
    }
    // Records are missing from what was made: never a finished report.
    stop(false);
}

void ReportRun::stop(bool mayResume) {
    if (!m_preview) {
        // A direct print prints what it has made.
        endReading(m_layout.started() ? State::Partial : State::Cancelled);
        return;
    }
    // A preview counts only pages ended with their footer, so a run stopped on its first page is
    // cancelled without a question.
    if (m_layout.completedPages() < 1) {
        endReading(State::Cancelled);
        return;
    }
    Message::Buttons buttons = Button::Yes | Button::No;
    if (mayResume)
        buttons |= Button::Ignore;
    // Ignore changes no state: the run is still reading, and the next tick goes on with the record
    // already fetched.
    int answer = 0;
    {
        Asking asking(m_asking, m_ctx.database());
        answer = message(m_texts.CancelPrvwPartialTitle, m_texts.CancelPrvwPartialText,
                         Icon::Question, buttons, Button::No);
    }
    if (answer == code(Button::Yes))
        endReading(State::Partial);
    else if (!(mayResume && answer == code(Button::Ignore)))
        endReading(State::Cancelled);
}

void ReportRun::finish() {
    if (reading())
        endReading(State::Completed);
    // Held in an optional so that the lock can be given back before the message at the end.
    std::optional<ReadHold> hold(std::in_place, m_ctx.database());
    bool keep = !m_aborted && (m_state == State::Completed || m_state == State::Partial);
    if (keep && m_anyRecord) {
        const QList<ReportGroup> &groups = m_description.groups;
        // Goes by the stored values, so only groups that were opened are closed, innermost first.
        for (qsizetype i = m_groupValues.size() - 1; i >= 0 && !m_aborted; --i)
            if (groups.at(i).footer)
                groups.at(i).footer(*this);
        m_groupValues.clear();
        if (m_description.totals && !m_aborted)
            m_description.totals(*this);
        // A footer or the totals may have aborted the run, which also takes it out of Completed
        // and so skips the closing band.
        keep = !m_aborted;
    }
    // The closing band opens the first page of a run that found nothing, so it shows its
    // page header and footer.
    if (m_state == State::Completed && m_description.closingBlankBand)
        print(band(10));
    // The last page gets its footer here, while the reads are still held, since the footer is
    // placed only when a page ends.
    m_layout.endPage();
    if (m_state == State::Partial)
        m_pages.markIncomplete();
    hold.reset();

    if (keep && !m_pages.isEmpty())
        m_output = m_preview ? Output::Preview : Output::Print;
    else if (m_state == State::Empty && m_preview)
        message(m_texts.NothingToPrvwTitle, m_texts.NothingToPrvwText, Icon::Exclamation);
}

void ReportRun::close(bool printed) {
    // The view is dropped before the files it reads.
    m_view.reset();
    m_files.reset();
    if (!m_workingFolder.isEmpty() &&
        !sameText(QDir::currentPath(), m_workingFolder, Qt::CaseInsensitive))
        QDir::setCurrent(m_workingFolder);
    m_ctx.GlobalResponse = printed ? 1 : 2;
}

ReportRun::Output ReportRun::runToEnd() {
    // finish() runs even when the start failed; nothing is kept then and the output stays None.
    // The caller still has to call close().
    if (start() && open())
        while (tick()) {
        }
    finish();
    return m_output;
}

PageModel ReportRun::takePages() {
    // Leaves an empty model in the run, so pages() shows nothing afterwards.
    return std::exchange(m_pages, PageModel());
}

} // namespace vtrgl
