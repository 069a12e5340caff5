/*
 * Turns a document into a library record and stores it twice, as a row in the list and as a
 * section in the library file. The work has two halves: ReadDocumentRecord does the slow reading
 * and word counting without touching the library, then RecordAddedDocuments or
 * RecordRefreshedDocument changes the rows and the open library together, leaving the save to the
 * caller. AddToLibrary and RefreshLibraryItem run both halves for one document, save, and restore
 * the rows if the save fails. AddLookups carries the known keys between batches, so a long run of
 * adds need not search the whole list for each document.
 */
#include "core/library/LibraryAdd.h"

#include <array>

#include "core/document/DocumentAccess.h"
#include "core/document/WordCounter.h"
#include "core/ini/IniFactory.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibraryRows.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

// The properties copied into a record, in record order, with the cell each one fills.
constexpr std::array<std::pair<std::string_view, LibraryColumn>, 7> kCopiedProperties = {{
    {item::kTitle, colTitle},
    {item::kAuthor, colAuthor},
    {item::kCategory, colCategory},
    {item::kSummary, colSummary},
    {item::kGenre, colGenre},
    {item::kRating, colRating},
    {item::kTags, colTags},
}};

// A failure of the library file itself, named as such: the caller reports it beside the
// document it was adding, which is not the file that failed.
std::unexpected<Error> LibraryFileError(const LibraryState& state, const Error& error) {
    // The code is passed on unchanged, so a caller can still tell the kinds of failure apart; only
    // the message gains the library's name.
    return std::unexpected(Error{error.code, "the library " + ExtractFileName(state.libraryFile) +
                                                 " cannot be changed: " + error.message});
}

std::string TitleFromPath(const std::string& path) {
    return ChangeFileExt(ExtractFileName(path), "");
}

// Gives an empty text when the time cannot be read, so the record is still made, with a blank
// date.
std::string FileTimeText(const std::string& path) {
    const auto written = FileLastWriteTime(path);
    return written ? FormatDateTime(*written) : std::string();
}

void WriteCopiedProperties(IniFile& library, const std::string& section, const LibraryRow& row) {
    for (const auto& [name, column] : kCopiedProperties)
        library.WriteString(section, name, row.Cell(column));
}

} // namespace

// The extension is lowered first, so Book.VLM passes as well as Book.vlm.
bool IsLibraryDocument(const std::string& path) {
    const std::string ext = LowerCase(ExtractFileExt(path));
    return ext == ".vlm" || ext == ".stxt";
}

std::string OutcomeText(AddOutcome outcome) {
    switch (outcome) {
    case AddOutcome::Added:
        return "added";
    case AddOutcome::WrongType:
        return std::string(kWrongTypeText);
    case AddOutcome::AlreadyListed:
        return "already listed";
    case AddOutcome::Missing:
        return "missing";
    }
    return {};
}

std::string OutcomeText(RefreshOutcome outcome) {
    switch (outcome) {
    case RefreshOutcome::Refreshed:
        return "refreshed";
    case RefreshOutcome::WrongType:
        return std::string(kWrongTypeText);
    case RefreshOutcome::NotListed:
        return "not listed";
    case RefreshOutcome::Missing:
        return "missing";
    case RefreshOutcome::LibraryMissing:
        return "library file missing";
    }
    return {};
}

