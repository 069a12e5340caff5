/*
 * Turns an ImportedBook into deflated INI text and puts it on disk with its pictures in a folder
 * beside it. DocumentText builds the text with section names from MakeSectionNames and an identity
 * from GuidFromIdentifier, and WriteImportedBook compresses it before touching the disk. From
 * there the order matters: pictures go into a temporary folder, an old folder is moved aside, the
 * new one takes its name, and the document is written last, so that each step can be undone until
 * then.
 */
#include "core/import/BookWriter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <unordered_set>

#include "core/document/Container.h"
#include "core/document/StripMarkup.h"
#include "core/import/BookMarkup.h"
#include "core/ini/IniFile.h"
#include "core/platform/FileIo.h"
#include "core/platform/Paths.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace fs = std::filesystem;

// Returns one name per chapter in the same order; DocumentText relies on this when it pairs
// names[i] with chapters[i].
std::vector<std::string> MakeSectionNames(const std::vector<ImportedChapter>& chapters) {
    std::vector<std::string> names;
    std::unordered_set<std::string> taken; // upper-cased
    names.reserve(chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        std::string clean;
        for (char c : chapters[i].name) {
            // Brackets would end or open the section header; '<' and '>' show in the
            // page's navigation row as they stand.
            if (c == '[' || c == ']' || c == '<' || c == '>' || c == '=') continue;
            clean += IsBlank(c) ? ' ' : c;
        }
        clean = CollapseSpaces(clean);
        // Cuts at a UTF-8 boundary. A byte of the form 10xxxxxx continues a character, so if byte
        // 200 is one, the cut moves back to that character's first byte and the whole character is
        // left out.
        if (clean.size() > 200) {
            std::size_t cut = 200;
            while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80)
                --cut;
            clean = Trim(clean.substr(0, cut));
        }
        if (clean.empty()) clean = "Chapter " + std::to_string(i + 1);
        std::string name = clean;
        // insert() fails while the upper-cased name is taken, and each further try numbers the
        // plain name again: "Notes", "notes", "NOTES" become "Notes", "notes (2)", "NOTES (3)".
        // The suffix is added after the cut, so a name can end up longer than 200 bytes.
        for (int n = 2; !taken.insert(UpperCase(name)).second; ++n)
            name = clean + " (" + std::to_string(n) + ")";
        names.push_back(std::move(name));
    }
    return names;
}

std::string GuidFromIdentifier(std::string_view identifier) {
    // Two 64-bit FNV-1a hashes with different offsets: stable across runs and builds.
    std::uint64_t a = 14695981039346656037ull, b = 0x6a09e667f3bcc909ull;
    for (unsigned char c : identifier) {
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 1099511628211ull;
        // Multiplying carries a change only towards the higher bits; this folds the high bits back
        // into the low ones and sets b's steps apart from a's.
        b ^= b >> 29;
    }
    char text[40];
    // Prints all 128 bits: a as 8+4+4 digits, b as 4+12. With braces and dashes that is 38
    // characters plus the terminator, within the 40 of the buffer.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFFF), unsigned(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

std::string PictureFolderName(const std::string& destPath) {
    return ChangeFileExt(ExtractFileName(destPath), "") + ".files";
}

std::string DocumentText(const ImportedBook& book, WrittenBook* counts) {
    IniFile ini;
    const std::string title = book.Property("Title");
    ini.WriteString("Header", "Title", title);
    ini.WriteString("Header", "CanSelect", "1");
    // Without an identifier, title and author stand in, so two such books that share both get the
    // same GUID.
    ini.WriteString("Header", "GUIID",
                    GuidFromIdentifier(book.identifier.empty()
                                           ? title + "\n" + book.Property("Author")
                                           : book.identifier));
    for (const auto& [key, value] : book.properties)
        ini.WriteString("Properties", key, CollapseSpaces(value));
    const std::vector<std::string> names = MakeSectionNames(book.chapters);
    ini.WriteList("Sections", names);
    std::int64_t words = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ini.WriteList("Section_" + names[i], book.chapters[i].lines);
        if (counts) words += CountSectionWords(book.chapters[i].lines);
    }
    if (counts) {
        counts->chapters = static_cast<int>(names.size());
        counts->words = words;
        counts->pictures = static_cast<int>(book.pictures.size());
    }
    return ini.ToText();
}

