#include "app/library/LibraryController.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "app/library/LibraryPanel.h"
#include "app/library/SearchDialog.h"
#include "app/shell/AppDialogs.h"
#include "app/shell/Busy.h"
#include "app/shell/ReaderState.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/library/ItemKey.h"
#include "core/settings/Configuration.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

LibraryController::LibraryController(ReaderState& state, BusyState& busy, LibraryPanel& panel,
                                     AppDialogs& appDialogs, vlm::UserDialogs& dialogs,
                                     const vlm::DocumentFiles& files, vlm::BackgroundWriter& writer,
                                     QWidget* dialogParent)
    : m_state(state), m_busy(busy), m_panel(panel), m_appDialogs(appDialogs), m_dialogs(dialogs), m_files(files),
      m_writer(writer), m_dialogParent(dialogParent) {
    connect(&m_work, &LibraryWork::ProgressChanged, this, [this](int done, int total, const QString& status) {
        m_panel.SetProgress(done, total, m_work.IsRunning());
        if (!status.isEmpty()) m_dialogs.ShowStatus(status.toStdString());
    });
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(int(vlm::FileSession::kSaveDelay.count()));
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_session) m_session->Save(std::chrono::milliseconds(0));
    });
}

void LibraryController::FlushSaves() {
    if (m_saveTimer.isActive()) m_saveTimer.stop();
    if (m_session) (void)m_session->Flush(); // a failed save went to the writer's error handler
}

void LibraryController::ScheduleSave() {
    // One snapshot of a library of tens of MB for all the edits of the coming second.
    if (!m_saveTimer.isActive()) m_saveTimer.start();
}

vlm::FileSession* LibraryController::Session() {
    if (m_session || LibraryFile().empty()) return m_session.get();
    if (auto created = vlm::CreateLibraryFile(LibraryFile()); !created) {
        ReportWriteFailure(created.error().message);
        return nullptr;
    }
    auto session = vlm::FileSession::Open(LibraryFile(), vlm::FileSession::Form::Plain, m_writer);
    if (!session) {
        ReportWriteFailure(session.error().message);
        return nullptr;
    }
    m_session = std::move(*session);
    return m_session.get();
}

const vlm::IniFile* LibraryController::LibraryStore() const {
    if (!m_session) return nullptr;
    m_session->ReloadIfChangedOnDisk(); // another program may have changed the library
    return &m_session->Store();
}

void LibraryController::EditLibrary(const std::function<void(vlm::IniFile&)>& change) {
    vlm::FileSession* session = Session();
    if (!session) return;
    session->Edit(change);
    ScheduleSave();
}

LibraryController::~LibraryController() {
    if (m_loadWorker.joinable()) m_loadWorker.join(); // it reads the writer and posts to us
}

const std::string& LibraryController::LibraryFile() const { return m_state.Library.libraryFile; }

