/*
 * Turns the bytes of a book file into an ImportedBook. ImportBook reads the file and hands over to
 * ImportBookBytes, which asks DetectFormat for the format, runs the matching reader on an
 * ImportContext and then completes and measures what the reader left in the book. Detection puts
 * content before the extension. A failed step returns its error instead of the partly filled book.
 */
#include "core/import/Importer.h"

#include <filesystem>

#include "core/import/ImportSupport.h"
#include "core/platform/FileIo.h"
#include "core/platform/Paths.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
// The size test comes first, because with a text shorter than the tail the subtraction would wrap
// and substr would throw.
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           SameText(std::string_view(text).substr(text.size() - tail.size()), tail);
}

BookFormat FormatByExtension(const std::string& path) {
    if (EndsWith(path, ".epub")) return BookFormat::Epub;
    if (EndsWith(path, ".fb2.zip") || EndsWith(path, ".fbz")) return BookFormat::Fb2Zip;
    if (EndsWith(path, ".fb2")) return BookFormat::Fb2;
    if (EndsWith(path, ".txt") || EndsWith(path, ".text")) return BookFormat::PlainText;
    if (EndsWith(path, ".md") || EndsWith(path, ".markdown")) return BookFormat::Markdown;
    if (EndsWith(path, ".html") || EndsWith(path, ".htm") || EndsWith(path, ".xhtml"))
        return BookFormat::Html;
    return BookFormat::Unknown;
}

// The start of a text file as ASCII lower case, whatever its UTF encoding, for sniffing.
std::string SniffHead(std::string_view bytes) {
    // The limit of 1024 counts characters kept, not bytes read. Skipping bytes from 0x80 up also
    // removes byte order marks: FF FE 61 00 62 00 gives "ab".
    std::string head;
    const bool utf16 =
        bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" ||
                              bytes.substr(0, 2) == "\xFE\xFF" || bytes[0] == 0 || bytes[1] == 0);
    for (std::size_t i = 0; i < bytes.size() && head.size() < 1024; ++i) {
        const char c = bytes[i];
        if (utf16 && c == 0) continue;
        if (static_cast<unsigned char>(c) >= 0x80) continue;
        head += LowerAscii(c);
    }
    return head;
}

// A full probe of 4096 bytes may hold 40 control characters, since 4000 is within 4096 and 4100 is
// not. Bytes 9 to 13 and those from 0x80 up do not count, so text in a legacy code page can pass;
// empty input passes too.
bool LooksLikeText(std::string_view bytes) {
    const std::size_t probe = std::min<std::size_t>(bytes.size(), 4096);
    std::size_t controls = 0, evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < probe; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            (i % 2 ? oddZeros : evenZeros)++;
        else if (c < 9 || (c > 13 && c < 32))
            ++controls;
    }
    // Zero bytes all on one side are UTF-16; anywhere else they are a binary file.
    if (evenZeros && oddZeros) controls += evenZeros + oddZeros;
    return controls * 100 <= probe; // a few stray bytes, not a binary file
}
} // namespace

BookFormat FormatByName(const std::string& path) {
    return FormatByExtension(path);
}

const char* FormatName(BookFormat format) {
    switch (format) {
    case BookFormat::Epub:
        return "EPUB";
    case BookFormat::Fb2:
        return "FB2";
    case BookFormat::Fb2Zip:
        return "zipped FB2";
    case BookFormat::PlainText:
        return "plain text";
    case BookFormat::Markdown:
        return "Markdown";
    case BookFormat::Html:
        return "HTML";
    default:
        return "unknown";
    }
}

