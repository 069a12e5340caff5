/*
 * Reads chosen library documents again and records the outcome batch by batch. Start collects the
 * paths of the rows to refresh and gives them to the work runner; TakeBatch records each good
 * result in the store and keeps the failures as text. Finish reports those failures, then sorts
 * the rows and rebuilds the index once for the whole run.
 */
#include "app/library/RefreshJob.h"

#include "app/library/LibraryPanel.h"
#include "app/library/LibraryStore.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryAdd.h"
#include "core/platform/OsFacts.h"
#include "core/platform/Paths.h"

namespace vlmapp {

RefreshJob::RefreshJob(LibraryStore& store, LibraryWork& work, LibraryPanel& panel,
                       vlm::UserDialogs& dialogs, const vlm::DocumentFiles& files, QObject* parent)
    : QObject(parent), m_store(store), m_work(work), m_panel(panel), m_dialogs(dialogs),
      m_files(files) {}

void RefreshJob::Start() {
    if (!m_dialogs.AskQuestion("Are you sure?")) return;
    // The loop below goes by row.selected, so the panel's selection is handed to the store first.
    m_store.SelectRows(m_panel.SelectedRows());
    const vlm::LibraryState& library = m_store.State();
    const vlm::KeyResolver resolver(library.libraryFile, library.pathMode);
    std::vector<std::string> paths;
    for (const auto& row : library.rows) {
        if (!row.selected && !row.checked) continue;
        const std::string path = resolver.Expand(row.Key());
        if (!vlm::IsLibraryDocument(path)) {
            m_dialogs.ShowWarning("Library", std::string(vlm::kWrongTypeText));
            continue;
        }
        // A row whose file is gone is passed over without a message; the wrong type above gives
        // one warning per row.
        if (vlm::FileExists(path)) paths.push_back(path);
    }
    // With nothing to read, Finish is called directly, so the progress is still reset, the rows
    // sorted and the index rebuilt.
    if (paths.empty()) {
        Finish(false);
        return;
    }
    m_work.Start(
        std::move(paths), LibraryWork::ReadDocuments(m_files, vlm::RecordPurpose::Refresh),
        [this](std::vector<LibraryWork::Done>&& batch) { TakeBatch(std::move(batch)); },
        [this](bool stopped) { Finish(stopped); });
    emit Changed();
}

void RefreshJob::TakeBatch(std::vector<LibraryWork::Done>&& batch) {
    // Without a library file the documents were still rewritten; there is nothing to record.
    const bool onDisk = vlm::FileExists(m_store.LibraryFile());
    for (auto& done : batch) {
        if (!done.record) {
            // A read ended by cancelling is not a failure and stays out of the report.
            if (done.record.error().code != vlm::ErrorCode::Cancelled)
                m_failures.push_back(vlm::ExtractFileName(done.path) + ": " +
                                     done.record.error().message);
            continue;
        }
        if (onDisk) m_store.RecordRefreshed(done.path, *done.record);
    }
}

void RefreshJob::Finish(bool stopped) {
    m_panel.SetProgress(0, 0, false);
    if (!m_failures.empty()) {
        std::string text = std::to_string(m_failures.size()) + " files could not be refreshed:\n\r";
        // The heading gives the full count but at most 20 are listed: with 25 failures it says 25
        // and shows the first 20.
        for (std::size_t i = 0; i < m_failures.size() && i < 20; ++i)
            text += m_failures[i] + "\n\r";
        // Emptied so that the next refresh starts with no old failures.
        m_failures.clear();
        m_dialogs.ShowWarning("Library", text);
    }
    if (stopped) m_panel.Tell(m_dialogs, "Stopped: the files refreshed so far are kept.");
    m_store.SortRows();
    m_dialogs.ShowStatus("Re-Indexing and creating clouds...");
    m_store.RebuildIndex();
    emit Changed();
}

} // namespace vlmapp
