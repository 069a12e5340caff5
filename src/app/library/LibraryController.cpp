#include "app/library/LibraryController.h"

#include <QFileInfo>

#include <unordered_map>

#include "app/library/LibraryPanel.h"
#include "app/shell/Busy.h"
#include "app/shell/ReaderState.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
std::vector<std::string> ToPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    return paths;
}
} // namespace

LibraryController::LibraryController(ReaderState& state, BusyState& busy, LibraryPanel& panel,
                                     vlm::UserDialogs& dialogs, const vlm::DocumentFiles& files,
                                     vlm::BackgroundWriter& writer)
    : m_state(state), m_busy(busy), m_panel(panel), m_dialogs(dialogs), m_files(files),
      m_writer(writer) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(int(vlm::FileSession::kSaveDelay.count()));
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_session) m_session->Save(std::chrono::milliseconds(0));
    });
}

void LibraryController::FlushSaves() {
    if (m_session) (void)m_session->Flush();
}

LibraryController::~LibraryController() {
    if (m_loadWorker.joinable()) m_loadWorker.join(); // it reads the writer and posts to us
}

void LibraryController::OnTheFile(const std::function<void()>& operation) {
    if (m_session) (void)m_session->Flush();
    operation();
    if (m_session) m_session->ReloadIfChangedOnDisk();
}

const std::string& LibraryController::LibraryFile() const { return m_state.Library.libraryFile; }

void LibraryController::LoadLibrary(const std::string& path) {
    auto& library = m_state.Library;
    if (m_session) {
        (void)m_session->Flush(); // the library left behind keeps what was recorded in it
        m_session.reset();
    }
    if (path.empty()) {
        m_panel.ChangeRows([&] { library = vlm::LibraryState{}; });
        return;
    }
    vlm::Result<void> loaded;
    m_panel.ChangeRows(
        [&] { loaded = vlm::LoadLibrary(library, path, m_dialogs, vlm::FileFactsTiming::Later); });
    // The library in use is the one asked for, even when it cannot be read yet: adding
    // to it creates it.
    library.libraryFile = path;
    if (!loaded)
        m_dialogs.ShowWarning("Library", "The library " + path + " cannot be opened:\n\r" +
                                             loaded.error().message);
    if (loaded) {
        auto session = vlm::FileSession::Open(path, vlm::FileSession::Form::Plain, m_writer);
        if (session) m_session = std::move(*session);
    }
    ShowLoadedLibrary();
}

void LibraryController::ShowLoadedLibrary() {
    const auto& library = m_state.Library;
    m_panel.ApplyColumnLayout(library.columnWidths, library.sortColumn);
    m_panel.ShowIndexTree(library.cloudTree);
    FillFileFactsBehind();
}

namespace {
// What a load off the window's thread says to the user, kept for the window's thread.
class RecordedDialogs : public vlm::UserDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override {
        warnings.emplace_back(title, message);
    }
    bool AskQuestion(const std::string&) override { return false; }
    void ShowStatus(const std::string&) override {}
    std::vector<std::pair<std::string, std::string>> warnings;
};
} // namespace

struct LibraryController::LoadedLibrary {
    std::string path;
    vlm::LibraryState state;
    std::unique_ptr<vlm::FileSession> session;
    std::optional<vlm::Error> error;
    std::vector<std::pair<std::string, std::string>> warnings;
};

void LibraryController::LoadLibraryBehind(const std::string& path) {
    if (path.empty() || !vlm::FileExists(path)) {
        LoadLibrary(path);
        return;
    }
    if (m_session) {
        (void)m_session->Flush();
        m_session.reset();
    }
    const unsigned generation = ++m_loadGeneration;
    if (!m_loadBusy) m_loadBusy.emplace(m_busy);
    auto loaded = std::make_shared<LoadedLibrary>();
    loaded->path = path;
    loaded->state.pathMode = m_state.Library.pathMode;
    m_loadWorker = std::jthread([this, generation, path, loaded] {
        // Read and parsed once, into the session the window then keeps.
        auto session = vlm::FileSession::Open(path, vlm::FileSession::Form::Plain, m_writer);
        if (!session) {
            loaded->error = session.error();
        } else {
            RecordedDialogs dialogs;
            vlm::LoadLibraryFrom(loaded->state, (*session)->Store(), path, dialogs,
                                 vlm::FileFactsTiming::Later);
            loaded->warnings = std::move(dialogs.warnings);
            loaded->session = std::move(*session);
        }
        QMetaObject::invokeMethod(
            this, [this, generation, loaded] { FinishLoadBehind(generation, loaded); }, Qt::QueuedConnection);
    });
}

