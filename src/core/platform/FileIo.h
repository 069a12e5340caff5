#pragma once
// Whole-file reading and the one place where the program replaces a file on disk.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform/Error.h"

namespace vlm {

// Files larger than this are refused rather than read into memory.
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30; // 1 GiB

// NotFound when nothing is at `path`; NotAFile (with a message naming what is there: a
// folder, a named pipe, a socket, a device) when it is not a regular file; success for a
// regular file, symlinks followed. Never opens the path, so a pipe cannot block it.
Result<void> CheckRegularFile(const std::string& path);
// What stands at `path` when it is not a regular file: "folder", "named pipe (FIFO)",
// "socket" or "device"; empty for a regular file or nothing. Never opens the path.
std::string SpecialFileKind(const std::string& path);

// Reads a whole regular file. NotFound when there is none; NotAFile for a folder, pipe,
// socket or device (checked on the opened descriptor, which is opened without blocking,
// so a named pipe with no writer cannot hang the caller); TooLarge past kMaxFileBytes.
Result<std::string> ReadWholeFile(const std::string& path);

enum class Durability {
    Durable, // fsync the file and its folder: for anything the user keeps
    Scratch, // no fsync: for working copies that a crash may lose without harm
};

// Replaces `path` with `content` so that readers see either the old file or the new one
// whole, never a mixture. The new content is written to an unnamed file in the same
// folder (or, where the file system has none, to "<name>.tmp-<pid>-<random>"), synced,
// and renamed over the target, keeping the target's owner and permissions. A symlinked
// target is resolved and the file it points at is replaced. On any failure the
// temporary file is removed and the old file is left as it was. Refused: a target whose
// write permission bits are all clear or that this process could not write in place
// (ReadOnly), and one whose owner the replacement could not keep. Temporary files of the
// same target left by writers that died are removed on the way.
Result<void> WriteFileAtomically(const std::string& path, std::string_view content,
                                 Durability durability = Durability::Durable);

// Receives the pieces of a file's content, in order.
using ContentSink = std::function<void(std::string_view piece)>;
// The same replacement, with the content handed over in pieces by `produce`, which calls
// its sink for each: a large file is written without first being put together in
// memory. The pieces are written as they come; the sync and the rename follow after
// `produce` has returned, so a lock it holds is not held through them. `produce` may be
// called a second time (where an unnamed file cannot be named, a named one is written).
Result<void> WriteFileAtomically(const std::string& path,
                                 const std::function<void(const ContentSink&)>& produce,
                                 Durability durability = Durability::Durable);

// Removes a file; a missing file is not an error.
Result<void> RemoveFile(const std::string& path);

// Describes errno for a message: "Permission denied" and the like.
std::string ErrnoText(int error);

// Whether the process `pid` still runs (a process we may not signal counts as running).
bool ProcessIsAlive(long pid);

} // namespace vlm
