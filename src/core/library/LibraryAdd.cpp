#include "core/library/LibraryAdd.h"

#include <array>
#include <memory>

#include "core/document/WordCounter.h"
#include "core/ini/IniFactory.h"
#include "core/platform/FileLock.h"
#include "core/library/LibraryItem.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

constexpr std::string_view kWrongTypeText = "Can only add .vlm and .stxt files to library!";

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

bool IsLibraryDocument(const std::string& path) {
    const std::string ext = LowerCase(ExtractFileExt(path));
    return ext == ".vlm" || ext == ".stxt";
}

// The working copy of a document, discarded when this goes out of scope (a ".stxt"
// document is its own working copy and is never removed).
class WorkingCopy {
public:
    WorkingCopy(const DocumentFiles& documents, std::string path)
        : m_documents(documents), m_path(std::move(path)) {}
    ~WorkingCopy() {
        m_ini.reset();
        if (!m_path.empty()) m_documents.DiscardWorkingCopy(m_path);
    }
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    Result<void> Open(FileLock documentLock) {
        m_documentLock = std::move(documentLock);
        auto ini = OpenIniFile(m_path, IfMissing::Fail);
        if (!ini) return std::unexpected(ini.error());
        m_ini = std::move(*ini);
        return {};
    }
    IniFile& Ini() { return *m_ini; }
    const std::string& Path() const { return m_path; }
    // Closes the store and writes the copy back into `document`; the copy is gone after.
    Result<void> CompressInto(const std::string& document) {
        m_ini.reset();
        auto written = m_documents.CompressDocumentTo(document, m_path);
        if (!written) return std::unexpected(written.error());
        return {};
    }

private:
    const DocumentFiles& m_documents;
    std::string m_path;
    FileLock m_documentLock; // released last: after the copy is written back or discarded
    std::unique_ptr<IniFile> m_ini;
};

Result<std::unique_ptr<WorkingCopy>> OpenWorkingCopy(const DocumentFiles& documents,
                                                     const std::string& path) {
    auto lock = LockFileForChange(path);
    if (!lock) return std::unexpected(lock.error());
    auto copyPath = documents.DecompressDocument(path);
    if (!copyPath) return std::unexpected(copyPath.error());
    auto copy = std::make_unique<WorkingCopy>(documents, *copyPath);
    if (auto opened = copy->Open(std::move(*lock)); !opened) return std::unexpected(opened.error());
    return copy;
}

// A failure of the library file itself, named as such: the caller reports it beside the
// document it was adding, which is not the file that failed.
std::unexpected<Error> LibraryFileError(const LibraryState& state, const Error& error) {
    return std::unexpected(Error{error.code, "the library " + ExtractFileName(state.libraryFile) +
                                                 " cannot be changed: " + error.message});
}

std::string TitleFromPath(const std::string& path) {
    return ChangeFileExt(ExtractFileName(path), "");
}

std::string FileTimeText(const std::string& path) {
    const auto written = FileLastWriteTime(path);
    return written ? FormatDateTime(*written) : std::string();
}

} // namespace

std::string OutcomeText(AddOutcome outcome) {
    switch (outcome) {
    case AddOutcome::Added: return "added";
    case AddOutcome::WrongType: return std::string(kWrongTypeText);
    case AddOutcome::AlreadyListed: return "already listed";
    case AddOutcome::Missing: return "missing";
    }
    return {};
}

std::string OutcomeText(RefreshOutcome outcome) {
    switch (outcome) {
    case RefreshOutcome::Refreshed: return "refreshed";
    case RefreshOutcome::WrongType: return std::string(kWrongTypeText);
    case RefreshOutcome::NotListed: return "not listed";
    case RefreshOutcome::Missing: return "missing";
    case RefreshOutcome::LibraryMissing: return "library file missing";
    }
    return {};
}

