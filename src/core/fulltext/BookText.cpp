#include "core/fulltext/BookText.h"

#include <sys/stat.h>

#include <unordered_set>

#include "core/document/DocumentAccess.h"
#include "core/document/DocumentFiles.h"
#include "core/document/StripMarkup.h"
#include "core/ini/IniFile.h"
#include "core/platform/FileIo.h"
#include "core/text/TextFunctions.h"

namespace vlm {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    FileIdentity identity;
    identity.size = st.st_size;
    identity.modified = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    identity.device = static_cast<std::int64_t>(st.st_dev);
    identity.inode = static_cast<std::int64_t>(st.st_ino);
    return identity;
}

std::string ChapterPlainText(const IniFile& store, const std::string& name) {
    std::vector<std::string> lines;
    store.ReadList("Section_" + name, lines, "");
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    StripMarkup(text);
    return text;
}

Result<BookText> ReadBookText(const std::string& path) {
    if (!IsCompressedDocumentExt(path) && !IsPlainDocumentExt(path))
        return Fail(ErrorCode::BadArgument, "not a document the reader opens");
    if (auto present = CheckRegularFile(path); !present) return std::unexpected(present.error());
    auto store = ReadContentOf(path);
    if (!store) return std::unexpected(store.error());
    const IniFile& ini = **store;
    BookText book;
    book.title = ini.ReadString("Properties", "Title", "");
    book.guid = ini.ReadString("Header", "GUIID", "");
    std::vector<std::string> sections;
    ini.ReadList("Sections", sections, "");
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].empty() || !seen.insert(LowerCase(sections[i])).second) continue;
        BookChapter& chapter = book.chapters.emplace_back();
        chapter.index = static_cast<std::int32_t>(i);
        chapter.name = sections[i];
        chapter.text = ChapterPlainText(ini, sections[i]);
    }
    return book;
}

} // namespace vlm
