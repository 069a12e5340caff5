#pragma once
// Reading and changing a document file outside a session.
//
// Reading: the content is read as an INI store, without the change lock (a writer
// replaces the file whole, so there is nothing to wait for); a ".vlm" is inflated in
// memory, so no working copy is left behind, even when the reader stops half-way.
// Changing (the write-back sequence, for a change made in one go by vlmtool or the
// library's refresh): the working copy is made and opened, changed, saved, and
// compressed back over the document, which removes the copy. A ".stxt" document is its
// own working copy: it is changed in place and never removed.

#include <functional>
#include <memory>
#include <string>

#include "core/document/DocumentFiles.h"
#include "core/ini/IniFile.h"
#include "core/platform/Error.h"
#include "core/platform/FileLock.h"

namespace vlm {

// The content of `path` for reading only, without its change lock: a ".vlm" is inflated in
// memory (NotFound when it is missing); any other file is read as it is, a missing one
// as empty. Nothing is written, not even a working copy.
Result<std::unique_ptr<const IniFile>> ReadContentOf(const std::string& path);

// Runs `read` on the document's content. A missing document is NotFound and an
// unsupported extension BadArgument; `read` does not run then.
Result<void> ReadDocumentStore(const DocumentFiles& files, const std::string& documentPath,
                               const std::function<void(const IniFile&)>& read);

// The write-back sequence on one document. Open takes the document's change lock, makes
// the working copy and opens it as an INI store; the caller changes Ini(); WriteBack
// saves the store and compresses the copy back over the document. The lock is held from
// reading the document to replacing it, so a second writer waits and then reads what
// this one wrote instead of overwriting it with its own older copy. A copy that was not
// written back (the caller gave up, or a step failed) is discarded when the editor goes,
// and only then is the lock released. Used from one thread at a time; `files` outlives it.
class WorkingCopyEditor {
public:
    // A missing document is NotFound and nothing is written, not even a working copy:
    // the copy of a vanished ".vlm" would otherwise be saved as plain text under the
    // document's name. A path that is no regular file is NotAFile, an extension that is
    // no document's BadArgument, a lock another program holds too long Busy; a damaged
    // ".vlm" is the inflating error, with no working copy left behind.
    static Result<std::unique_ptr<WorkingCopyEditor>> Open(const DocumentFiles& files,
                                                           const std::string& documentPath);
    ~WorkingCopyEditor();
    WorkingCopyEditor(const WorkingCopyEditor&) = delete;
    WorkingCopyEditor& operator=(const WorkingCopyEditor&) = delete;

    // The working copy's store; valid until WriteBack.
    IniFile& Ini() { return *m_ini; }
    // Saves the store when it changed and compresses the working copy back over the
    // document, which rewrites a ".vlm" even when nothing changed; returns the document's
    // path. On a failed save or compression the document is left as it was, the working
    // copy is discarded and the error returned. Call it once.
    Result<std::string> WriteBack();

private:
    WorkingCopyEditor(const DocumentFiles& files, std::string documentPath)
        : m_files(files), m_documentPath(std::move(documentPath)) {}
    // Closes the store and removes the working copy, if it is still there.
    void Discard();

    const DocumentFiles& m_files;
    std::string m_documentPath;
    FileLock m_lock; // released last: after the copy is written back or discarded
    std::string m_workingCopy;
    std::unique_ptr<IniFile> m_ini;
};

} // namespace vlm
