#pragma once
// One book in another format (EPUB, FB2, plain text, Markdown, HTML) made into a document
// in a folder, as the window imports it into the library folder. Qt-free, so that the
// import job runs it on its worker.
//
// The document is named after the book's title (else the source file's name), made safe
// for any file system; a name taken already, by a document or by a picture folder, gets
// " (2)", " (3)", ... The source file is only read. A failed or stopped import leaves
// nothing behind: the document and its picture folder appear whole or not at all.

#include <string>
#include <string_view>
#include <vector>

#include "core/import/BookWriter.h"
#include "core/platform/Error.h"
#include "core/platform/Progress.h"

namespace vlmapp {

struct ImportedDocument {
    std::string path; // the document written
    vlm::WrittenBook counts;
    std::vector<std::string> dropped; // kinds of content that could not be kept
};

// `title` as a file name without extension: no separators, control characters or
// characters other systems refuse; no leading or trailing dots or blanks; at most 120
// bytes, cut at a character's start. Empty when nothing usable is left.
std::string BookFileName(std::string_view title);

// Reads `source` and writes it as a document into `folder`, which is made when missing.
// `keepGoing` hears how far the read is and may stop it (the error is then
// vlm::ErrorCode::Cancelled); the write that follows a finished read is not stopped.
// Errors carry the importer's message for the user.
vlm::Result<ImportedDocument> ImportIntoFolder(const std::string& source, const std::string& folder,
                                               const vlm::KeepGoing& keepGoing);

} // namespace vlmapp