BookFormat DetectFormat(std::string_view bytes, const std::string& path) {
    const BookFormat byExtension = FormatByExtension(path);
    // In an EPUB whose first entry is stored uncompressed and without an extra field, the 30-byte
    // local header is followed by the 8-byte name and the 20-byte type, so these 28 characters end
    // at byte 58.
    if (bytes.substr(0, 4) == "PK\x03\x04" || bytes.substr(0, 4) == "PK\x05\x06") {
        // The EPUB container names its type in its first entry; a zipped FB2 holds a
        // ".fb2" entry. The central directory decides when the first entry says nothing.
        if (bytes.size() >= 58 && bytes.substr(30, 28) == "mimetypeapplication/epub+zip")
            return BookFormat::Epub;
        const std::string_view head = bytes.substr(0, 512);
        if (head.find(".fb2") != std::string_view::npos) return BookFormat::Fb2Zip;
        if (byExtension == BookFormat::Fb2Zip || byExtension == BookFormat::Fb2)
            return BookFormat::Fb2Zip;
        return BookFormat::Epub;
    }
    // Three signs must agree before the bytes are refused here. The byte order mark is tested
    // apart because UTF-16 text can be full of control bytes: each Cyrillic letter has a 04 in its
    // high half.
    if (!LooksLikeText(bytes) && bytes.substr(0, 2) != "\xFF\xFE" &&
        bytes.substr(0, 2) != "\xFE\xFF" && SniffHead(bytes).find("<") == std::string::npos)
        return BookFormat::Unknown;
    const std::string head = SniffHead(bytes);
    if (head.find("<fictionbook") != std::string::npos) return BookFormat::Fb2;
    std::size_t start = head.find_first_not_of(" \t\r\n");
    // The markup must open the text, so a .txt file that only mentions a tag further on is not
    // taken for HTML.
    if (start != std::string::npos && head[start] == '<' &&
        (head.find("<html") != std::string::npos ||
         head.find("<!doctype html") != std::string::npos))
        return BookFormat::Html;
    // Both are zip formats and a zip has already returned above, so the name alone is not enough.
    // A .fb2 name still counts below, as when the root element lies beyond the sniffed head.
    if (byExtension == BookFormat::Epub || byExtension == BookFormat::Fb2Zip)
        return BookFormat::Unknown;
    if (byExtension != BookFormat::Unknown) return byExtension;
    return LooksLikeText(bytes) ? BookFormat::PlainText : BookFormat::Unknown;
}

// The Title set from the file name stands until a reader sets one that is not empty. For
// "War.fb2.zip" the ".zip" is cut first, which leaves a single extension to remove.
Result<ImportedBook> ImportBookBytes(std::string bytes, const std::string& path,
                                     const ImportOptions& options) {
    ImportedBook book;
    import::ImportContext context(options, book);
    const std::filesystem::path source(path);
    context.sourceFolder = source.has_parent_path() ? source.parent_path().string() : ".";
    const BookFormat format = DetectFormat(bytes, path);
    // Title from the file name until the book names itself.
    book.SetProperty("Title", ChangeFileExt(ExtractFileName(EndsWith(path, ".fb2.zip")
                                                                ? path.substr(0, path.size() - 4)
                                                                : path),
                                            ""));
    Result<void> read;
    switch (format) {
    case BookFormat::Epub:
        read = import::ReadEpub(bytes, context);
        break;
    case BookFormat::Fb2:
        read = import::ReadFb2(bytes, context);
        break;
    case BookFormat::Fb2Zip:
        read = import::ReadFb2Zip(bytes, context);
        break;
    case BookFormat::Html:
        read = import::ReadHtmlBook(bytes, context);
        break;
    case BookFormat::PlainText:
    case BookFormat::Markdown: {
        auto text = import::DecodeText(bytes, options.legacyEncoding);
        if (!text) return std::unexpected(text.error());
        // The decoded text is a string of its own, so the source bytes are freed here rather than
        // held beside it while the reader runs. The other readers work on views of `bytes`, which
        // must stay until they return.
        std::string().swap(bytes);
        read = format == BookFormat::PlainText ? import::ReadPlainText(*text, context)
                                               : import::ReadMarkdown(*text, context);
        break;
    }
    default:
        return Fail(ErrorCode::BadArgument,
                    "not a book in a format the importer reads (EPUB, FB2, plain text, "
                    "Markdown, HTML)");
    }
    if (!read) return std::unexpected(read.error());
    // The order matters: a book without chapters first gets an empty one named by its title, and
    // the loop then gives it a line, so the title "Notes" becomes "[H1]Notes[/H1]". The name is
    // plain text and a line is markup, hence Escaped.
    if (book.chapters.empty()) book.chapters.push_back({book.Property("Title"), {}});
    for (ImportedChapter& chapter : book.chapters)
        if (chapter.lines.empty())
            chapter.lines.push_back("[H1]" + Escaped(chapter.name) + "[/H1]");
    // The 16 added per line makes short lines count as well: a million empty ones come to 16
    // million bytes. Pictures are not in the sum.
    std::size_t total = 0;
    for (const ImportedChapter& chapter : book.chapters)
        for (const std::string& line : chapter.lines)
            total += line.size() + 16;
    if (total > options.maxBookBytes)
        return Fail(ErrorCode::TooLarge, "the book's text is larger than " +
                                             std::to_string(options.maxBookBytes >> 20) + " MB");
    return book;
}

Result<ImportedBook> ImportBook(const std::string& sourcePath, const ImportOptions& options) {
    auto bytes = ReadWholeFile(sourcePath);
    if (!bytes) return std::unexpected(bytes.error());
    return ImportBookBytes(std::move(*bytes), sourcePath, options);
}

} // namespace vlm