Result<AddOutcome> AddToLibrary(LibraryState& state, const std::string& path,
                                const DocumentFiles& documents, UserDialogs& dialogs) {
    if (!IsLibraryDocument(path)) {
        dialogs.ShowWarning("VLMReader", std::string(kWrongTypeText));
        return AddOutcome::WrongType;
    }
    if (LibraryIndexOf(state.rows, path, state.libraryFile, state.pathMode) != -1)
        return AddOutcome::AlreadyListed;
    if (!FileExists(path)) return AddOutcome::Missing;
    if (state.libraryFile.empty())
        return Fail(ErrorCode::BadArgument, "no library file is set");
    if (HasLineBreak(path))
        return Fail(ErrorCode::BadArgument,
                    "the path holds a line break, which the library file cannot store");

    auto copy = OpenWorkingCopy(documents, path);
    if (!copy) return std::unexpected(copy.error());
    const IniFile& document = (*copy)->Ini();
    std::vector<std::string> sections;
    document.ReadList("Sections", sections, "");

    auto opened = OpenIniFile(state.libraryFile);
    if (!opened) return LibraryFileError(state, opened.error());
    IniFile& library = **opened;
    std::vector<std::string> contents;
    library.ReadList(kContentsSection, contents, "");
    const std::string key = ItemKey(path, state.libraryFile, state.pathMode);
    // The file may list the key although no row stands for it (the file changed behind
    // the list's back); listing it twice would show the document twice at the next load.
    bool listed = false;
    for (const std::string& entry : contents) listed = listed || SameText(entry, key);
    if (!listed) contents.push_back(key);

    const std::string section = ItemSection(key);
    LibraryRow row;
    row.key = key;
    for (const auto& [name, column] : kCopiedProperties) {
        std::string fallback;
        if (name == item::kTitle) fallback = TitleFromPath(path);
        if (name == item::kAuthor || name == item::kRating) fallback = "Unknown";
        std::string value = document.ReadString("Properties", name, fallback);
        library.WriteString(section, name, value);
        row.Cell(column) = std::move(value);
    }
    row.Cell(colModified) = FileTimeText(path);
    library.WriteString(section, item::kModified, row.Cell(colModified));
    row.Cell(colSize) = std::to_string(FileSizeOf(path));
    library.WriteString(section, item::kSize, row.Cell(colSize));
    library.WriteString(section, item::kLastRead, "Unknown");
    row.Cell(colLastRead) = "Unknown";
    row.imageIndex = ImageIndexFor(path);
    library.WriteString(section, item::kDateAdded, NowText());
    library.WriteString(section, item::kAddedBy, CurrentUserName());
    library.WriteList(kContentsSection, contents);
    row.Cell(colChapters) = FormatThousands(static_cast<std::int64_t>(sections.size()));
    library.WriteInteger(section, item::kChapterCount, static_cast<std::int32_t>(sections.size()));

    dialogs.ShowStatus("Counting words!");
    dialogs.ProcessMessages();
    const std::string fileName = ExtractFileName(path);
    const std::int32_t words = CountDocumentWords(document, sections, [&](const std::string& name) {
        dialogs.ShowStatus(fileName + " - " + name + " - Reading");
        dialogs.ProcessMessages();
    });
    row.Cell(colWordCount) = FormatThousands(words);
    library.WriteString(section, item::kWordCount, row.Cell(colWordCount));
    row.Cell(colGuid) = document.ReadString("Header", "GUIID", "");
    library.WriteString(section, item::kGuid, row.Cell(colGuid));
    row.Cell(colSubject) = document.ReadString("Properties", "Subject", "");
    library.WriteString(section, item::kSubject, row.Cell(colSubject));

    if (auto saved = library.UpdateFile(); !saved) return LibraryFileError(state, saved.error());
    state.rows.push_back(std::move(row));
    return AddOutcome::Added;
}

