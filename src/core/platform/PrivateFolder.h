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
// $XDG_CACHE_HOME/vlmreader/ (~/.cache/vlmreader/): a folder under the user's own home,
// which no other user can create first. Only without any home is a shared temporary
// folder used: <temp>/vlmreader-<uid>/ when it is ours, and when another user made it
// first, a fresh folder of a random name made by this process (checked the same way),
// so that a squatter gets nothing but our own private folder. The result ends in a
// separator.
Result<std::string> PrivateRuntimeFolder();

// The user's cache folder: $XDG_CACHE_HOME when that is a full path, else ~/.cache/;
// ending in a separator, or empty when there is no home to put it in. Nothing is created.
std::string UserCacheFolder();

// The private folder `name` in the user's cache folder (UserCacheFolder), created with
// its parents when missing and checked as PrivateRuntimeFolder checks its own: for what
// can always be made again from the user's files, such as the library's text index.
// Ends in a separator.
Result<std::string> PrivateCacheFolder(const std::string& name);

// Creates (or checks) `folder` as a private folder as above.
Result<void> EnsurePrivateFolder(const std::string& folder);

} // namespace vlm
