#pragma once
// The one way the program opens an INI file on a path (configuration, library, working
// copy) outside a session (document/FileSession.h): to change it in one go, or only to
// read it.

#include <memory>
#include <span>
#include <string>

#include "core/ini/IniFile.h"

namespace vlm {

enum class IfMissing {
    Empty, // a missing file gives an empty store that a later save creates
    Fail,  // a missing file is NotFound (a working copy that vanished is never "empty")
};

// Opens the store on `path` holding the file's change lock (platform/FileLock.h) until
// the store is released, so that no other writer reads or replaces the file in between.
// A file that exists but cannot be read is an error, so a caller never overwrites what
// it could not read; so is a lock that another program holds too long (Busy) and a path
// that is not a regular file (NotAFile).
Result<std::unique_ptr<IniFile>> OpenIniFile(const std::string& path,
                                             IfMissing ifMissing = IfMissing::Empty);

// Reads the store on `path` for reading only, without the change lock. Every writer
// replaces a file whole by rename, so a reader sees the old file or the new one, never a
// mixture, and has no reason to wait while another program changes it. The store has
// no file name: nothing read this way is ever written back, even when the parse dropped
// a repeated section. Errors as OpenIniFile's, except Busy, which cannot happen here.
Result<std::unique_ptr<const IniFile>> ReadIniFile(const std::string& path,
                                                   IfMissing ifMissing = IfMissing::Empty);

// What a file of ours looks like, so that a path naming someone else's file is refused
// rather than replaced: its name ends in `extension` (any case), and its content, once
// read, is empty or holds one of `sections`. `kind` names it in messages.
struct FileKind {
    std::string_view kind;                      // "library", "settings file"
    std::string_view extension;                 // ".vlmLIB"
    std::span<const std::string_view> sections; // {"Contents"}; the first names it
    // A key that only a file this program created carries ("Header" "Created"), so that
    // one it created before anything was put in it is known as well; empty for none.
    std::string_view markSection = {}, markKey = {};
    // Writes what makes a new file one of ours (the mark above), or null.
    void (*stamp)(IniFile&) = nullptr;
};
// The name check, and for a file that exists, that it is a regular file (never opened, so
// a pipe cannot block it). NotOurs or NotAFile, with a message that says the file is left
// as it is.
Result<void> CheckOwnPath(const std::string& path, const FileKind& kind);
// The content check on what was read from `path`.
Result<void> CheckOwnContent(const IniFile& content, const std::string& path, const FileKind& kind);
// OpenIniFile for a file of ours: both checks, and the store is never written when either
// fails. A file that is not there yet gets its stamp, so that it is known as ours once
// written.
Result<std::unique_ptr<IniFile>> OpenOwnFile(const std::string& path, const FileKind& kind);

} // namespace vlm
