#pragma once
// A book's chapters as the words a reader sees: each chapter's lines joined by '\n' with
// the reader's markup taken out, exactly as the find bar searches them, so that a hit in
// the index is a hit the find bar finds again. Also the identity of a book's file, by
// which the index tells a book it has already read from one that changed.
//
// Only reads; safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Error.h"

namespace vlm {

class IniFile;

// What tells one version of a file from another without reading it.
struct FileIdentity {
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch
    std::int64_t device = 0;
    std::int64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Nothing when there is no file at `path` (links followed).
std::optional<FileIdentity> IdentityOf(const std::string& path);

struct BookChapter {
    std::int32_t index = 0; // in the book's reading order
    std::string name;
    std::string text;
};

struct BookText {
    std::string title; // the book's own title; empty when it has none
    std::string guid;
    std::vector<BookChapter> chapters; // a section listed twice comes once, at its first place
};

// Reads the document at `path` (".vlm" inflated in memory, ".stxt" as it is). A missing
// file is NotFound, another extension BadArgument, damage the reading error.
Result<BookText> ReadBookText(const std::string& path);

// One chapter's words from a store already read.
std::string ChapterPlainText(const IniFile& store, const std::string& name);

// Chapter `name` of the document at `path`, read no further than that chapter: a ".vlm"
// is inflated only up to the chapter's end, and no other part of the book is parsed. The
// same words as ChapterPlainText on the whole book; empty when the book has no such
// chapter. Errors as ReadBookText's.
Result<std::string> ReadChapterPlainText(const std::string& path, const std::string& name);
// The same for several chapters of one book, read once, no further than the last of
// them: one text for each name, in their order.
Result<std::vector<std::string>> ReadChaptersPlainText(const std::string& path,
                                                       const std::vector<std::string>& names);

} // namespace vlm
