/*
 * Reads the source before a name is chosen, since the name comes from the title inside it; until
 * then the pictures go by a provisional folder name. For each name tried, the references in the
 * text are moved to that name's picture folder, so that the two agree when the document is
 * written. A name is free while neither the document nor its picture folder exists, which is
 * looked at before the write and again after a failed one.
 */
#include "app/import/BookImport.h"

#include <filesystem>

#include "core/import/Importer.h"
#include "core/platform/Paths.h"

namespace vlmapp {

namespace fs = std::filesystem;

namespace {
// The picture folder the book is read with, before its own name is known. Plain ASCII,
// so that its references in the text are the name itself.
constexpr const char* kProvisionalPictures = "vlm-import-pictures.files";
// Room for " (9999).files" and more under the 255 bytes a file name may have.
constexpr std::size_t kMaxNameBytes = 120;

// The links themselves are looked at, not their targets, so a link that leads nowhere still takes
// the name.
bool NameTaken(const std::string& document) {
    std::error_code error;
    const fs::path path(document);
    const fs::path pictures = path.parent_path() / vlm::PictureFolderName(document);
    return fs::exists(fs::symlink_status(path, error)) ||
           fs::exists(fs::symlink_status(pictures, error));
}

std::string SourceTitle(const std::string& source) {
    std::string name = vlm::ExtractFileName(source);
    if (vlm::FormatByName(name) == vlm::BookFormat::Fb2Zip && name.size() > 4)
        name.resize(name.size() - 4); // "book.fb2.zip": "book", not "book.fb2"
    return vlm::ChangeFileExt(name, "");
}
} // namespace

std::string BookFileName(std::string_view title) {
    std::string name;
    // Goes byte by byte; the bytes of characters beyond ASCII match no case and pass unchanged.
    // The title Dune: "Part 1/2"? becomes Dune - 'Part 1-2'.
    for (char c : title) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            name += ' ';
            continue;
        }
        switch (c) {
        case '/':
        case '\\':
        case '|':
            name += '-';
            break;
        case ':':
            name += " -";
            break;
        case '"':
            name += '\'';
            break;
        case '*':
        case '?':
        case '<':
        case '>':
            break;
        default:
            name += c;
        }
    }
    // Blanks run together; a leading dot would hide the file, a trailing one or blank
    // is dropped by other systems.
    std::string collapsed;
    for (char c : name) {
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed += c;
    }
    std::size_t start = collapsed.find_first_not_of(". ");
    if (start == std::string::npos) return {};
    collapsed.erase(0, start);
    if (collapsed.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        // Steps back from a continuation byte to the start of its character: a two-byte character
        // at bytes 119 and 120 is dropped whole and 119 bytes stay.
        while (cut > 0 && (static_cast<unsigned char>(collapsed[cut]) & 0xC0) == 0x80)
            --cut;
        collapsed.resize(cut);
    }
    // Done after the cut, which may itself leave a blank or a dot at the end.
    while (!collapsed.empty() && (collapsed.back() == ' ' || collapsed.back() == '.'))
        collapsed.pop_back();
    return collapsed;
}

vlm::Result<ImportedDocument> ImportIntoFolder(const std::string& source, const std::string& folder,
                                               const vlm::KeepGoing& keepGoing) {
    if (folder.empty()) return vlm::Fail(vlm::ErrorCode::BadArgument, "no library folder is set");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return vlm::Fail(vlm::ErrorCode::WriteFailed,
                         "the library folder " + folder + " cannot be made" +
                             (error ? ": " + error.message() : std::string()));

    vlm::ImportOptions options;
    options.pictureFolder = kProvisionalPictures;
    options.keepGoing = keepGoing;
    auto book = vlm::ImportBook(source, options);
    if (!book) return std::unexpected(book.error());

    std::string name = BookFileName(book->Property("Title"));
    // A title may be missing or consist only of characters that are dropped, and so may the
    // source's name; the fixed word makes sure the stem is never empty.
    if (name.empty()) name = BookFileName(SourceTitle(source));
    if (name.empty()) name = "Book";
    std::string pictures = kProvisionalPictures;
    for (int n = 1; n < 10000; ++n) {
        const std::string stem = n == 1 ? name : name + " (" + std::to_string(n) + ")";
        const std::string document = vlm::IncludeTrailingSeparator(folder) + stem + ".vlm";
        if (NameTaken(document)) continue;
        const std::string folderName = vlm::PictureFolderName(document);
        // `pictures` is the folder the references name at present. When "Emma" is lost to another
        // program, they go from its folder to that of "Emma (2)", no longer from the provisional
        // one.
        vlm::MovePictureReferences(*book, pictures, folderName);
        pictures = folderName;
        auto written = vlm::WriteImportedBook(*book, document, false);
        if (written) return ImportedDocument{document, *written, std::move(book->dropped)};
        // Another program may have taken the name since it was looked at.
        if (!NameTaken(document)) return std::unexpected(written.error());
    }
    return vlm::Fail(vlm::ErrorCode::WriteFailed, "no free name for the book in " + folder);
}

} // namespace vlmapp
