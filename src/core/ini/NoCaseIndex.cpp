#include "core/ini/NoCaseIndex.h"

namespace vlm {

std::uint64_t NoCaseHash(std::string_view text) {
    // FNV-1a over the upper-cased bytes, then a multiply to spread it into the high bits
    // the table takes.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hash ^= (byte >= 'a' && byte <= 'z') ? byte - 32u : byte;
        hash *= 1099511628211ull;
    }
    return (hash ^ (hash >> 29)) * 0x9E3779B97F4A7C15ull;
}

} // namespace vlm
