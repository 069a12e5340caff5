#pragma once
// The one way the program opens an INI file on a path (configuration, library, working
// copy) outside a session (document/FileSession.h): to change it in one go, or only to
// read it.

#include <memory>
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

} // namespace vlm
