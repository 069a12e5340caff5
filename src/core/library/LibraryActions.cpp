/*
 * Keeps the rows in memory and the library file's records in step when documents are dropped,
 * moved or copied in. Functions given an open IniFile change both it and the rows but leave saving
 * to the caller; the missing-entries check opens and saves the file itself and puts the rows back
 * if the save fails. A document's record has two parts, an entry in the contents list and a
 * section named after its key. Both are found through the row's key, so the file is edited before
 * the row changes.
 */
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
    dialogs.ShowWarning("VLMReader",
                        "Cannot operate on that file! \"" + state.libraryFile + "\" It's Missing!");
}

// Removes the rows at the given positions (ascending) from the file and then from the
// list; returns their keys in list order.
Result<std::vector<std::string>> RemoveRowsFromFile(LibraryState& state,
                                                    const std::vector<std::size_t>& doomed) {
    if (doomed.empty()) return std::vector<std::string>{};
    auto opened = OpenOwnFile(state.libraryFile, kLibraryKind);
    if (!opened) return std::unexpected(opened.error());
    IniFile& library = **opened;
    // RemoveRows edits the list as well as the file in memory, so the rows are copied first;
    // without the copy a failed save would leave rows missing that the file on disk still lists.
    const std::vector<LibraryRow> before = state.rows;
    auto removed = RemoveRows(state, library, doomed);
    if (auto saved = library.UpdateFile(); !saved) {
        state.rows = before; // the rows stand only for what the file holds
        return std::unexpected(saved.error());
    }
    return removed;
}

// Runs after the removal whether or not it succeeded. The sort reorders the rows, so it has to
// come after the last use of positions gathered from the unsorted list.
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
    // Set after the content is written, because writing gives the copy a time of its own.
    if (!error) std::filesystem::last_write_time(target, stamp, error);
    if (error)
        return Fail(ErrorCode::WriteFailed, "cannot keep the file's time: " + error.message());
    return target;
}

Result<std::vector<std::string>> CheckMissingEntries(LibraryState& state, UserDialogs& dialogs) {
    if (!FileExists(state.libraryFile)) {
        ShowMissingLibrary(state, dialogs);
        return std::vector<std::string>{};
    }
    if (!dialogs.AskQuestion("Are you sure?")) return std::vector<std::string>{};
    // The last row index, so 300 rows give 299 and reports at rows 0, 128 and 256; an empty list
    // gives -1 and the loop reports nothing.
    const int maximum = static_cast<int>(state.rows.size()) - 1;
    dialogs.SetProgress(0, maximum, true);
    std::vector<std::size_t> doomed;
    const KeyResolver resolver(state.libraryFile, state.pathMode);
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const std::string path = resolver.Expand(state.rows[i].Key());
        if (!FileExists(path)) {
            // A pipe, socket, device or folder under the document's name is not missing:
            // it is named for what it is and its row stays for the user to decide.
            if (const std::string kind = SpecialFileKind(path); !kind.empty())
                dialogs.ShowWarning("VLMReader", std::string(state.rows[i].Key()) + ": this is a " +
                                                     kind + ", not a file");
            else
                doomed.push_back(i);
        }
        if (i % 128 == 0) {
            dialogs.SetProgress(static_cast<int>(i), maximum, true);
        }
    }
    auto removed = RemoveRowsFromFile(state, doomed);
    FinishBatch(state, dialogs);
    return removed;
}

Result<void> RelocateRow(LibraryState& state, IniFile& library, std::size_t position,
                         const std::string& newPath) {
    // Looked up before anything is written, so a refusal leaves file and list unchanged. Finding
    // the row itself is allowed: the new path may be the one it already stands for.
    const int listed = LibraryIndexOf(state.rows, newPath, state.libraryFile, state.pathMode);
    if (listed >= 0 && std::size_t(listed) != position)
        return Fail(ErrorCode::BadArgument,
                    "\"" + newPath + "\" is listed in the library already.");
    LibraryRow& row = state.rows[position];
    const std::string oldKey(row.Key());
    const std::string newKey = ItemKey(newPath, state.libraryFile, state.pathMode);
    std::vector<std::string> contents;
    library.ReadList(kContentsSection, contents, "");
    for (std::string& entry : contents)
        if (UpperCase(entry) == UpperCase(oldKey)) {
            entry = newKey;
            break;
        }
    library.WriteList(kContentsSection, contents);
    // The old section is read and erased before the new one is written. If both keys name the same
    // section, the other order would erase the values just stored.
    std::vector<std::string> lines;
    library.ReadSectionValues(ItemSection(oldKey), lines);
    library.EraseSection(ItemSection(oldKey));
    for (const std::string& line : lines) {
        // Split at the first equals sign, so a value may hold more of them: Title=A=B gives the
        // name Title and the value A=B.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        library.WriteString(ItemSection(newKey), std::string_view(line).substr(0, equals),
                            std::string_view(line).substr(equals + 1));
    }
    row.SetCell(colFilename, newKey);
    row.imageIndex = ImageIndexFor(newPath);
    return {};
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
            // Forgotten once matched, so a second entry with the same key stays in the list.
            doomedKeys.erase(found);
            continue;
        }
        kept.push_back(std::move(entry));
    }
    library.WriteList(kContentsSection, kept);
    // Flags first, then one pass that shifts the survivors forward. With five rows and positions 1
    // and 3, row 2 moves to place 1, row 4 to place 2, and the list is cut to three.
    std::vector<bool> gone(state.rows.size(), false);
    for (std::size_t index : positions)
        gone[index] = true;
    std::size_t out = 0;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        if (gone[i]) continue;
        if (out != i) state.rows[out] = std::move(state.rows[i]);
        ++out;
    }
    state.rows.resize(out);
    return removed;
}

void ChangeChecks(LibraryState& state, CheckChange change) {
    if (state.libraryFile.empty()) return;
    for (LibraryRow& row : state.rows) {
        switch (change) {
        case CheckChange::CheckAll:
            row.checked = true;
            break;
        case CheckChange::UncheckAll:
            row.checked = false;
            break;
        case CheckChange::Invert:
            row.checked = !row.checked;
            break;
        }
    }
}

} // namespace vlm
