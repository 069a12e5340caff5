#pragma once
// What the format readers share: the import's limits and clock, text encodings, and
// pictures. Not for use outside core/import.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/import/BookMarkup.h"
#include "core/import/ImportedBook.h"
#include "core/import/Importer.h"

namespace vlm::import {

class ImportContext {
public:
    ImportContext(const ImportOptions& options, ImportedBook& book);
    const ImportOptions& options;
    ImportedBook& book;
    // The folder of the source file, for pictures a Markdown or HTML file names
    // relative to itself; empty for bytes without a file.
    std::string sourceFolder;
    // Fails (Cancelled or TooLarge) when the time budget is spent or the caller stopped
    // the import; readers call it between steps.
    Result<void> Check(std::size_t done = 0, std::size_t total = 0);
    // Keeps a picture and returns the markup that shows it, or "" when it is refused
    // (too large, not an image we know): then a `dropped:` kind is noted.
    std::string AddPicture(std::string bytes, std::string_view alt);
    // The same, without a line: the file name, or "" when refused.
    std::string KeepPicture(std::string bytes, std::string_view baseName = {});

private:
    std::chrono::steady_clock::time_point m_deadline;
    int m_pictureCount = 0;
};

// UTF-8 from text in UTF-8 or UTF-16 (by byte order mark, or by the zero bytes of
// ASCII text in UTF-16 without one), else from `legacyEncoding`. A UTF-8 mark is
// removed. Invalid sequences become U+FFFD.
Result<std::string> DecodeText(std::string_view bytes, const std::string& legacyEncoding);
bool IsValidUtf8(std::string_view text);
// Bytes in `encoding` (an iconv name) to UTF-8.
Result<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding);

// The picture at `relative` (a path relative to the source file, not climbing out of
// its folder), as markup; "" when there is none or it is refused.
std::string PictureFromDisk(ImportContext& context, std::string_view relative,
                            std::string_view alt);
// The UTF-8 text of an HTML entity name without '&' and ';' ("nbsp", "#233", "#x2014"),
// or "" when it is none.
std::string DecodeEntity(std::string_view name);

// An image's file extension by its first bytes (".jpg", ".png", ".gif", ".webp",
// ".svg", ".bmp"), or "" when it is none of these.
std::string PictureExtension(std::string_view bytes);

// The chapters of marked lines: a new chapter at every heading of `level` or higher
// (lower number), named by it. Lines before the first such heading form a chapter of
// their own named `frontName`, if they hold anything.
std::vector<ImportedChapter> SplitAtHeadings(std::vector<MarkedLine>& lines, int level,
                                             const std::string& frontName);
// Equal-sized chapters of about `words` words each, named "Part 1", "Part 2", ...
std::vector<ImportedChapter> SplitByWords(std::vector<MarkedLine>& lines, int words);

// Chapters of an HTML book by its h1 headings, or its h2 under a single h1 title, or by
// length.
std::vector<ImportedChapter> ChaptersFromHeadings(std::vector<MarkedLine>& lines,
                                                  ImportedBook& book);

// Links inside the book. While the files are walked, a link to a place in the book is
// written with a placeholder ("\x01" K "\x01", K its target's number: the walk drops
// control characters from the text, so nothing else looks like it); each target line is
// given an anchor "nK" before the lines are cut into chapters, and once the chapters
// have their names the placeholders become "chapter:NAME#nK", the link form the viewer
// follows to another chapter. A note reference also gets an anchor "rM" of its own, and
// the note a link back to it.
struct BookLinks {
    std::vector<std::pair<std::string, std::string>> targets; // file, fragment
    std::unordered_map<std::string, std::size_t> index;       // "file#fragment" -> K
    std::vector<std::size_t> noteTargets;                     // M -> K
    // The opening tag of a link to `fragment` in `file` (placeholder and all); for a
    // note reference, `backAnchor` gets the anchor to write before the link.
    std::string Target(const std::string& file, const std::string& fragment, bool note,
                       std::string& backAnchor);
};

// Puts the anchor "nK" of each target K in `targets` (all of `links`' targets that lie
// in one file) before the line that carries the target's fragment, or the first line
// for a link to the file itself. A target that names no line is left out: its links
// lead nowhere.
void MarkLinkTargets(std::vector<MarkedLine>& lines, const std::vector<std::size_t>& targets,
                     const BookLinks& links);
// The anchor a heading gets in Markdown: its text in lower case, blanks as '-', other
// punctuation left out ("Chapter Two: Home" -> "chapter-two-home").
std::string HeadingSlug(std::string_view plain);

// Names the chapters as they will be written (MakeSectionNames) and turns the
// placeholders of `links` into "chapter:NAME#nK" links, adding the notes' links back.
void ResolveLinks(const BookLinks& links, ImportedBook& book);
// "%20" for a blank and so on, for a chapter name in a link.
std::string PercentEncoded(std::string_view text);
// "%C3%A9" and the like decoded, for a link's path and fragment.
std::string PercentDecoded(std::string_view text);

// Format readers (ImportText.cpp, ImportMarkdown.cpp, ...).
Result<void> ReadPlainText(std::string_view text, ImportContext& context);
Result<void> ReadMarkdown(std::string_view text, ImportContext& context);
Result<void> ReadHtmlBook(std::string_view bytes, ImportContext& context);
Result<void> ReadEpub(std::string_view bytes, ImportContext& context);
Result<void> ReadFb2(std::string_view bytes, ImportContext& context);
Result<void> ReadFb2Zip(std::string_view bytes, ImportContext& context);

} // namespace vlm::import