Result<RefreshOutcome> RefreshLibraryItem(LibraryState& state, const std::string& path,
                                          const DocumentFiles& documents, UserDialogs& dialogs) {
    if (!IsLibraryDocument(path)) {
        dialogs.ShowWarning("Library", std::string(kWrongTypeText));
        return RefreshOutcome::WrongType;
    }
    if (!FileExists(path)) return RefreshOutcome::Missing;
    const int rowIndex = LibraryIndexOf(state.rows, path, state.libraryFile, state.pathMode);
    if (rowIndex == -1) return RefreshOutcome::NotListed;

    auto copy = OpenWorkingCopy(documents, path);
    if (!copy) return std::unexpected(copy.error());
    IniFile& document = (*copy)->Ini();
    std::vector<std::string> sections;
    document.ReadList("Sections", sections, "");

    const bool libraryThere = FileExists(state.libraryFile);
    if (libraryThere) {
        // Everything is gathered before the library store is touched, so that a failure
        // on the way leaves the library file exactly as it was.
        LibraryRow fresh = state.rows[static_cast<std::size_t>(rowIndex)];
        fresh.key = ItemKey(path, state.libraryFile, state.pathMode);
        for (const auto& [name, column] : kCopiedProperties) {
            std::string fallback;
            if (name == item::kTitle) fallback = TitleFromPath(path);
            if (name == item::kAuthor) fallback = "Unknown";
            fresh.Cell(column) = document.ReadString("Properties", name, fallback);
        }
        fresh.Cell(colModified) = FileTimeText(path);
        fresh.Cell(colSize) = std::to_string(FileSizeOf(path));
        fresh.Cell(colChapters) = std::to_string(sections.size());

        dialogs.ShowStatus("Counting words in...\n\r" + path);
        dialogs.ProcessMessages();
        const std::string fileName = ExtractFileName(path);
        std::int32_t words = 0;
        std::vector<std::string> lines;
        WordCounter counter;
        for (const std::string& name : sections) {
            lines.clear();
            document.ReadList("Section_" + name, lines, "");
            dialogs.ShowStatus(fileName + " - " + name + " - Reading");
            dialogs.ProcessMessages();
            words += counter.CountSection(lines);
            dialogs.ShowStatus(name + " - Read");
            dialogs.ProcessMessages();
        }
        fresh.Cell(colWordCount) = FormatThousands(words);

        if (document.ReadString("Header", "GUIID", "").find('}') == std::string::npos) {
            document.WriteString("Header", "GUIID", NewGuidText());
            if (auto saved = document.UpdateFile(); !saved) return std::unexpected(saved.error());
        }
        fresh.Cell(colGuid) = document.ReadString("Header", "GUIID", "");
        fresh.Cell(colSubject) = document.ReadString("Properties", "Subject", "");
        fresh.imageIndex = ImageIndexFor(path);

        auto opened = OpenIniFile(state.libraryFile);
        if (!opened) return LibraryFileError(state, opened.error());
        IniFile& library = **opened;
        const std::string section = ItemSection(fresh.key);
        for (const auto& [name, column] : kCopiedProperties)
            library.WriteString(section, name, fresh.Cell(column));
        library.WriteString(section, item::kModified, fresh.Cell(colModified));
        library.WriteString(section, item::kSize, fresh.Cell(colSize));
        library.WriteString(section, item::kChapterCount, fresh.Cell(colChapters));
        library.WriteString(section, item::kWordCount, fresh.Cell(colWordCount));
        library.WriteString(section, item::kGuid, fresh.Cell(colGuid));
        library.WriteString(section, item::kSubject, fresh.Cell(colSubject));
        library.WriteString(section, item::kDateModified, NowText());
        library.WriteString(section, item::kModifiedBy, CurrentUserName());
        if (auto saved = library.UpdateFile(); !saved) return LibraryFileError(state, saved.error());
        state.rows[static_cast<std::size_t>(rowIndex)] = std::move(fresh);
    }
    if (auto written = (*copy)->CompressInto(path); !written) return std::unexpected(written.error());
    return libraryThere ? RefreshOutcome::Refreshed : RefreshOutcome::LibraryMissing;
}

} // namespace vlm
