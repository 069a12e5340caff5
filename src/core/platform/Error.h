#pragma once
// Recoverable failures travel as values: a code a caller can branch on and a message
// that can be shown to the user as it stands.

#include <expected>
#include <string>

namespace vlm {

enum class ErrorCode {
    NotFound,    // the file or folder does not exist
    ReadFailed,  // the file exists but could not be read
    WriteFailed, // creating, writing, syncing or renaming failed
    ReadOnly,    // the target is marked read-only; we refuse to replace it
    NotZlib,     // the bytes are not a zlib stream (gzip, raw deflate, foreign data)
    Damaged,     // a zlib stream that is truncated or fails its checks
    TooLarge,    // the content passes a hard size cap
    BadArgument, // the caller asked for something that cannot be done
    Busy,        // another program holds the file's lock longer than we wait
    NotAFile,    // the path names a folder, pipe, socket or device, not a file
    Cancelled,   // the user stopped the work before it ended
    NotOurs,     // a file of another kind stands where ours should be: never replaced
};

struct Error {
    ErrorCode code;
    std::string message;
};

// std::expected that must not be dropped: a call whose Result nobody looks at is a
// warning, and the build treats warnings as errors. Where dropping one is right, say so
// with `(void)` and, when it is not obvious, why. Being a type of its own, the check also
// covers lambdas, std::function jobs and every function written later.
template <typename T> class [[nodiscard]] Result : public std::expected<T, Error> {
public:
    using std::expected<T, Error>::expected;
    Result() = default;
    // A plain std::expected, as the standard library gives one back, is taken as it is.
    Result(std::expected<T, Error> plain) : std::expected<T, Error>(std::move(plain)) {}
};

inline std::unexpected<Error> Fail(ErrorCode code, std::string message) {
    return std::unexpected<Error>(Error{code, std::move(message)});
}

} // namespace vlm
