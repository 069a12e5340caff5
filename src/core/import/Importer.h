#pragma once
// Books in the formats people have (EPUB 2 and 3, FB2 and zipped FB2, plain text,
// Markdown, HTML/XHTML) read into an ImportedBook, which BookWriter.h writes as a
// document. Qt-free and self-contained, so that a worker thread can run it: progress
// goes to the KeepGoing callback, which can also stop the import.
//
// The format is told by the content first (a zip archive holding an EPUB or an FB2, an
// XML FictionBook, an HTML document) and by the extension second. Every reader is
// written for hostile input: sizes read from archives are capped whatever the archive
// declares, XML never loads external entities or DTDs, trees are walked iteratively,
// and the whole import has a time budget. What cannot be kept is listed in the book's
// `dropped`.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/import/ImportedBook.h"
#include "core/platform/Error.h"
#include "core/platform/Progress.h"

namespace vlm {

enum class BookFormat { Unknown, Epub, Fb2, Fb2Zip, PlainText, Markdown, Html };

struct ImportOptions {
    // The folder, relative to the document, that its pictures are referenced in
    // ("NAME.files", see PictureFolderName).
    std::string pictureFolder = "book.files";
    // The code page of plain text that is not valid UTF-8 (an iconv name).
    std::string legacyEncoding = "WINDOWS-1252";
    std::chrono::milliseconds timeBudget{30000};
    std::size_t maxEntryBytes = std::size_t(64) << 20;  // read from one archive entry
    std::size_t maxTotalBytes = std::size_t(512) << 20; // read from an archive in all
    std::size_t maxCompressionRatio = 200;              // bytes out per byte in
    std::size_t maxPictureBytes = std::size_t(16) << 20;
    std::size_t maxBookBytes = std::size_t(256) << 20; // the text written
    KeepGoing keepGoing;                               // may be empty
};

// The format of a file with content `bytes` and name `path`.
BookFormat DetectFormat(std::string_view bytes, const std::string& path);
// The format a file's name alone suggests, Unknown for any other name: what the window
// offers to import before reading a byte.
BookFormat FormatByName(const std::string& path);
// The names FormatByName knows, as file choosers take them.
inline constexpr std::string_view kBookNamePatterns =
    "*.epub *.fb2 *.fb2.zip *.fbz *.txt *.text *.md *.markdown *.html *.htm *.xhtml";
// "EPUB", "FB2", ... for messages.
const char* FormatName(BookFormat format);

// Reads the book at `sourcePath`. Errors carry a message for the user ("not an EPUB:
// META-INF/container.xml is missing"); a stopped import is ErrorCode::Cancelled.
Result<ImportedBook> ImportBook(const std::string& sourcePath, const ImportOptions& options);
// The same on bytes already read; `path` only gives the name and extension.
Result<ImportedBook> ImportBookBytes(std::string bytes, const std::string& path,
                                     const ImportOptions& options);

// Points the picture references of a book read with ImportOptions::pictureFolder
// `fromFolder` at `toFolder` instead: the document's name, and so its picture folder,
// may only be known once the book has been read (its title).
void MovePictureReferences(ImportedBook& book, const std::string& fromFolder,
                           const std::string& toFolder);

} // namespace vlm
