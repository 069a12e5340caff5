#pragma once
// Reading and changing a document through its working copy, the one way operations on
// the open document touch its file.
//
// Reading: the content is read as an INI store, without the change lock (a writer
// replaces the file whole, so there is nothing to wait for); a ".vlm" is inflated in
// memory, so no working copy is left behind, even when the reader stops half-way.
// Changing (the write-back sequence): the working copy is made and opened, changed, saved,
// and compressed back over the document, which removes the copy. A ".stxt" document is
// its own working copy: it is changed in place and never removed.

#include <functional>
#include <memory>
#include <string>

#include "core/document/DocumentFiles.h"
#include "core/ini/IniFile.h"
#include "core/platform/Error.h"

namespace vlm {

// The content of `path` for reading only, without its change lock: a ".vlm" is inflated in
// memory (NotFound when it is missing); any other file is read as it is, a missing one
// as empty. Nothing is written, not even a working copy.
Result<std::unique_ptr<const IniFile>> ReadContentOf(const std::string& path);

// Runs `read` on the document's content. A missing document is NotFound and an
// unsupported extension BadArgument; `read` does not run then.
Result<void> ReadDocumentStore(const DocumentFiles& files, const std::string& documentPath,
                               const std::function<void(const IniFile&)>& read);

// Runs `change` on the document's content and writes it back, holding the document's
// change lock throughout (Busy when another program holds it too long); returns the path of the
// document afterwards (the window's DocumentPath). A missing document is NotFound and
// nothing is written: the working copy of a vanished ".vlm" would otherwise be saved as
// plain text under the document's name. On a failed save or compression the document is
// left as it was and the error is returned.
Result<std::string> ChangeDocumentStore(const DocumentFiles& files,
                                        const std::string& documentPath,
                                        const std::function<void(IniFile&)>& change);

} // namespace vlm
