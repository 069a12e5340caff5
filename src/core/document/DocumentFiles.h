#pragma once
// Documents and their working copies.
//
// A ".vlm" document is never read or written directly: a reader inflates it into a plain
// working copy, opens that as an INI store and discards it; a writer changes the working
// copy and deflates it back over the document. A ".stxt" document is its own working
// copy. Working copies live in a private per-user folder, each under a name of its own
// ("<document name>-<pid>-<random>.~vlm"), so two documents of the same name, or two
// processes working on one document, never share a copy.
//
// Writing back is safe: the new compressed file is built in memory, checked by inflating
// it again, and only then replaces the old document atomically; the working copy is
// removed after that succeeded, so a failed write loses nothing.

#include <string>

#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

bool IsCompressedDocumentExt(const std::string& path); // ".vlm" or ".~vlm", any case
bool IsPlainDocumentExt(const std::string& path);      // ".stxt", any case

class DocumentFiles {
public:
    // `workFolder` must be a private folder (see PrivateRuntimeFolder); warnings of the
    // operations go to `dialogs`.
    DocumentFiles(std::string workFolder, UserDialogs& dialogs);

    // Inflates a ".vlm" into a new working copy (CR LF lines) and returns the copy's path.
    // A missing file is warned about ("VLM Decompress") and its path returned unchanged;
    // ".stxt" returns the path itself; other extensions return an empty path. A file that
    // is not a valid zlib stream is an error, and no working copy is left behind.
    Result<std::string> DecompressDocument(const std::string& path) const;

    // Deflates the working copy over `documentPath` and removes the copy; returns
    // `documentPath`. A ".stxt" copy returns itself untouched (its store already saved
    // it); other extensions give an empty path. A working copy that vanished is NotFound
    // ("Unable to find file! - Compress"): the document is left as it was. On any error
    // the old document and the working copy stay as they were.
    Result<std::string> CompressDocument(const std::string& workingCopy,
                                         const std::string& documentPath) const;

    // Removes a ".~vlm" working copy; anything else (a ".stxt" document) is left alone.
    void DiscardWorkingCopy(const std::string& workingCopy) const;

    // Removes the working copies in the work folder whose process no longer runs, and
    // copies named in an older style that no running version makes any more. Run at
    // start; returns how many were removed.
    int RemoveStaleWorkingCopies() const;

private:
    std::string m_workFolder;
    UserDialogs& m_dialogs;
};

} // namespace vlm
