#pragma once
// Whole-file reading and the one place where the program replaces a file on disk.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace vlm {

// Files larger than this are refused rather than read into memory.
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30; // 1 GiB

// Reads a whole regular file. NotFound when there is none; TooLarge past kMaxFileBytes.
Result<std::string> ReadWholeFile(const std::string& path);

enum class Durability {
    Durable,   // fsync the file and its folder: for anything the user keeps
    Scratch,   // no fsync: for working copies that a crash may lose without harm
};

// Replaces `path` with `content` so that readers see either the old file or the new one
// whole, never a mixture: a temporary file is created exclusively in the same folder with
// the target's permissions, written in full, synced, closed and renamed over the target.
// A symlinked target is resolved and the file it points at is replaced. On any failure
// the temporary file is removed and the old file is left as it was. A target whose write
// permission bits are all clear is refused as read-only.
Result<void> WriteFileAtomically(const std::string& path, std::string_view content,
                                 Durability durability = Durability::Durable);

// Removes a file; a missing file is not an error.
Result<void> RemoveFile(const std::string& path);

// Describes errno for a message: "Permission denied" and the like.
std::string ErrnoText(int error);

} // namespace vlm
