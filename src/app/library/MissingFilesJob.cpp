/*
 * Turns a look at the disk into one removal of rows. Start expands each row's key to a path and
 * hands the paths to the work runner, whose step only tests that the file exists. The record
 * callback gathers the failed paths in a list shared with the finished callback, and Finish
 * matches them against the rows and passes the positions to the store.
 */
#include "app/library/MissingFilesJob.h"

#include <memory>
#include <unordered_map>

#include "app/library/LibraryPanel.h"
#include "app/library/LibraryStore.h"
#include "core/library/ItemKey.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

MissingFilesJob::MissingFilesJob(LibraryStore& store, LibraryWork& work, LibraryPanel& panel,
                                 vlm::UserDialogs& dialogs, QObject* parent)
    : QObject(parent), m_store(store), m_work(work), m_panel(panel), m_dialogs(dialogs) {}

void MissingFilesJob::Start() {
    if (!m_store.CheckFileOnDisk()) return;
    if (!m_dialogs.AskQuestion("Are you sure?")) return;
    const vlm::LibraryState& library = m_store.State();
    const vlm::KeyResolver resolver(library.libraryFile, library.pathMode);
    std::vector<std::string> paths;
    paths.reserve(library.rows.size());
    for (const auto& row : library.rows)
        paths.push_back(resolver.Expand(row.Key()));
    // The rows are found again by key when the scan is back: the reading state may change
    // cells meanwhile, but no row comes or goes while the work runs.
    auto missing = std::make_shared<std::vector<std::string>>();
    m_work.Start(
        std::move(paths),
        [](const std::string& path, LibraryWork::Progress&) -> vlm::Result<vlm::DocumentRecord> {
            // The empty record only says that the file was found; its content is not read.
            if (vlm::FileExists(path)) return vlm::DocumentRecord{};
            return vlm::Fail(vlm::ErrorCode::NotFound, "missing");
        },
        [missing](std::vector<LibraryWork::Done>&& batch) {
            for (auto& done : batch)
                if (!done.record) missing->push_back(done.path);
        },
        [this, missing](bool) { Finish(*missing); });
    emit Changed();
}

// Also runs after a stopped check: rows found missing until then are removed, and rows not reached
// stay.
void MissingFilesJob::Finish(const std::vector<std::string>& missing) {
    m_panel.SetProgress(0, 0, false);
    std::unordered_map<std::string, bool> gone;
    // Upper-cased here and in the loop below, so paths that differ only in case match.
    for (const auto& path : missing)
        gone.emplace(vlm::UpperCase(path), true);
    const vlm::LibraryState& library = m_store.State();
    const vlm::KeyResolver resolver(library.libraryFile, library.pathMode);
    std::vector<std::size_t> positions;
    // Positions come out ascending, and two rows with the same path both go. With rows 1 and 3 of
    // five gone, positions is {1, 3} and the message says 2.
    for (std::size_t i = 0; i < library.rows.size(); ++i)
        if (gone.count(vlm::UpperCase(resolver.Expand(library.rows[i].Key()))))
            positions.push_back(i);
    m_store.RemoveRows(positions);
    m_panel.Tell(m_dialogs,
                 "Removed \"" + std::to_string(positions.size()) + "\" missing entries.");
    emit Changed();
}

} // namespace vlmapp