namespace {
// Everything the library keeps of `document`, whose file is at `path`.
Result<DocumentRecord> GatherRecord(const IniFile& document, const std::string& path,
                                    const std::function<bool(const std::string&)>& afterSection) {
    std::vector<std::string> sections;
    document.ReadList("Sections", sections, "");
    DocumentRecord record;
    record.path = path;
    for (std::size_t i = 0; i < kCopiedProperties.size(); ++i) {
        const std::string_view name = kCopiedProperties[i].first;
        // Used when the document has no such property. A missing title becomes the file name
        // without its extension, so Novels/Book.vlm is titled Book; category, summary, genre and
        // tags stay empty.
        std::string fallback;
        if (name == item::kTitle) fallback = TitleFromPath(path);
        if (name == item::kAuthor || name == item::kRating) fallback = "Unknown";
        record.properties[i] = document.ReadString("Properties", name, fallback);
    }
    // Read a second time without the default, because a refresh must tell a missing rating from
    // the text an add fills in.
    record.ratingOrEmpty = document.ReadString("Properties", item::kRating, "");
    // The file as it was found, before a refresh may rewrite it.
    record.modified = FileTimeText(path);
    record.size = std::to_string(FileSizeOf(path));
    record.chapters = static_cast<std::int32_t>(sections.size());
    // Set from inside the callback, because a count that was cut short looks like any other
    // number. Without the flag a partial word count would be recorded as the document's own. An
    // empty afterSection never stops the count.
    bool stopped = false;
    record.words += CountDocumentWords(document, sections, [&](const std::string& name) {
        stopped = afterSection && !afterSection(name);
        return !stopped;
    });
    if (stopped) return Fail(ErrorCode::Cancelled, "stopped");
    record.guid = document.ReadString("Header", "GUIID", "");
    record.subject = document.ReadString("Properties", "Subject", "");
    return record;
}
} // namespace

Result<DocumentRecord>
ReadDocumentRecord(const std::string& path, RecordPurpose purpose, const DocumentFiles& documents,
                   const std::function<bool(const std::string&)>& afterSection) {
    // An add leaves the document file as it is, so a document without an identifier is recorded
    // without one; a refresh gives it one and writes the document back.
    if (purpose == RecordPurpose::Add) {
        // Only read: inflated in memory, no working copy on disk.
        Result<DocumentRecord> record =
            Fail(ErrorCode::ReadFailed, "the document could not be read");
        // The record starts as a failure and is replaced inside the callback. An error from the
        // store itself is returned first, and one from gathering, such as a stop, comes back in
        // the record.
        auto read = ReadDocumentStore(documents, path, [&](const IniFile& document) {
            record = GatherRecord(document, path, afterSection);
        });
        if (!read) return std::unexpected(read.error());
        return record;
    }
    auto editor = WorkingCopyEditor::Open(documents, path);
    if (!editor) return std::unexpected(editor.error());
    IniFile& document = (*editor)->Ini();
    auto record = GatherRecord(document, path, afterSection);
    // Leaves before the write-back, so a stopped count does not rewrite the document.
    if (!record) return record;
    // A closing brace is the test for a usable identifier; an empty or cut-off one is replaced.
    // The new text goes into both the record and the document, so the two agree once the document
    // is written back.
    if (record->guid.find('}') == std::string::npos) {
        record->guid = NewGuidText();
        document.WriteString("Header", "GUIID", record->guid);
    }
    // Done even when the identifier was kept. The record is returned only if this succeeds, so the
    // library never receives an identifier that the document failed to store.
    if (auto written = (*editor)->WriteBack(); !written) return std::unexpected(written.error());
    return record;
}

// Needs only the rows, not the open library, so it can be run ahead of PrepareAddLookups, which
// then skips this part.
void PrepareRowLookups(const LibraryState& state, AddLookups& lookups) {
    lookups.rowKeys.Clear();
    lookups.rowKeys.Reserve(state.rows.size());
    for (const LibraryRow& row : state.rows)
        lookups.rowKeys.Insert(row.Key());
    lookups.rowsReady = true;
}

// The row keys are built only if they are not ready, but the contents keys are rebuilt on each
// call, since the file is what may have changed. Row keys prepared earlier must therefore still
// match the rows.
void PrepareAddLookups(const LibraryState& state, const IniFile& library, AddLookups& lookups) {
    if (!lookups.rowsReady) PrepareRowLookups(state, lookups);
    lookups.contentsKeys.Clear();
    // The file may list a key although no row stands for it (the file changed behind
    // the list's back); listing it twice would show the document twice at the next load.
    std::vector<std::string_view> contents;
    library.ReadListViews(kContentsSection, contents, "");
    lookups.contentsKeys.Reserve(contents.size());
    for (const std::string_view entry : contents)
        lookups.contentsKeys.Insert(entry);
    // Counted from the entries read; the next append takes the number after this one.
    lookups.contentsCount = static_cast<std::int32_t>(contents.size());
    lookups.ready = true;
}

