#pragma once
// A document (or any INI file of the program) held in memory while it is in use: read and
// parsed once, read from memory, changed in memory, and saved behind the caller's back.
//
// Each save hands the content to a BackgroundWriter, which takes its snapshot of the text
// on its own thread (a library of tens of MB takes a good part of a frame to turn into
// text) and writes the newest one about a second after the first unsaved change (however
// many follow), and replaced atomically under the file's change lock. A ".vlm" is
// compressed and verified by inflating it back: a save while the book is read compresses
// fast (a book of several MB in a fraction of a second, so a change reaches the disk within
// two seconds even on a busy machine); Flush and closing the session write it at the best
// level again, so a book closed in order is as compact as ever. A save that fails is
// tried again by the writer, with back-off, until it succeeds.
// Before replacing, the writer checks that the file on disk is still the one this session
// read or last wrote (device, inode, size, modification time). When another program
// changed it meanwhile, the writer reads it again, puts this session's own changes on
// top (nothing else of ours), and writes that, so both changes survive; the session takes
// the merged text over at its next change (AdoptExternalChanges).
//
// A session is used from one thread (the window's); only the writer's jobs run elsewhere.
// They read the content while they take their snapshot, and a change waits for that.
// Destroying it (closing the document, opening another) makes its waiting save due at
// once without waiting for it; the writer, which must outlive its sessions, still writes
// it, and its Flush waits for it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini/IniChangeLog.h"
#include "core/ini/IniFile.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/Error.h"

namespace vlm {

class FileSession {
public:
    enum class Form { Plain, Compressed };
    // What tells one version of a file from another.
    struct Identity {
        unsigned long long device = 0, inode = 0;
        long long size = -1, seconds = 0, nanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    static constexpr std::chrono::milliseconds kSaveDelay{1000};

    // Compressed for ".vlm" (any case), plain for anything else.
    static Form FormOf(const std::string& path);
    // Reads and parses `path`. NotFound for a missing file; the errors of reading and
    // inflating as they come.
    static Result<std::unique_ptr<FileSession>> Open(const std::string& path, Form form,
                                                     BackgroundWriter& writer);
    // A session on `path` that starts from nothing: for a file that is not there yet (the
    // first save creates it) or one that could not be read. With an empty path nothing is
    // ever saved: the changes live in memory only (for a file that must not be written). A save
    // that finds a file this session never read reads it first and puts only its own changes on
    // top, so a file that still cannot be read is never overwritten: the save fails instead.
    static std::unique_ptr<FileSession> StartEmpty(const std::string& path, Form form,
                                                   BackgroundWriter& writer);
    ~FileSession();
    FileSession(const FileSession&) = delete;
    FileSession& operator=(const FileSession&) = delete;

    const std::string& Path() const { return m_path; }
    // The content as this session knows it. The reference stays valid until the next
    // Change or AdoptExternalChanges.
    const IniFile& Store() const;
    // Runs `change` on the content in memory and schedules the save.
    void Change(const std::function<void(IniFile&)>& change,
                std::chrono::milliseconds delay = kSaveDelay);
    // The same for a small file whose changes often leave it as it was (a close that
    // writes every option): `change` runs on a copy of the content first, and when it
    // changed no line, nothing is changed or saved (false). Otherwise it runs again on
    // the content itself, so it must do the same both times.
    bool ChangeIfDifferent(const std::function<void(IniFile&)>& change,
                           std::chrono::milliseconds delay = kSaveDelay);
    // The two halves of Change, for a caller that changes often and saves now and then:
    // each Save takes a snapshot of the whole text, which for a large file is worth doing
    // once for many edits. Flush and closing the session save what is still unsaved.
    void Edit(const std::function<void(IniFile&)>& change);
    void Save(std::chrono::milliseconds delay = kSaveDelay);
    // Edit, unless the writer is taking its snapshot just now: then nothing runs and the
    // answer is false, for a caller that would rather try again a moment later than wait.
    bool TryEdit(const std::function<void(IniFile&)>& change);
    bool HasUnsavedEdits() const;
    // Whether the writer is taking its snapshot of the text just now, so that a change
    // would wait for it: a caller with work that can wait a moment does it later.
    bool SnapshotUnderway() const;
    // Takes over what the writer merged from another program's change, if anything;
    // true when the content changed.
    bool AdoptExternalChanges();
    // When another program changed the file since we last looked, reads it again and
    // puts our own changes on top (a reader of a file that others change, such as the
    // library, calls this before it reads); true when the content changed.
    bool ReloadIfChangedOnDisk();
    // Saves what is unsaved (a save that failed before is tried again) and waits until
    // every change made so far is on disk, or failed: the last failure.
    Result<void> Flush();
    std::optional<Error> LastError() const;
    // The sections our changes not yet on disk touch, each once, in the order first
    // changed: what a warning names when they cannot be saved.
    std::vector<std::string> UnsavedSections() const;
    // Calls `visit` for each change not yet on disk, as IniChangeLog::ForEach does.
    void ForEachUnsavedChange(
        const std::function<void(char kind, std::string_view section, std::string_view key,
                                 std::string_view value)>& visit) const;
    // Writes the content as this session holds it to `path` (compressed for ".vlm"),
    // atomically; the session's own file and state are not touched.
    Result<void> SaveCopyTo(const std::string& path) const;

private:
    struct Shared;
    std::uint64_t SavedSequence() const;
    // Hands the writer a save of the content, compressed at `level` for a ".vlm".
    void Submit(std::chrono::milliseconds delay, int level);
    bool EditNow(const std::function<void(IniFile&)>& change, bool wait);
    // Makes `text` the content, with our unsaved changes made again on top of it.
    void ReplaceStore(std::string text);
    FileSession(std::string path, Form form, BackgroundWriter& writer);

    std::string m_path;
    Form m_form;
    BackgroundWriter& m_writer;
    std::uint64_t m_submittedSequence = 0; // our changes up to this one went to the writer
    Identity m_lastSeen;                   // the file as ReloadIfChangedOnDisk last read it
    std::shared_ptr<Shared> m_shared;
};

} // namespace vlm