namespace {
// The name stays in the same directory, so the later rename does not cross file systems.
std::string TemporarySibling(const std::string& path) {
    std::random_device random;
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
}

Result<void> WritePictures(const ImportedBook& book, const std::string& folder) {
    std::error_code error;
    // create_directory also returns false for a folder that exists, so pictures are not mixed into
    // one. A folder left half filled is removed by the caller's undo.
    if (!fs::create_directory(folder, error))
        return Fail(ErrorCode::WriteFailed, folder + ": " + error.message());
    for (const ImportedPicture& picture : book.pictures) {
        auto written = WriteFileAtomically(folder + "/" + picture.fileName, picture.bytes,
                                           Durability::Scratch);
        if (!written) return written;
    }
    return {};
}
} // namespace

Result<WrittenBook> WriteImportedBook(const ImportedBook& book, const std::string& destPath,
                                      bool replace) {
    std::error_code error;
    const std::string folder =
        (fs::path(destPath).parent_path() / PictureFolderName(destPath)).string();
    // symlink_status does not follow links, so even a link that leads nowhere counts as existing.
    if (!replace && fs::exists(fs::symlink_status(destPath, error)))
        return Fail(ErrorCode::BadArgument, destPath + " exists (--replace overwrites it)");
    if (!replace && !book.pictures.empty() && fs::exists(fs::symlink_status(folder, error)))
        return Fail(ErrorCode::BadArgument, folder + " exists (--replace overwrites it)");

    WrittenBook counts;
    std::string compressed;
    {
        // Level 6: twice as fast as 9 for about 1% more bytes, and the deflate is most of
        // an import's time; the reader's own saves write the book at 9 once it changes.
        constexpr int kImportLevel = 6;
        // Nothing is on disk yet, so a failure here returns without undo.
        auto packed = DeflateDocument(DocumentText(book, &counts), kImportLevel);
        if (!packed) return std::unexpected(packed.error());
        compressed = std::move(*packed);
    }

    // The pictures under a temporary name first; the old folder is moved aside, not
    // removed, until the document is in place.
    std::string newFolder, oldFolder;
    auto undo = [&] {
        // The new folder must go first: once it bears the final name, the old one could not be
        // renamed back over it.
        if (!newFolder.empty()) fs::remove_all(newFolder, error);
        if (!oldFolder.empty()) fs::rename(oldFolder, folder, error);
    };
    if (!book.pictures.empty()) {
        newFolder = TemporarySibling(folder);
        if (auto written = WritePictures(book, newFolder); !written) {
            undo();
            return std::unexpected(written.error());
        }
    }
    // This also runs when the new book has no pictures, so the replaced book's folder does not
    // stay behind.
    if (replace && fs::is_directory(fs::symlink_status(folder, error))) {
        oldFolder = TemporarySibling(folder);
        fs::rename(folder, oldFolder, error);
        if (error) {
            oldFolder.clear();
            undo();
            return Fail(ErrorCode::WriteFailed, folder + ": " + error.message());
        }
    }
    if (!newFolder.empty()) {
        fs::rename(newFolder, folder, error);
        if (error) {
            undo();
            return Fail(ErrorCode::WriteFailed, folder + ": " + error.message());
        }
        newFolder = folder; // from here undoing removes it under its own name
    }
    if (auto written = WriteFileAtomically(destPath, compressed); !written) {
        undo();
        return std::unexpected(written.error());
    }
    if (!oldFolder.empty()) fs::remove_all(oldFolder, error);
    return counts;
}

} // namespace vlm