std::vector<AddOutcome> RecordAddedDocuments(LibraryState& state, IniFile& library,
                                             const std::vector<DocumentRecord>& records,
                                             AddLookups* lookups) {
    std::vector<AddOutcome> outcomes;
    if (records.empty()) return outcomes;
    // With lookups from the caller, what this batch learns is kept for the next one; otherwise it
    // lives in the local object and ends with the call.
    AddLookups local;
    AddLookups& known = lookups ? *lookups : local;
    if (!lookups && records.size() == 1) {
        // One document (the automatic add): a look along the rows and the list costs a
        // fraction of building the lookups of a large library.
        const std::string key = ItemKey(records[0].path, state.libraryFile, state.pathMode);
        std::size_t entries = 0;
        bool inContents = false;
        library.VisitSectionValues(kContentsSection, [&](std::string_view line) {
            const std::size_t eq = line.find('=');
            // The Count line is not an entry, and a line without an equals sign lists nothing, so
            // neither may add to the number compared with Count below.
            if (eq == std::string_view::npos || SameText(line.substr(0, eq), "Count")) return;
            ++entries;
            inContents = inContents || SameText(line.substr(eq + 1), key);
        });
        const std::int32_t count = library.ReadInteger(kContentsSection, "Count", 0);
        // The short way is taken only when the stated count agrees with the entries found. With
        // Count=3 and two entry lines the lookups stay unready and are built in full below, since
        // appending by that count could misnumber the list.
        if (count >= 0 && static_cast<std::size_t>(count) == entries) {
            // Marked ready although the sets hold at most this one key. That is enough because the
            // batch has a single record and no other key will be asked for.
            known.ready = true;
            known.contentsCount = count;
            if (inContents) known.contentsKeys.Insert(key);
            for (const LibraryRow& row : state.rows)
                if (SameText(row.Key(), key)) known.rowKeys.Insert(key);
        }
    }
    // Another program's change taken in meanwhile may have grown the list: then it is
    // looked at again, so no entry of theirs is written over.
    if (!known.ready || library.ReadInteger(kContentsSection, "Count", 0) != known.contentsCount)
        PrepareAddLookups(state, library, known);
    // The list grows by an eighth at a time rather than doubling: one document added to
    // 50,000 rows would otherwise set aside room for 100,000.
    if (state.rows.capacity() < state.rows.size() + records.size())
        state.rows.reserve(state.rows.size() + std::max(records.size(), state.rows.size() / 8));
    // Once for the batch: the user's name is a look-up in the system's user database.
    const std::string now = NowText();
    const std::string user = CurrentUserName();
    for (const DocumentRecord& record : records) {
        const std::string key = ItemKey(record.path, state.libraryFile, state.pathMode);
        // Inserting is also the test, so a document that occurs twice in one batch is caught too:
        // Novels\Book.vlm followed by novels\book.vlm gives Added, then AlreadyListed.
        if (!known.rowKeys.Insert(key)) {
            outcomes.push_back(AddOutcome::AlreadyListed);
            continue;
        }
        // Listed in the file with the record an add writes, by another program since our
        // rows were read: theirs stands as it is (its dates and reading state are not
        // reset). A record with only a reading position in it is completed as before.
        if (known.contentsKeys.Contains(key) &&
            !library.ReadString(ItemSection(key), item::kDateAdded, "").empty()) {
            outcomes.push_back(AddOutcome::AlreadyListed);
            continue;
        }
        const std::string section = ItemSection(key);
        // These are views, not copies. The key, the formatted numbers and the record they point
        // into must outlive SetCells, which is why the numbers are held in named strings rather
        // than passed as temporaries.
        std::array<std::string_view, kColumnCount> cells{};
        cells[colFilename] = key;
        for (std::size_t i = 0; i < kCopiedProperties.size(); ++i)
            cells[kCopiedProperties[i].second] = record.properties[i];
        const std::string chapters = FormatThousands(record.chapters);
        const std::string words = FormatThousands(record.words);
        cells[colModified] = record.modified;
        cells[colSize] = record.size;
        cells[colLastRead] = "Unknown";
        cells[colChapters] = chapters;
        cells[colWordCount] = words;
        cells[colGuid] = record.guid;
        cells[colSubject] = record.subject;
        LibraryRow row;
        row.SetCells(cells);
        row.imageIndex = ImageIndexFor(record.path);

        WriteCopiedProperties(library, section, row);
        library.WriteString(section, item::kModified, record.modified);
        library.WriteString(section, item::kSize, record.size);
        library.WriteString(section, item::kLastRead, "Unknown");
        library.WriteString(section, item::kDateAdded, now);
        library.WriteString(section, item::kAddedBy, user);
        // False when the file lists the key already but its record has no date added: the section
        // is completed and no second entry is made. Otherwise the count is raised before it is
        // used, so a list of 12 gets its new entry as number 13.
        if (known.contentsKeys.Insert(key)) {
            // Appended as the list's next entry: the same list WriteList would write.
            ++known.contentsCount;
            library.AppendToList(kContentsSection, known.contentsCount, key);
        }
        library.WriteInteger(section, item::kChapterCount, record.chapters);
        library.WriteString(section, item::kWordCount, words);
        library.WriteString(section, item::kGuid, record.guid);
        library.WriteString(section, item::kSubject, record.subject);
        // The row joins the list only after its record is written to the open library. Each record
        // adds exactly one outcome, in the order of the input.
        state.rows.push_back(std::move(row));
        outcomes.push_back(AddOutcome::Added);
    }
    return outcomes;
}

