#pragma once
// The ".vlm" container: the document's plain INI text as one zlib stream (RFC 1950).
// We write level 9, a 15-bit window and memory level 8, so files start 0x78 0xDA. A save
// made while a book is being read may be faster (level 1, or stored blocks for a large
// book; such files start 0x78 0x01): every reader of the format reads them the same.
// Reading accepts any valid zlib stream; gzip files and raw deflate data are refused,
// and inflating stops at kMaxInflatedBytes so a crafted file cannot exhaust memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/platform/Error.h"

namespace vlm {

constexpr std::size_t kMaxInflatedBytes = std::size_t(1) << 30; // 1 GiB

Result<std::string> InflateDocument(std::string_view compressed,
                                    std::size_t maxBytes = kMaxInflatedBytes);
constexpr int kBestCompression = 9;
constexpr int kFastCompression = 1;
constexpr int kStoredOnly = 0;
// The level of a save while the book is read: level 1 compresses a book of up to this many
// bytes of text in some 50 ms; a larger one is stored as it is (a zlib stream all the
// same), since level 1 takes most of a second for 10 MB on a busy machine.
constexpr std::size_t kLargestFastCompressed = std::size_t(1) << 20;
int FastLevelFor(std::size_t plainBytes);
// Whether a zlib stream says it was written at a fast level (its FLEVEL bits are 0).
bool WrittenFast(std::string_view compressed);
Result<std::string> DeflateDocument(std::string_view plain, int level = kBestCompression);
// The plain text of the compressed document at `path`: read whole, inflated, and the
// compressed bytes let go before the text is handed back.
Result<std::string> ReadInflatedDocument(const std::string& path);
// True when `compressed` is one whole zlib stream that inflates to exactly `expected`:
// the check before a compressed document replaces the reader's book. It inflates a
// piece at a time, so checking a large book does not hold a second copy of it.
bool InflatesTo(std::string_view compressed, std::string_view expected);

// Every line of `text` (split at CR LF, LF or CR) followed by CR LF, as a working copy
// holds it.
std::string WithCrLfLines(std::string_view text);

} // namespace vlm
