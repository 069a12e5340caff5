#pragma once
// Recoverable failures travel as values: a code a caller can branch on and a message
// that can be shown to the user as it stands.

#include <expected>
#include <string>

namespace vlm {

enum class ErrorCode {
    NotFound,      // the file or folder does not exist
    ReadFailed,    // the file exists but could not be read
    WriteFailed,   // creating, writing, syncing or renaming failed
    ReadOnly,      // the target is marked read-only; we refuse to replace it
    NotZlib,       // the bytes are not a zlib stream (gzip, raw deflate, foreign data)
    Damaged,       // a zlib stream that is truncated or fails its checks
    TooLarge,      // the content passes a hard size cap
    BadArgument,   // the caller asked for something that cannot be done
    Busy,          // another program holds the file's lock longer than we wait
    NotAFile,      // the path names a folder, pipe, socket or device, not a file
    Cancelled,     // the user stopped the work before it ended
};

struct Error {
    ErrorCode code;
    std::string message;
};

template <typename T> using Result = std::expected<T, Error>;

inline std::unexpected<Error> Fail(ErrorCode code, std::string message) {
    return std::unexpected<Error>(Error{code, std::move(message)});
}

} // namespace vlm