void LibraryController::FinishLoadBehind(unsigned generation, std::shared_ptr<LoadedLibrary> loaded) {
    if (generation != m_loadGeneration) return; // a newer load is under way
    m_panel.ChangeRows([&] {
        loaded->state.results = std::move(m_state.Library.results); // a load keeps the results
        m_state.Library = std::move(loaded->state);
        // The library in use is the one asked for, even when it cannot be read yet.
        m_state.Library.libraryFile = loaded->path;
    });
    if (loaded->error) {
        m_dialogs.ShowWarning("Library", "The library " + m_state.Library.libraryFile +
                                             " cannot be opened:\n\r" + loaded->error->message);
    }
    m_session = std::move(loaded->session);
    for (const auto& [title, message] : loaded->warnings) m_dialogs.ShowWarning(title, message);
    ShowLoadedLibrary();
    m_loadBusy.reset(); // queued work (the start-up open, hand-overs) runs now
}

void LibraryController::FillFileFactsBehind() {
    const unsigned generation = ++m_factsGeneration;
    std::vector<std::string> keys, paths;
    const auto& library = m_state.Library;
    for (const auto& row : library.rows) {
        if (!row.Cell(vlm::colModified).empty()) continue;
        keys.push_back(row.key);
        paths.push_back(vlm::ExpandItemKey(row.key, library.libraryFile, library.pathMode));
    }
    if (keys.empty()) return;
    m_factsWorker = std::jthread([this, generation, keys = std::move(keys),
                                  paths = std::move(paths)](std::stop_token stop) {
        constexpr std::size_t kSlice = 2000;
        for (std::size_t start = 0; start < paths.size() && !stop.stop_requested(); start += kSlice) {
            const std::size_t end = std::min(paths.size(), start + kSlice);
            std::vector<std::string> slice(paths.begin() + std::ptrdiff_t(start), paths.begin() + std::ptrdiff_t(end));
            std::vector<std::string> sliceKeys(keys.begin() + std::ptrdiff_t(start), keys.begin() + std::ptrdiff_t(end));
            auto cells = vlm::FileFactCells(slice);
            QMetaObject::invokeMethod(
                this,
                [this, generation, sliceKeys = std::move(sliceKeys), cells = std::move(cells)] {
                    ApplyFileFacts(generation, sliceKeys, cells);
                },
                Qt::QueuedConnection);
        }
    });
}

void LibraryController::ApplyFileFacts(unsigned generation, const std::vector<std::string>& keys,
                                       const std::vector<std::pair<std::string, std::string>>& cells) {
    if (generation != m_factsGeneration) return; // another library was loaded meanwhile
    std::unordered_map<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < keys.size(); ++i) wanted.emplace(keys[i], i);
    // Rows may have been sorted, added or searched since: they are found by their key.
    for (auto* rows : {&m_state.Library.rows, &m_state.Library.results}) {
        for (auto& row : *rows) {
            auto found = wanted.find(row.key);
            if (found == wanted.end() || !row.Cell(vlm::colModified).empty()) continue;
            row.Cell(vlm::colModified) = cells[found->second].first;
            row.Cell(vlm::colSize) = cells[found->second].second;
        }
    }
    m_panel.ColumnsChanged(vlm::colModified, vlm::colSize);
}

