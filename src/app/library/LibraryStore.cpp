#include "app/library/LibraryStore.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "app/library/LibraryPanel.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

namespace vlmapp {

namespace {
// The core's dialogs for an operation that runs in one go on the window's thread: what
// it says reaches the user, but it never runs the event loop from inside itself.
class InOneGo : public vlm::UserDialogs {
public:
    explicit InOneGo(vlm::UserDialogs& dialogs) : m_dialogs(dialogs) {}
    void ShowWarning(const std::string& title, const std::string& message) override {
        m_dialogs.ShowWarning(title, message);
    }
    bool AskQuestion(const std::string& question) override {
        return m_dialogs.AskQuestion(question);
    }
    void ShowStatus(const std::string& message) override { m_dialogs.ShowStatus(message); }

private:
    vlm::UserDialogs& m_dialogs;
};
} // namespace

LibraryStore::LibraryStore(vlm::LibraryState& library, BusyState& busy, LibraryPanel& panel,
                           vlm::UserDialogs& dialogs, vlm::BackgroundWriter& writer)
    : m_library(library), m_panel(panel), m_dialogs(dialogs), m_session(library, dialogs, writer),
      m_loading(busy, writer, [this](LoadJob::Loaded& loaded) { Install(loaded); }),
      m_index([this](vlm::CloudLists&& clouds, std::array<vlm::CloudNode, 5>&& tree) {
          m_library.clouds = std::move(clouds);
          m_library.cloudTree = std::move(tree);
          m_panel.ShowIndexTree(m_library.cloudTree);
          // What the build left behind, in a turn of its own.
          QTimer::singleShot(5, this, [] { vlm::ReleaseFreeMemory(); });
      }),
      m_facts([this](const std::vector<std::string>& keys,
                     const std::vector<std::pair<std::string, std::string>>& cells) {
          ApplyFileFacts(keys, cells);
      }) {}

LibraryStore::~LibraryStore() = default;

// Loading -------------------------------------------------------------------------------

bool LibraryStore::CheckFileOnDisk() {
    if (vlm::FileExists(LibraryFile())) return true;
    m_dialogs.ShowWarning("VLMReader",
                          "Cannot operate on that file! \"" + LibraryFile() + "\" It's Missing!");
    return false;
}

void LibraryStore::Load(const std::string& path) {
    m_index.Cancel(); // built from rows that go now
    m_session.Close();
    if (path.empty()) {
        m_panel.ChangeRows([&] { m_library = vlm::LibraryState{}; });
        m_session.SetRefused(false);
        return;
    }
    vlm::Result<void> loaded;
    m_panel.ChangeRows([&] {
        loaded = vlm::LoadLibrary(m_library, path, m_dialogs, vlm::FileFactsTiming::Later);
    });
    // The library in use is the one asked for, even when it cannot be read yet: adding
    // to it creates it.
    m_library.libraryFile = path;
    if (!loaded)
        m_dialogs.ShowWarning("Library", "The library " + path + " cannot be opened:\n\r" +
                                             loaded.error().message);
    if (loaded) m_session.Open(path);
    ShowLoadedLibrary(!loaded);
}

void LibraryStore::LoadBehind(const std::string& path) {
    if (path.empty() || !vlm::FileExists(path)) {
        Load(path);
        return;
    }
    m_session.Close();
    m_loading.Start(path, m_library.pathMode);
}

void LibraryStore::Install(LoadJob::Loaded& loaded) {
    m_index.Cancel(); // the load brings its own
    m_panel.ChangeRows([&] {
        loaded.state.results = std::move(m_library.results); // a load keeps the results
        m_library = std::move(loaded.state);
        // The library in use is the one asked for, even when it cannot be read yet.
        m_library.libraryFile = loaded.path;
    });
    if (loaded.error) {
        m_dialogs.ShowWarning("Library", "The library " + m_library.libraryFile +
                                             " cannot be opened:\n\r" + loaded.error->message);
    }
    m_session.Adopt(std::move(loaded.session));
    for (const auto& [title, message] : loaded.warnings)
        m_dialogs.ShowWarning(title, message);
    ShowLoadedLibrary(loaded.error.has_value());
}

void LibraryStore::ShowLoadedLibrary(bool failed) {
    m_session.SetRefused(failed);
    m_panel.ApplyColumnLayout(m_library.columnWidths, m_library.sortColumn,
                              m_library.sortDescending);
    m_panel.ShowIndexTree(m_library.cloudTree);
    // A damaged list (a count beyond its entries) is stored again as it really is.
    if (const vlm::IniFile* held = m_session.HeldContent(); held && !failed) {
        if (auto repaired = vlm::RepairedContents(*held))
            m_session.Edit([&](vlm::IniFile& library) {
                library.WriteList(vlm::kContentsSection, *repaired);
            });
    }
    // A library that could not be read is not said to be empty: the warning said why.
    if (m_library.rows.empty() && !m_library.libraryFile.empty() && !failed)
        m_dialogs.ShowStatus(vlm::kEmptyLibraryMessage);
    std::vector<std::string> keys;
    for (const auto& row : m_library.rows)
        if (row.Cell(vlm::colModified).empty()) keys.emplace_back(row.Key());
    m_facts.Start(std::move(keys), m_library.libraryFile, m_library.pathMode);
    emit Loaded();
}

void LibraryStore::ApplyFileFacts(const std::vector<std::string>& keys,
                                  const std::vector<std::pair<std::string, std::string>>& cells) {
    // Looked up by view: the rows' keys are not copied.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::size_t, ViewHash, std::equal_to<>> wanted;
    for (std::size_t i = 0; i < keys.size(); ++i)
        wanted.emplace(keys[i], i);
    // Rows may have been sorted, added or searched since: they are found by their key.
    for (auto* rows : {&m_library.rows, &m_library.results}) {
        for (auto& row : *rows) {
            auto found = wanted.find(row.Key());
            if (found == wanted.end() || !row.Cell(vlm::colModified).empty()) continue;
            row.ChangeCells({{vlm::colModified, cells[found->second].first},
                             {vlm::colSize, cells[found->second].second}});
        }
    }
    m_panel.ColumnsChanged(vlm::colModified, vlm::colSize);
}

// Each document's record ----------------------------------------------------------------

int LibraryStore::IndexOf(const std::string& path) const {
    if (path.empty() || m_library.libraryFile.empty()) return -1;
    // Every page turn asks for the open document's row; looking through 50,000 rows each
    // time would cost more than the turn. The row found last is taken again while it still
    // stands there (a sort or a delete moves rows, and then it is looked for anew).
    const std::string asked = m_library.libraryFile + '\n' + path; // another library, another row
    if (asked == m_foundPath && m_foundRow >= 0 && m_foundRow < int(m_library.rows.size()) &&
        m_library.rows[std::size_t(m_foundRow)].Key() == m_foundKey)
        return m_foundRow;
    const int row =
        vlm::LibraryIndexOf(m_library.rows, path, m_library.libraryFile, m_library.pathMode);
    if (row >= 0) {
        m_foundPath = asked;
        m_foundRow = row;
        m_foundKey = m_library.rows[std::size_t(row)].Key();
    }
    return row;
}

void LibraryStore::UpdateReadingColumns(const std::string& path, const std::string& chapter,
                                        int position, bool withChapter) {
    const int row = IndexOf(path);
    if (row < 0) return;
    auto& cells = m_library.rows[std::size_t(row)];
    if (withChapter) cells.SetCell(vlm::colLastChapter, chapter);
    cells.SetCell(vlm::colLastPos, std::to_string(position));
    m_panel.RowChanged(row);
}

void LibraryStore::RecordSectionShown(const std::string& path, const std::string& section,
                                      int position) {
    const std::string now = vlm::NowText();
    m_session.SetItemValues(
        path, {{"LastRead", now}, {"LastChapter", section}, {"LastPos", std::to_string(position)}});
    const int row = IndexOf(path);
    if (row < 0) return;
    auto& cells = m_library.rows[std::size_t(row)];
    const std::string positionText = std::to_string(position);
    cells.ChangeCells(
        {{vlm::colLastRead, now}, {vlm::colLastChapter, section}, {vlm::colLastPos, positionText}});
    m_panel.RowChanged(row);
}

void LibraryStore::RecordEditedProperties(
    const std::string& path, const std::vector<std::pair<std::string, std::string>>& values) {
    const int row = IndexOf(path);
    if (row < 0) return;
    static const std::pair<std::string_view, int> kColumns[] = {
        {vlm::item::kTitle, vlm::colTitle},       {vlm::item::kAuthor, vlm::colAuthor},
        {vlm::item::kCategory, vlm::colCategory}, {vlm::item::kSummary, vlm::colSummary},
        {vlm::item::kGenre, vlm::colGenre},       {vlm::item::kRating, vlm::colRating},
        {vlm::item::kTags, vlm::colTags},         {vlm::item::kSubject, vlm::colSubject},
    };
    std::vector<std::pair<std::string, std::string>> record;
    auto& cells = m_library.rows[std::size_t(row)];
    for (const auto& [key, value] : values)
        for (const auto& [name, column] : kColumns)
            if (key == name) {
                record.emplace_back(key, value);
                cells.SetCell(column, value);
            }
    if (record.empty()) return;
    m_session.SetItemValues(path, record);
    m_panel.RowChanged(row);
    RebuildIndex();
}

void LibraryStore::RecordLastRead(const std::string& path) {
    const std::string now = vlm::NowText();
    m_session.SetItemValue(path, "LastRead", now);
    const int row = IndexOf(path);
    if (row < 0) return;
    m_library.rows[std::size_t(row)].SetCell(vlm::colLastRead, now);
    m_panel.RowChanged(row);
}

// The lists -----------------------------------------------------------------------------

void LibraryStore::SortBy(int column) {
    if (column < 0 || column >= vlm::kColumnCount) return;
    // A second click on the same column reverses the order.
    const bool descending = column == m_library.sortColumn && !m_library.sortDescending;
    m_panel.ChangeRows([&] {
        m_library.sortColumn = column;
        m_library.sortDescending = descending;
        vlm::SortLibrary(m_library);
    });
    m_panel.SetSortIndicator(column, descending);
}

void LibraryStore::SortRows() {
    m_panel.ChangeRows([&] { vlm::SortLibrary(m_library); });
}

void LibraryStore::SaveLayout() {
    if (LibraryFile().empty()) return;
    const std::vector<std::int32_t> widths = m_panel.ColumnWidths();
    m_session.Edit([&](vlm::IniFile& library) {
        vlm::WriteLibraryLayout(library, widths, m_library.sortColumn, m_library.sortDescending);
    });
}

void LibraryStore::ChangeChecks(int change) {
    m_panel.ChangeChecks([&] { vlm::ChangeChecks(m_library, vlm::CheckChange(change)); });
}

void LibraryStore::DeleteCheckedEntries() {
    if (!CheckFileOnDisk()) return;
    const bool yes = m_dialogs.AskQuestion("Are you sure?");
    const std::vector<int> selected = m_panel.SelectedRows(); // in order, each a row
    m_panel.ChangeRows([&] {
        if (yes) {
            std::vector<std::size_t> positions;
            for (std::size_t i = 0; i < m_library.rows.size(); ++i)
                if (m_library.rows[i].checked) positions.push_back(i);
            if (positions.empty())
                for (int row : selected)
                    positions.push_back(std::size_t(row));
            if (m_session.ReadyToWrite() && !positions.empty()) {
                m_session.Edit(
                    [&](vlm::IniFile& library) { vlm::RemoveRows(m_library, library, positions); });
            }
        }
        vlm::SortLibrary(m_library);
    });
    if (yes) RebuildIndex();
}

void LibraryStore::Clear() {
    if (!m_dialogs.AskQuestion("Are you sure this will delete the library file too!")) return;
    m_session.Close(); // nothing of it is written after the file is gone
    m_panel.ChangeRows([&] { m_library.rows.clear(); });
    RebuildIndex(); // the counts go to nought
    const bool deleted =
        vlm::FileExists(LibraryFile()) && vlm::RemoveFile(LibraryFile()).has_value();
    m_dialogs.ShowWarning("VLMReader", deleted ? "Library cleared and file deleted!"
                                               : "Failed to delete the library file!");
}

int LibraryStore::RowOfKey(std::string_view key) const {
    for (std::size_t i = 0; i < m_library.rows.size(); ++i)
        if (m_library.rows[i].Key() == key) return int(i);
    return -1;
}

bool LibraryStore::RelocateRow(std::string_view key, const std::string& newPath) {
    const int row = RowOfKey(key);
    if (row < 0 || !CheckFileOnDisk() || !m_session.ReadyToWrite()) return false;
    vlm::Result<void> moved;
    m_panel.ChangeRows([&] {
        m_session.Edit([&](vlm::IniFile& library) {
            moved = vlm::RelocateRow(m_library, library, std::size_t(row), newPath);
        });
        vlm::SortLibrary(m_library);
    });
    if (!moved) m_dialogs.ShowWarning("Library", moved.error().message);
    return moved.has_value();
}

void LibraryStore::RemoveRows(const std::vector<std::size_t>& positions) {
    if (!m_session.ReadyToWrite() || positions.empty()) return;
    m_panel.ChangeRows([&] {
        m_session.Edit(
            [&](vlm::IniFile& library) { vlm::RemoveRows(m_library, library, positions); });
        vlm::SortLibrary(m_library);
    });
    RebuildIndex();
}

// Adding and refreshing -----------------------------------------------------------------

void LibraryStore::ReserveRows(std::size_t count) {
    // Room for every new row at once: grown by doubling instead, a list of 50,000 rows
    // would set aside room for 100,000 and hold both lists while it moves.
    m_library.rows.reserve(m_library.rows.size() + count);
}

std::optional<std::size_t> LibraryStore::AppendDocuments(std::vector<vlm::DocumentRecord>& read,
                                                         vlm::AddLookups& lookups, Pace pace) {
    if (read.empty() || !m_session.ReadyToWrite()) return 0;
    const bool now = pace == Pace::AllNow;
    constexpr std::size_t kSlice = 40;
    const auto start = std::chrono::steady_clock::now();
    std::size_t done = 0;
    bool recorded = true;
    m_panel.AppendRows([&] {
        const auto record = [&](vlm::IniFile& library) {
            while (done < read.size()) {
                const std::size_t end = std::min(read.size(), done + kSlice);
                const std::vector<vlm::DocumentRecord> slice(
                    std::make_move_iterator(read.begin() + std::ptrdiff_t(done)),
                    std::make_move_iterator(read.begin() + std::ptrdiff_t(end)));
                // One document alone is looked up along the list; more share the lookups.
                const bool alone = !lookups.ready && slice.size() == 1 && read.size() == 1;
                vlm::RecordAddedDocuments(m_library, library, slice, alone ? nullptr : &lookups);
                done = end;
                if (!now &&
                    std::chrono::steady_clock::now() - start > std::chrono::milliseconds(12))
                    break;
            }
        };
        // The caller's check of SnapshotUnderway and the change are not one step: the
        // writer may begin its snapshot in between, and then the change waits a turn.
        if (now)
            m_session.Edit(record);
        else
            recorded = m_session.TryEdit(record);
    });
    if (!recorded) return std::nullopt;
    return done;
}

void LibraryStore::MergeAppendedRows(std::size_t sortedCount) {
    // The list was sorted before the add: the new rows are merged in (the results list is
    // not touched by an add).
    m_panel.ChangeRows([&] {
        vlm::SortAppendedRows(m_library.rows, m_library.sortColumn, sortedCount,
                              m_library.sortDescending);
    });
}

void LibraryStore::SelectRows(const std::vector<int>& rows) {
    for (auto& row : m_library.rows)
        row.selected = false;
    for (int index : rows)
        if (index >= 0 && index < int(m_library.rows.size()))
            m_library.rows[std::size_t(index)].selected = true;
}

void LibraryStore::RecordRefreshed(const std::string& path, const vlm::DocumentRecord& record) {
    if (!m_session.ReadyToWrite()) return;
    int row = -1;
    m_session.Edit([&](vlm::IniFile& library) {
        if (vlm::RecordRefreshedDocument(m_library, library, record) ==
            vlm::RefreshOutcome::Refreshed)
            row = IndexOf(path);
    });
    m_panel.RowChanged(row);
    // The book's file was read again: what the library knows of it may differ.
    if (row >= 0) emit m_panel.RowsChanged();
}

// The index tree and the results --------------------------------------------------------

void LibraryStore::RebuildIndex() {
    if (m_library.libraryFile.empty()) {
        InOneGo dialogs(m_dialogs); // says there is nothing to index
        vlm::BuildCloudTree(m_library, dialogs);
        return;
    }
    m_index.Start(m_library);
}

void LibraryStore::FinishPendingIndex() {
    m_index.Finish();
}

bool LibraryStore::Search(const std::string& term, int type, bool ignoreCase, bool clearFirst,
                          bool wholeField) {
    InOneGo dialogs(m_dialogs);
    bool found = false;
    m_panel.ChangeResults([&] {
        found =
            vlm::SearchLibrary(m_library, term, type, ignoreCase, clearFirst, wholeField, dialogs);
    });
    return found;
}

void LibraryStore::ClearResults() {
    m_panel.ChangeResults([&] { m_library.results.clear(); });
}

} // namespace vlmapp
