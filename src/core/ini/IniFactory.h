#pragma once
// The one way the program opens an INI file on a path (configuration, library, working
// copy), so that caching parsed files or writing behind the window can later be added
// here without touching any caller.

#include <memory>
#include <string>

#include "ini/BigIniFile.h"

namespace vlm {

// A missing file gives an empty store that a later save creates; a file that exists but
// cannot be read is an error, so a caller never overwrites what it could not read.
Result<std::unique_ptr<TBigIniFile>> OpenIniFile(const std::string& path);

} // namespace vlm