int LibraryController::IndexOf(const std::string& path) const {
    const auto& library = m_state.Library;
    if (path.empty() || library.libraryFile.empty()) return -1;
    return vlm::LibraryIndexOf(library.rows, path, library.libraryFile, library.pathMode);
}

std::string LibraryController::ItemValue(const std::string& path, const std::string& key,
                                         const std::string& fallback) const {
    if (LibraryFile().empty()) return fallback;
    std::string value;
    if (m_session) {
        m_session->ReloadIfChangedOnDisk(); // another program may have changed the library
        value = vlm::LibraryItemValue(m_session->Store(), path, key, LibraryFile());
    } else {
        value = vlm::GetLibraryItemValue(path, key, LibraryFile());
    }
    return value.empty() ? fallback : value;
}

std::int32_t LibraryController::ItemInteger(const std::string& path, const std::string& key) const {
    if (LibraryFile().empty()) return -1;
    if (!m_session) return vlm::GetLibraryItemInteger(path, key, LibraryFile());
    m_session->ReloadIfChangedOnDisk();
    return vlm::LibraryItemInteger(m_session->Store(), path, key, LibraryFile());
}

void LibraryController::ReportWriteFailure(const std::string& message) {
    // A library that cannot be written would otherwise warn on every page turn.
    if (m_writeFailureShown) return;
    m_writeFailureShown = true;
    m_dialogs.ShowWarning("Library", "The library " + LibraryFile() + " cannot be updated:\n\r" + message);
}

void LibraryController::SetItemValue(const std::string& path, const std::string& key,
                                     const std::string& value) {
    SetItemValues(path, {{key, value}});
}

void LibraryController::SetItemValues(const std::string& path,
                                      const std::vector<std::pair<std::string, std::string>>& values) {
    if (LibraryFile().empty() || values.empty()) return;
    if (!m_session) {
        for (const auto& [key, value] : values)
            if (auto saved = vlm::SetLibraryItemValue(path, key, value, LibraryFile()); !saved)
                ReportWriteFailure(saved.error().message);
        return;
    }
    vlm::Result<void> set;
    m_session->Edit([&](vlm::IniFile& library) {
        for (const auto& [key, value] : values)
            if (auto one = vlm::SetLibraryItemValue(library, path, key, value, LibraryFile()); !one)
                set = one;
    });
    if (!set) ReportWriteFailure(set.error().message);
    // One snapshot of a library of tens of MB for all the edits of the coming second, not
    // one per page turn.
    if (!m_saveTimer.isActive()) m_saveTimer.start();
}

void LibraryController::SetItemInteger(const std::string& path, const std::string& key,
                                       std::int32_t value) {
    SetItemValue(path, key, std::to_string(value));
}

void LibraryController::UpdateReadingColumns(const std::string& path, const std::string& chapter,
                                             int position, bool withChapter) {
    const int row = IndexOf(path);
    if (row < 0) return;
    auto& cells = m_state.Library.rows[std::size_t(row)];
    if (withChapter) cells.Cell(vlm::colLastChapter) = chapter;
    cells.Cell(vlm::colLastPos) = std::to_string(position);
    m_panel.RowChanged(row);
}

void LibraryController::RecordSectionShown(const QString& section, int position) {
    const std::string& path = m_state.Document.DocumentPath;
    const std::string name = section.toStdString();
    const std::string now = vlm::NowText();
    SetItemValues(path, {{"LastRead", now}, {"LastChapter", name}, {"LastPos", std::to_string(position)}});
    const int row = IndexOf(path);
    if (row < 0) return;
    auto& cells = m_state.Library.rows[std::size_t(row)];
    cells.Cell(vlm::colLastRead) = now;
    cells.Cell(vlm::colLastChapter) = name;
    cells.Cell(vlm::colLastPos) = std::to_string(position);
    m_panel.RowChanged(row);
}

void LibraryController::RecordLastRead(const std::string& path) {
    const std::string now = vlm::NowText();
    SetItemValue(path, "LastRead", now);
    const int row = IndexOf(path);
    if (row < 0) return;
    m_state.Library.rows[std::size_t(row)].Cell(vlm::colLastRead) = now;
    m_panel.RowChanged(row);
}

