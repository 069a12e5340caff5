#include "core/library/LibraryActions.h"

#include <filesystem>
#include <unordered_set>

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

void ShowMissingLibrary(const LibraryState& state, UserDialogs& dialogs) {
    dialogs.ShowWarning("VLMReader", "Cannot operate on that file! \"" + state.libraryFile +
                                         "\" It's Missing!");
}

// Removes the rows at the given positions (ascending) from the file and then from the
// list; returns their keys in list order.
Result<std::vector<std::string>> RemoveRowsFromFile(LibraryState& state,
                                                    const std::vector<std::size_t>& doomed) {
    if (doomed.empty()) return std::vector<std::string>{};
    auto opened = OpenIniFile(state.libraryFile);
    if (!opened) return std::unexpected(opened.error());
    IniFile& library = **opened;
    const std::vector<LibraryRow> before = state.rows;
    auto removed = RemoveRows(state, library, doomed);
    if (auto saved = library.UpdateFile(); !saved) {
        state.rows = before; // the rows stand only for what the file holds
        return std::unexpected(saved.error());
    }
    return removed;
}

void FinishBatch(LibraryState& state, UserDialogs& dialogs) {
    dialogs.SetProgress(0, 0, false);
    SortLibrary(state);
}

} // namespace

Result<std::string> CopyIntoLibraryFolder(const std::string& file, const std::string& libraryDir) {
    const std::string target = IncludeTrailingSeparator(libraryDir) + ExtractFileName(file);
    auto content = ReadWholeFile(file);
    if (!content) return std::unexpected(content.error());
    if (auto written = WriteFileAtomically(target, *content); !written)
        return std::unexpected(written.error());
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(file, error);
    if (!error) std::filesystem::last_write_time(target, stamp, error);
    if (error) return Fail(ErrorCode::WriteFailed, "cannot keep the file's time: " + error.message());
    return target;
}

AddFilesReport AddFilesToLibrary(LibraryState& state, const std::vector<std::string>& files,
                                 const LibraryCopyOptions& options,
                                 const DocumentFiles& documents, UserDialogs& dialogs) {
    AddFilesReport report;
    const bool copy =
        options.askToMove && dialogs.AskQuestion("Copy these \"" + std::to_string(files.size()) +
                                                 "\" files to library directory?");
    const int maximum = static_cast<int>(files.size()) - 1;
    dialogs.SetProgress(0, maximum, true);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string path = files[i];
        bool handOver = true;
        if (copy) {
            const std::string target =
                IncludeTrailingSeparator(options.libraryDir) + ExtractFileName(path);
            if (!FileExists(target)) {
                auto copied = CopyIntoLibraryFolder(path, options.libraryDir);
                if (copied) {
                    path = *copied;
                } else {
                    handOver = false;
                    ++report.failed;
                    report.files.push_back({path, std::unexpected(copied.error())});
                }
            }
        }
        if (handOver) {
            ++report.added;
            report.files.push_back({path, AddToLibrary(state, path, documents, dialogs)});
        }
        dialogs.SetProgress(static_cast<int>(i), maximum, true);
    }
    dialogs.ShowStatus("Added \"" + std::to_string(report.added) +
                       "\" Files to Library. Failed to Add \"" + std::to_string(report.failed) +
                       "\" files!");
    return report;
}

Result<std::vector<AddedFile>> ImportRecentFiles(LibraryState& state,
                                                 const std::string& configFile,
                                                 const DocumentFiles& documents,
                                                 UserDialogs& dialogs) {
    std::vector<AddedFile> added;
    if (!dialogs.AskQuestion("Are you sure you with to add all recently opened files to library?"))
        return added;
    std::vector<std::string> recent;
    {
        auto config = ReadIniFile(configFile);
        if (!config) return std::unexpected(config.error());
        (*config)->ReadList("FileMRU", recent, "");
    }
    for (const std::string& path : recent)
        added.push_back({path, AddToLibrary(state, path, documents, dialogs)});
    SortLibrary(state);
    BuildCloudLists(state);
    BuildCloudTree(state, dialogs);
    return added;
}

std::vector<RefreshedFile> RefreshMarkedRows(LibraryState& state, const DocumentFiles& documents,
                                             UserDialogs& dialogs) {
    std::vector<RefreshedFile> refreshed;
    if (!dialogs.AskQuestion("Are you sure?")) return refreshed;
    // The paths are taken first: a refresh rewrites the row it works on.
    std::vector<std::string> paths;
    const KeyResolver resolver(state.libraryFile, state.pathMode);
    for (const LibraryRow& row : state.rows)
        if (row.selected || row.checked) paths.push_back(resolver.Expand(row.Key()));
    const int maximum = static_cast<int>(state.rows.size()) - 1;
    dialogs.SetProgress(0, maximum, true);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        refreshed.push_back({paths[i], RefreshLibraryItem(state, paths[i], documents, dialogs)});
        dialogs.SetProgress(static_cast<int>(i), maximum, true);
    }
    FinishBatch(state, dialogs);
    dialogs.ShowStatus("Re-Indexing and creating clouds...");
    BuildCloudLists(state);
    BuildCloudTree(state, dialogs);
    return refreshed;
}