// Replaces what comes from the document and keeps the rest. The last-read value and the date added
// are not written here, so a refresh does not lose the reading history.
RefreshOutcome RecordRefreshedDocument(LibraryState& state, IniFile& library,
                                       const DocumentRecord& record) {
    const int rowIndex = LibraryIndexOf(state.rows, record.path, state.libraryFile, state.pathMode);
    if (rowIndex == -1) return RefreshOutcome::NotListed;
    LibraryRow& old = state.rows[static_cast<std::size_t>(rowIndex)];
    // Filled from the old row first, so columns that the document does not supply, such as the
    // last-read one, carry over.
    std::array<std::string_view, kColumnCount> cells;
    for (int column = 0; column < kColumnCount; ++column)
        cells[std::size_t(column)] = old.Cell(column);
    const std::string key = ItemKey(record.path, state.libraryFile, state.pathMode);
    const std::string chapters = std::to_string(record.chapters); // plain, unlike the add
    const std::string words = FormatThousands(record.words);
    cells[colFilename] = key;
    for (std::size_t i = 0; i < kCopiedProperties.size(); ++i)
        cells[kCopiedProperties[i].second] = record.properties[i];
    cells[colRating] = record.ratingOrEmpty; // a refresh gives no default rating
    cells[colModified] = record.modified;
    cells[colSize] = record.size;
    cells[colChapters] = chapters;
    cells[colWordCount] = words;
    cells[colGuid] = record.guid;
    cells[colSubject] = record.subject;
    // Built in a copy because the cells still hold views into the old row; changing that row in
    // place could alter the text while it is being read. The old row stays whole until the move at
    // the end.
    LibraryRow fresh = old;
    fresh.SetCells(cells);
    fresh.imageIndex = ImageIndexFor(record.path);

    const std::string section = ItemSection(fresh.Key());
    WriteCopiedProperties(library, section, fresh);
    library.WriteString(section, item::kModified, fresh.Cell(colModified));
    library.WriteString(section, item::kSize, fresh.Cell(colSize));
    library.WriteString(section, item::kChapterCount, fresh.Cell(colChapters));
    library.WriteString(section, item::kWordCount, fresh.Cell(colWordCount));
    library.WriteString(section, item::kGuid, fresh.Cell(colGuid));
    library.WriteString(section, item::kSubject, fresh.Cell(colSubject));
    library.WriteString(section, item::kDateModified, NowText());
    library.WriteString(section, item::kModifiedBy, CurrentUserName());
    state.rows[static_cast<std::size_t>(rowIndex)] = std::move(fresh);
    return RefreshOutcome::Refreshed;
}

