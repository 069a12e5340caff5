/*
 * Turns a book file into the plain text of its chapters, all of them or just those asked for. The
 * full read takes each section from a parsed store; the partial read scans raw text for section
 * headers, inflating a compressed book piece by piece until the wanted sections have ended. Each
 * section found is loaded into a small store of its own and goes through the same
 * ChapterPlainText, so both routes strip markup alike. SectionFinder keeps its place between
 * pieces, so it must be given the same text, grown only at its end.
 */
#include "core/fulltext/BookText.h"

#include <sys/stat.h>
#include <zlib.h>

#include <unordered_set>

#include "core/document/Container.h"
#include "core/document/DocumentAccess.h"
#include "core/document/DocumentFiles.h"
#include "core/document/StripMarkup.h"
#include "core/ini/IniFile.h"
#include "core/platform/FileIo.h"
#include "core/text/TextFunctions.h"

namespace vlm {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    // Any failure of stat gives nothing, a folder that may not be searched as much as a missing
    // file.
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
        // Names are compared without letter case and the first one wins. The index stays the place
        // in the full list: A, an empty name, a, B gives A at 0 and B at 3.
        if (sections[i].empty() || !seen.insert(LowerCase(sections[i])).second) continue;
        BookChapter& chapter = book.chapters.emplace_back();
        chapter.index = static_cast<std::int32_t>(i);
        chapter.name = sections[i];
        chapter.text = ChapterPlainText(ini, sections[i]);
    }
    return book;
}

namespace {

// Finds chapters' sections in a text that grows at its end: each header line
// "[Section_NAME]" (letter case aside, as the store reads section names) and the line
// that opens the next section after it.
class SectionFinder {
public:
    explicit SectionFinder(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            m_sections.push_back({"[Section_" + name + "]"});
    }

    // Looks at the complete lines of `text` not seen yet; true once every section's end
    // is known.
    bool Scan(std::string_view text) {
        for (;;) {
            if (m_open == 0 && m_found == m_sections.size()) return true;
            // An unfinished last line waits for the next call: m_next stays at its start, so a
            // header cut in two by the end of a piece is read whole later.
            const std::size_t end = text.find('\n', m_next);
            if (end == std::string_view::npos) return false;
            std::string_view line = text.substr(m_next, end - m_next);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::size_t start = m_next;
            m_next = end + 1;
            if (line.empty() || line.front() != '[') continue;
            // Open sections are closed before this line is tried as a header; the other way round
            // a section would end at its own start and come out empty.
            for (Place& section : m_sections) {
                if (section.begin != std::string::npos && section.end == std::string::npos) {
                    section.end = start;
                    --m_open;
                }
            }
            // There is no break after a match, since a name asked for twice has two places to
            // fill. A later header of the same name is passed over because begin is already set.
            for (Place& section : m_sections) {
                if (section.begin == std::string::npos && SameText(line, section.header)) {
                    section.begin = start;
                    ++m_found;
                    ++m_open;
                }
            }
        }
    }
    // Section `i` as found in `text` (up to its end, or the end of a finished text).
    std::string_view Section(std::string_view text, std::size_t i) const {
        const Place& section = m_sections[i];
        if (section.begin == std::string::npos) return {};
        // An end not met is npos, so min takes the text's size: begin 100 in 250 bytes gives 150
        // bytes.
        return text.substr(section.begin, std::min(section.end, text.size()) - section.begin);
    }

private:
    struct Place {
        std::string header;
        std::size_t begin = std::string::npos, end = std::string::npos;
    };
    std::vector<Place> m_sections;
    // An offset, not a pointer: the growing text may move in memory between calls.
    std::size_t m_next = 0;
    std::size_t m_found = 0; // sections whose header was met
    std::size_t m_open = 0;  // of those, sections whose end is not known yet
};

std::string SectionWords(std::string_view section, const std::string& name) {
    if (section.empty()) return {};
    IniFile store;
    store.LoadText(section);
    return ChapterPlainText(store, name);
}

} // namespace

Result<std::string> ReadChapterPlainText(const std::string& path, const std::string& name) {
    auto texts = ReadChaptersPlainText(path, {name});
    if (!texts) return std::unexpected(texts.error());
    return std::move(texts->front());
}

Result<std::vector<std::string>> ReadChaptersPlainText(const std::string& path,
                                                       const std::vector<std::string>& names) {
    if (!IsCompressedDocumentExt(path) && !IsPlainDocumentExt(path))
        return Fail(ErrorCode::BadArgument, "not a document the reader opens");
    if (auto present = CheckRegularFile(path); !present) return std::unexpected(present.error());
    auto bytes = ReadWholeFile(path);
    if (!bytes) return std::unexpected(bytes.error());
    SectionFinder finder(names);
    auto words = [&](std::string_view text) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < names.size(); ++i)
            texts.push_back(SectionWords(finder.Section(text, i), names[i]));
        return texts;
    };
    if (!IsCompressedDocumentExt(path)) {
        // The result is not needed: a book's last section has no header after it, and Section then
        // runs to the end of the text.
        finder.Scan(*bytes);
        return words(*bytes);
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return Fail(ErrorCode::Damaged, "cannot start decompressing");
    stream.next_in = reinterpret_cast<Bytef*>(bytes->data());
    stream.avail_in = static_cast<uInt>(bytes->size());
    std::string text;
    constexpr std::size_t kPiece = 64 * 1024;
    int status = Z_OK;
    bool found = false;
    while (!found && status == Z_OK) {
        // Checked before growing, so the text never exceeds the limit. Leaving here keeps status
        // at Z_OK, which the test after the loop turns into an error.
        if (text.size() + kPiece > kMaxInflatedBytes) break;
        const std::size_t had = text.size();
        text.resize(had + kPiece);
        stream.next_out = reinterpret_cast<Bytef*>(text.data() + had);
        stream.avail_out = static_cast<uInt>(kPiece);
        status = inflate(&stream, Z_NO_FLUSH);
        // Cut back to what inflate wrote: with 5536 bytes of the piece unused, 60000 are kept.
        // Otherwise zero bytes would stand in the middle of the text.
        text.resize(had + kPiece - stream.avail_out);
        found = finder.Scan(text);
    }
    inflateEnd(&stream);
    // Stopping early with everything found is a success, whatever follows in the file. Reaching
    // the stream's end without that is no error either: a wanted chapter is the last one or is
    // absent.
    if (!found && status != Z_STREAM_END)
        return Fail(ErrorCode::Damaged, "the document is damaged (its compressed text ends early)");
    if (!found) {
        text += '\n'; // the last line of a text without a final line break
        finder.Scan(text);
    }
    return words(text);
}

} // namespace vlm