void LibraryController::LoadLibrary(const std::string& path) {
    FinishWork(); // what was read for the old library goes into it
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
    if (library.rows.empty() && !library.libraryFile.empty()) m_dialogs.ShowStatus(vlm::kEmptyLibraryMessage);
    FillFileFactsBehind();
    emit CommandsChanged(); // the panel and the list commands follow the rows loaded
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
    FinishWork();
    if (m_session) {
        (void)m_session->Flush(); // a failed save went to the writer's error handler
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
    loaded.reset();
    vlm::ReleaseFreeMemory(); // what the load worker used and left behind
    m_loadBusy.reset(); // queued work (the start-up open, hand-overs) runs now
}

void LibraryController::FillFileFactsBehind() {
    const unsigned generation = ++m_factsGeneration;
    std::vector<std::string> keys;
    const auto& library = m_state.Library;
    for (const auto& row : library.rows)
        if (row.Cell(vlm::colModified).empty()) keys.emplace_back(row.Key());
    if (keys.empty()) return;
    // The paths are made on the worker, a slice at a time, rather than held for all rows.
    m_factsWorker = std::jthread([this, generation, keys = std::move(keys), libraryFile = library.libraryFile,
                                  mode = library.pathMode](std::stop_token stop) {
        constexpr std::size_t kSlice = 2000;
        const vlm::KeyResolver resolver(libraryFile, mode);
        for (std::size_t start = 0; start < keys.size() && !stop.stop_requested(); start += kSlice) {
            const std::size_t end = std::min(keys.size(), start + kSlice);
            std::vector<std::string> sliceKeys(keys.begin() + std::ptrdiff_t(start), keys.begin() + std::ptrdiff_t(end));
            std::vector<std::string> slice;
            slice.reserve(sliceKeys.size());
            for (const std::string& key : sliceKeys) slice.push_back(resolver.Expand(key));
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
    // Looked up by view: the rows' keys are not copied.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::size_t, ViewHash, std::equal_to<>> wanted;
    for (std::size_t i = 0; i < keys.size(); ++i) wanted.emplace(keys[i], i);
    // Rows may have been sorted, added or searched since: they are found by their key.
    for (auto* rows : {&m_state.Library.rows, &m_state.Library.results}) {
        for (auto& row : *rows) {
            auto found = wanted.find(row.Key());
            if (found == wanted.end() || !row.Cell(vlm::colModified).empty()) continue;
            row.ChangeCells({{vlm::colModified, cells[found->second].first},
                             {vlm::colSize, cells[found->second].second}});
        }
    }
    m_panel.ColumnsChanged(vlm::colModified, vlm::colSize);
}

int LibraryController::IndexOf(const std::string& path) const {
    const auto& library = m_state.Library;
    if (path.empty() || library.libraryFile.empty()) return -1;
    // Every page turn asks for the open document's row; looking through 50,000 rows each
    // time would cost more than the turn. The row found last is taken again while it still
    // stands there (a sort or a delete moves rows, and then it is looked for anew).
    const std::string asked = library.libraryFile + '\n' + path; // another library, another row
    if (asked == m_foundPath && m_foundRow >= 0 && m_foundRow < int(library.rows.size()) &&
        library.rows[std::size_t(m_foundRow)].Key() == m_foundKey)
        return m_foundRow;
    const int row = vlm::LibraryIndexOf(library.rows, path, library.libraryFile, library.pathMode);
    if (row >= 0) {
        m_foundPath = asked;
        m_foundRow = row;
        m_foundKey = library.rows[std::size_t(row)].Key();
    }
    return row;
}

std::string LibraryController::ItemValue(const std::string& path, const std::string& key,
                                         const std::string& fallback) const {
    if (LibraryFile().empty()) return fallback;
    const vlm::IniFile* library = LibraryStore();
    const std::string value = library ? vlm::LibraryItemValue(*library, path, key, LibraryFile()) : std::string();
    return value.empty() ? fallback : value;
}

std::int32_t LibraryController::ItemInteger(const std::string& path, const std::string& key) const {
    const vlm::IniFile* library = LibraryStore();
    return library ? vlm::LibraryItemInteger(*library, path, key, LibraryFile()) : -1;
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
    vlm::Result<void> set;
    EditLibrary([&](vlm::IniFile& library) {
        for (const auto& [key, value] : values)
            if (auto one = vlm::SetLibraryItemValue(library, path, key, value, LibraryFile()); !one)
                set = one;
    });
    if (!set) ReportWriteFailure(set.error().message);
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
    if (withChapter) cells.SetCell(vlm::colLastChapter, chapter);
    cells.SetCell(vlm::colLastPos, std::to_string(position));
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
    const std::string positionText = std::to_string(position);
    cells.ChangeCells({{vlm::colLastRead, now}, {vlm::colLastChapter, name}, {vlm::colLastPos, positionText}});
    m_panel.RowChanged(row);
}

void LibraryController::RecordLastRead(const std::string& path) {
    const std::string now = vlm::NowText();
    SetItemValue(path, "LastRead", now);
    const int row = IndexOf(path);
    if (row < 0) return;
    m_state.Library.rows[std::size_t(row)].SetCell(vlm::colLastRead, now);
    m_panel.RowChanged(row);
}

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

} // namespace vlmapp