// The checks that need no reading come first, and the library is opened only after the document
// has been read, so an unreadable document leaves the library untouched. A wrong type is both
// warned about and returned; a listed or missing document is only returned.
Result<AddOutcome> AddToLibrary(LibraryState& state, const std::string& path,
                                const DocumentFiles& documents, UserDialogs& dialogs) {
    if (!IsLibraryDocument(path)) {
        dialogs.ShowWarning("VLMReader", std::string(kWrongTypeText));
        return AddOutcome::WrongType;
    }
    if (LibraryIndexOf(state.rows, path, state.libraryFile, state.pathMode) != -1)
        return AddOutcome::AlreadyListed;
    if (!FileExists(path)) return AddOutcome::Missing;
    if (state.libraryFile.empty()) return Fail(ErrorCode::BadArgument, "no library file is set");
    // The library file holds one entry to a line, so a break inside a key would split it in two.
    if (HasLineBreak(path))
        return Fail(ErrorCode::BadArgument,
                    "the path holds a line break, which the library file cannot store");

    dialogs.ShowStatus("Counting words!");
    const std::string fileName = ExtractFileName(path);
    auto record =
        ReadDocumentRecord(path, RecordPurpose::Add, documents, [&](const std::string& name) {
            dialogs.ShowStatus(fileName + " - " + name + " - Reading");
            return true;
        });
    if (!record) return std::unexpected(record.error());
    auto opened = OpenOwnFile(state.libraryFile, kLibraryKind);
    if (!opened) return LibraryFileError(state, opened.error());
    IniFile& library = **opened;
    // Taken before the record is made, since that appends to the rows; a failed save puts this
    // copy back.
    std::vector<LibraryRow> before = state.rows;
    // One record in gives one outcome out, so front() has a value to return.
    const AddOutcome outcome = RecordAddedDocuments(state, library, {*record}).front();
    if (auto saved = library.UpdateFile(); !saved) {
        state.rows = std::move(before); // the row stands only for what the file holds
        return LibraryFileError(state, saved.error());
    }
    return outcome;
}

// A document that is not listed is turned away before it is opened, so it is not rewritten. For a
// listed one the document is written back before the library is opened, so a library that cannot
// be saved leaves the document already refreshed.
Result<RefreshOutcome> RefreshLibraryItem(LibraryState& state, const std::string& path,
                                          const DocumentFiles& documents, UserDialogs& dialogs) {
    if (!IsLibraryDocument(path)) {
        dialogs.ShowWarning("Library", std::string(kWrongTypeText));
        return RefreshOutcome::WrongType;
    }
    if (!FileExists(path)) return RefreshOutcome::Missing;
    if (LibraryIndexOf(state.rows, path, state.libraryFile, state.pathMode) == -1)
        return RefreshOutcome::NotListed;

    if (!FileExists(state.libraryFile)) {
        // Nothing to record into; the document is still rewritten from its working copy.
        auto editor = WorkingCopyEditor::Open(documents, path);
        if (!editor) return std::unexpected(editor.error());
        if (auto written = (*editor)->WriteBack(); !written)
            return std::unexpected(written.error());
        return RefreshOutcome::LibraryMissing;
    }
    dialogs.ShowStatus("Counting words in...\n\r" + path);
    const std::string fileName = ExtractFileName(path);
    auto record =
        ReadDocumentRecord(path, RecordPurpose::Refresh, documents, [&](const std::string& name) {
            dialogs.ShowStatus(fileName + " - " + name + " - Reading");
            dialogs.ShowStatus(name + " - Read");
            return true;
        });
    if (!record) return std::unexpected(record.error());
    auto opened = OpenOwnFile(state.libraryFile, kLibraryKind);
    if (!opened) return LibraryFileError(state, opened.error());
    IniFile& library = **opened;
    // One row is enough to undo a refresh, which replaces a single row and adds none. The index is
    // used unchecked because the look-up above has already found the path in the list.
    const LibraryRow before = state.rows[static_cast<std::size_t>(
        LibraryIndexOf(state.rows, path, state.libraryFile, state.pathMode))];
    const RefreshOutcome outcome = RecordRefreshedDocument(state, library, *record);
    if (auto saved = library.UpdateFile(); !saved) {
        // Looked up by path again, as the refreshed row still stands for the same document, and
        // then overwritten with the values the file on disk still holds.
        const int row = LibraryIndexOf(state.rows, path, state.libraryFile, state.pathMode);
        if (row >= 0) state.rows[static_cast<std::size_t>(row)] = before;
        return LibraryFileError(state, saved.error());
    }
    return outcome;
}

} // namespace vlm
