/*
 * Runs book imports one list at a time and turns their outcomes into signals and messages. Import
 * either starts a list or queues it; Start resets the per-run members and hands the paths to
 * m_job, whose callbacks feed Take and finally Finish. Take collects written paths, dropped kinds
 * and failures, and announces the written books batch by batch. Finish builds the closing texts
 * from those members, clears them, and starts the next queued list before the texts are shown.
 * Signals and messages go through m_busy.RunWhenIdle, so they may come later than the call that
 * prepared them.
 */
#include "app/import/ImportController.h"

#include <QFileInfo>

#include <algorithm>

#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/ReaderSettings.h"
#include "app/import/ImportBar.h"
#include "core/import/Importer.h"
#include "core/platform/Paths.h"

namespace vlmapp {

namespace {
std::string Books(int count) {
    return std::to_string(count) + (count == 1 ? " book" : " books");
}
} // namespace

ImportController::ImportController(ReaderSettings& settings, BusyState& busy,
                                   AppDialogs& appDialogs, vlm::UserDialogs& dialogs,
                                   QWidget* window)
    : m_settings(settings), m_busy(busy), m_appDialogs(appDialogs), m_dialogs(dialogs),
      m_window(window) {
    m_bar = new ImportBar(window);
    connect(m_bar, &ImportBar::CancelRequested, this, &ImportController::Cancel);
    connect(&m_job, &ImportJob::ProgressChanged, this,
            [this](int done, int total, int part, const QString& current) {
                if (!m_job.IsRunning()) return; // the last report: the bar goes with Finish
                const QString text = current.isEmpty() ? QString("Importing...")
                                                       : QString("Importing %1 (%2 of %3)")
                                                             .arg(current)
                                                             .arg(std::min(done + 1, total))
                                                             .arg(total);
                // Each source counts as 1000 steps, so with 2 of 4 done and the third half read
                // the bar stands at 2500 of 4000. The text counts from one and is capped at the
                // total, since done + 1 would read "5 of 4" once the last source is finished. An
                // empty run still gets a range of 1000 rather than zero.
                m_bar->ShowProgress(text, done * 1000 + part, std::max(total, 1) * 1000);
            });
}

ImportController::~ImportController() = default;

QWidget* ImportController::Bar() const {
    return m_bar;
}

void ImportController::ImportChosenFiles() {
    const QString filter =
        "Books (" +
        QString::fromUtf8(vlm::kBookNamePatterns.data(), qsizetype(vlm::kBookNamePatterns.size())) +
        ");;All Files (*)";
    const QStringList files = m_appDialogs.ChooseOpenFiles(
        m_window, "Import Books",
        QString::fromStdString(vlm::IncludeTrailingSeparator(m_settings.Options().CurrentDir)),
        filter);
    if (files.isEmpty()) return;
    // Only the first file's folder is remembered, and the next chooser opens there. A cancelled
    // chooser has returned above and leaves the option as it was.
    const std::string folder =
        vlm::IncludeTrailingSeparator(QFileInfo(files.first()).absolutePath().toStdString());
    m_settings.ChangeOptions([&](vlm::ReaderOptions& options) { options.CurrentDir = folder; });
    Import(files);
}

void ImportController::Import(const QStringList& sources) {
    if (sources.isEmpty()) return;
    if (m_job.IsRunning()) {
        // The list is kept whole, not merged into the run under way, so it later gets its own
        // counts, status line and warning.
        m_waiting.push_back(sources);
        return;
    }
    Start(sources);
}

void ImportController::Cancel() {
    // Finish starts the next waiting list even after a stop, so without this a cancelled import
    // would be followed by the queued ones.
    m_waiting.clear();
    m_job.Stop();
}

// Must only be reached with no run under way: m_job.Start would refuse, yet the results of the
// current run would already be cleared. Import checks this, and Finish is called after the job has
// marked itself as not running.
void ImportController::Start(const QStringList& sources) {
    m_requested = int(sources.size());
    m_imported.clear();
    m_dropped.clear();
    m_failures.clear();
    std::vector<std::string> paths;
    for (const QString& source : sources)
        paths.push_back(source.toStdString());
    m_job.Start(
        std::move(paths), m_settings.Options().LibraryDir,
        [this](std::vector<ImportJob::Done>&& batch) { Take(std::move(batch)); },
        [this](bool stopped) { Finish(stopped); });
}

void ImportController::Take(std::vector<ImportJob::Done>&& batch) {
    QStringList written;
    for (ImportJob::Done& done : batch) {
        if (!done.document) {
            // A book cut short by a stop is no failure; the "Import stopped" status covers it.
            if (done.document.error().code != vlm::ErrorCode::Cancelled)
                m_failures.push_back(vlm::ExtractFileName(done.source) + ": " +
                                     done.document.error().message);
            continue;
        }
        written << QString::fromStdString(done.document->path);
        // The kinds are gathered over the whole run, so one that several books dropped is named
        // once in the status line.
        for (const std::string& kind : done.document->dropped)
            if (std::find(m_dropped.begin(), m_dropped.end(), kind) == m_dropped.end())
                m_dropped.push_back(kind);
    }
    m_imported << written;
    // Into the library as each arrives, but never inside an operation of the window.
    if (!written.isEmpty()) m_busy.RunWhenIdle([this, written] { emit BooksImported(written); });
}

void ImportController::Finish(bool stopped) {
    m_bar->Finish();
    const int imported = int(m_imported.size());
    std::string status;
    // The first case that fits wins: a stop gives the count even for a single book, and 3 written
    // out of 5 gives "Imported 3 of 5 books into the library folder." If nothing was imported
    // without a stop, the status stays empty and only a warning can follow.
    if (stopped)
        status = "Import stopped: " + Books(imported) + " imported.";
    else if (m_requested == 1 && imported == 1)
        status = "Imported \"" + vlm::ExtractFileName(m_imported.first().toStdString()) +
                 "\" into the library folder.";
    else if (imported > 0)
        status = "Imported " + std::to_string(imported) + " of " + Books(m_requested) +
                 " into the library folder.";
    if (!status.empty() && !m_dropped.empty()) {
        status += " Dropped: ";
        for (std::size_t i = 0; i < m_dropped.size(); ++i)
            status += (i ? ", " : "") + m_dropped[i];
        status += ".";
    }
    std::string warning;
    if (!m_failures.empty()) {
        // One warning for all of them: the others were imported.
        warning = m_failures.size() == 1
                      ? "This file could not be imported:\n\r"
                      : std::to_string(m_failures.size()) + " files could not be imported:\n\r";
        // The list ends after 20 names to keep the box readable: with 25 failures the heading
        // still says 25, followed by 20 lines and "...".
        for (std::size_t i = 0; i < m_failures.size() && i < 20; ++i)
            warning += m_failures[i] + "\n\r";
        if (m_failures.size() > 20) warning += "...";
    }
    QString open;
    if (!stopped && m_requested == 1 && imported == 1) open = m_imported.first();
    m_imported.clear();
    m_dropped.clear();
    m_failures.clear();
    // The next import starts before anything is said: a warning waits for its answer.
    if (!m_waiting.empty()) {
        // Taken out of the queue before Start, so the list being started does not live in an entry
        // about to be removed.
        const QStringList next = std::move(m_waiting.front());
        m_waiting.pop_front();
        Start(next);
    }
    // The texts are captured by value, because the members they came from may already belong to
    // the next run. The status goes first, as the warning would hold it back until answered.
    m_busy.RunWhenIdle([this, status, warning, open] {
        if (!status.empty()) m_dialogs.ShowStatus(status);
        if (!warning.empty()) m_dialogs.ShowWarning("Import", warning);
        if (!open.isEmpty()) emit OpenRequested(open);
    });
}

} // namespace vlmapp
