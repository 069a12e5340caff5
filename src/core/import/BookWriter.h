#pragma once
// Writing an imported book as a compressed document, and its pictures beside it.
//
// The document is the INI text the reader expects ([Header] with the title and a GUID,
// [Properties], [Sections] and one "Section_" block per chapter), deflated and put in
// place by one atomic replacement. Pictures go into the folder PictureFolderName(DEST)
// beside it, which is filled under a temporary name and renamed into place only when
// everything else succeeded: a failed write leaves neither document, folder nor
// temporary file behind.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/ImportedBook.h"
#include "core/platform/Error.h"

namespace vlm {

struct WrittenBook {
    int chapters = 0;
    std::int64_t words = 0; // as the reader counts them
    int pictures = 0;
};

// The chapters' names as section names: line breaks and characters an INI section name
// cannot hold removed, blanks trimmed, an empty name given a number, and names that
// repeat (without regard to case) told apart by " (2)", " (3)", ...
std::vector<std::string> MakeSectionNames(const std::vector<ImportedChapter>& chapters);

// A GUID in braced text form derived from `identifier` alone: the same book imported
// again keeps its identity.
std::string GuidFromIdentifier(std::string_view identifier);

// "NAME.files" for a destination ".../NAME.vlm": the folder name pictures are
// referenced by, relative to the document.
std::string PictureFolderName(const std::string& destPath);

// The document text (plain INI, CR LF lines) of `book`.
std::string DocumentText(const ImportedBook& book, WrittenBook* counts = nullptr);

// Writes `book` to `destPath`. An existing destination (or picture folder) is refused
// unless `replace` is set.
Result<WrittenBook> WriteImportedBook(const ImportedBook& book, const std::string& destPath,
                                      bool replace);

} // namespace vlm
