#pragma once
// A folder only the current user can enter, for working copies and the single-instance
// channel. Other users on the machine can neither read a book through it nor plant a
// file or symlink where the program will write.

#include <string>

#include "core/platform/Error.h"

namespace vlm {

// The per-user runtime folder for this program, created with mode 0700 when missing and
// checked when present (a real folder, not a symlink, owned by us, no access for
// others). $XDG_RUNTIME_DIR/vlmreader/ when that variable names a folder, else
// <temp>/vlmreader-<uid>/. The result ends in a separator.
Result<std::string> PrivateRuntimeFolder();

// Creates (or checks) `folder` as a private folder as above.
Result<void> EnsurePrivateFolder(const std::string& folder);

} // namespace vlm