Result<std::vector<std::string>> CheckMissingEntries(LibraryState& state, UserDialogs& dialogs) {
    if (!FileExists(state.libraryFile)) {
        ShowMissingLibrary(state, dialogs);
        return std::vector<std::string>{};
    }
    if (!dialogs.AskQuestion("Are you sure?")) return std::vector<std::string>{};
    const int maximum = static_cast<int>(state.rows.size()) - 1;
    dialogs.SetProgress(0, maximum, true);
    std::vector<std::size_t> doomed;
    const KeyResolver resolver(state.libraryFile, state.pathMode);
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        if (!FileExists(resolver.Expand(state.rows[i].Key())))
            doomed.push_back(i);
        if (i % 128 == 0) {
            dialogs.SetProgress(static_cast<int>(i), maximum, true);
        }
    }
    auto removed = RemoveRowsFromFile(state, doomed);
    FinishBatch(state, dialogs);
    return removed;
}

Result<std::vector<std::string>> DeleteCheckedEntries(LibraryState& state, UserDialogs& dialogs) {
    if (!FileExists(state.libraryFile)) {
        ShowMissingLibrary(state, dialogs);
        return std::vector<std::string>{};
    }
    Result<std::vector<std::string>> removed = std::vector<std::string>{};
    if (dialogs.AskQuestion("Are you sure?")) {
        std::vector<std::size_t> doomed;
        for (std::size_t i = 0; i < state.rows.size(); ++i)
            if (state.rows[i].checked) doomed.push_back(i);
        removed = RemoveRowsFromFile(state, doomed);
    }
    SortLibrary(state);
    return removed;
}

bool ClearLibrary(LibraryState& state, UserDialogs& dialogs) {
    if (!dialogs.AskQuestion("Are you sure this will delete the library file too!")) return false;
    state.rows.clear();
    const bool deleted = FileExists(state.libraryFile) && RemoveFile(state.libraryFile).has_value();
    dialogs.ShowWarning("VLMReader", deleted ? "Library cleared and file deleted!"
                                             : "Failed to delete the library file!");
    return deleted;
}

std::vector<std::string> RemoveRows(LibraryState& state, IniFile& library,
                                    const std::vector<std::size_t>& positions) {
    std::vector<std::string> removed;
    if (positions.empty()) return removed;
    std::vector<std::string> contents;
    library.ReadList(kContentsSection, contents, "");
    std::unordered_set<std::string> doomedKeys;
    for (std::size_t index : positions) {
        const std::string key(state.rows[index].Key());
        doomedKeys.insert(UpperCase(key));
        library.EraseSection(ItemSection(key));
        removed.push_back(key);
    }
    // One pass over "Contents" for all of them: the first entry of each key goes, as
    // removing them one by one would.
    std::vector<std::string> kept;
    kept.reserve(contents.size());
    for (std::string& entry : contents) {
        auto found = doomedKeys.find(UpperCase(entry));
        if (found != doomedKeys.end()) {
            doomedKeys.erase(found);
            continue;
        }
        kept.push_back(std::move(entry));
    }
    library.WriteList(kContentsSection, kept);
    std::vector<bool> gone(state.rows.size(), false);
    for (std::size_t index : positions) gone[index] = true;
    std::size_t out = 0;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        if (gone[i]) continue;
        if (out != i) state.rows[out] = std::move(state.rows[i]);
        ++out;
    }
    state.rows.resize(out);
    return removed;
}

std::vector<std::size_t> MissingDocuments(const std::vector<std::string>& paths,
                                          const std::function<bool(std::size_t)>& keepGoing) {
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (keepGoing && i % 256 == 0 && !keepGoing(i)) break;
        if (!FileExists(paths[i])) missing.push_back(i);
    }
    return missing;
}

void ChangeChecks(LibraryState& state, CheckChange change) {
    if (state.libraryFile.empty()) return;
    for (LibraryRow& row : state.rows) {
        switch (change) {
        case CheckChange::CheckAll: row.checked = true; break;
        case CheckChange::UncheckAll: row.checked = false; break;
        case CheckChange::Invert: row.checked = !row.checked; break;
        }
    }
}

} // namespace vlm
