#pragma once
// The one way the program opens an INI file on a path (configuration, library, working
// copy), so that caching parsed files or writing behind the window can later be added
// here without touching any caller.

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

} // namespace vlm