void LibraryController::AddToLibrary(const std::string& path) {
    if (LibraryFile().empty()) return;
    BusyGuard busy(m_busy);
    vlm::Result<vlm::AddOutcome> added = vlm::AddOutcome::Added;
    OnTheFile([&] {
        m_panel.ChangeRows([&] { added = vlm::AddToLibrary(m_state.Library, path, m_files, m_dialogs); });
    });
    if (!added)
        m_dialogs.ShowWarning("Library", vlm::ExtractFileName(path) +
                                             "\n\rcould not be added to the library: " +
                                             added.error().message);
}

void LibraryController::AddFiles(const QStringList& files, bool setCurrentDir, bool announceIndexing) {
    if (LibraryFile().empty()) {
        m_dialogs.ShowWarning("Library", "No library is open to add the files to.");
        return;
    }
    BusyGuard busy(m_busy);
    auto& options = m_state.Options;
    const vlm::LibraryCopyOptions copy{options.AskToMove, options.LibraryDir};
    vlm::AddFilesReport report;
    OnTheFile([&] {
        m_panel.ChangeRows([&] {
            report = vlm::AddFilesToLibrary(m_state.Library, ToPaths(files), copy, m_files, m_dialogs);
            vlm::SortLibrary(m_state.Library);
        });
    });
    for (const auto& file : report.files)
        if (!file.outcome)
            m_dialogs.ShowWarning("Library", vlm::ExtractFileName(file.path) +
                                                 "\n\rcould not be added to the library: " +
                                                 file.outcome.error().message);
    if (setCurrentDir)
        options.CurrentDir =
            vlm::IncludeTrailingSeparator(QFileInfo(files.first()).absolutePath().toStdString());
    m_dialogs.SetProgress(0, 0, false);
    if (announceIndexing) m_dialogs.ShowStatus("Indexing and creating clouds...");
    vlm::BuildCloudLists(m_state.Library);
    vlm::BuildCloudTree(m_state.Library, m_dialogs);
    m_panel.ShowIndexTree(m_state.Library.cloudTree);
}

void LibraryController::AddHandedOverFiles(const QStringList& files) { AddFiles(files, true, true); }

void LibraryController::AddDroppedFiles(const QStringList& files) { AddFiles(files, false, false); }

void LibraryController::ToggleMaximized() {
    m_state.LibraryMaximized = !m_state.LibraryMaximized;
    emit MaximizedChanged(m_state.LibraryMaximized);
}

void LibraryController::OpenRow(int row, bool results) {
    if (m_busy.IsBusy() || row < 0) return;
    const auto& rows = results ? m_state.Library.results : m_state.Library.rows;
    if (row >= int(rows.size())) return;
    const std::string path = vlm::RowDocumentPath(m_state.Library, rows[std::size_t(row)]);
    if (path.empty()) return;
    if (m_state.LibraryMaximized) ToggleMaximized();
    emit OpenRequested(QString::fromStdString(path));
}

void LibraryController::FillSearchHistory() {
    if (LibraryFile().empty()) return;
    std::vector<std::string> terms;
    if (m_session) {
        m_session->ReloadIfChangedOnDisk();
        m_session->Store().ReadList("SimpleSearchMRU", terms, "");
    } else if (auto library = vlm::OpenIniFile(LibraryFile())) {
        (*library)->ReadList("SimpleSearchMRU", terms, "");
    }
    m_panel.SetSearchHistory(terms);
}

void LibraryController::SaveLayout() {
    if (LibraryFile().empty()) return;
    vlm::Result<void> saved;
    OnTheFile([&] { saved = vlm::SaveLibraryLayout(LibraryFile(), m_panel.ColumnWidths(), m_state.Library.sortColumn); });
    if (!saved)
        m_dialogs.ShowWarning("Library", "The library layout could not be saved:\n\r" + saved.error().message);
}

} // namespace vlmapp
