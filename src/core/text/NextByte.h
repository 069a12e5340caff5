#pragma once
// Where a byte next stands in a text that is read from front to back: found with memchr
// and kept until the reader has passed it, so a text without that byte is searched for it
// once, not once per step.

#include <cstring>

namespace vlm {

class NextByte {
public:
    explicit NextByte(char byte) : m_byte(byte) {}
    // The first place of the byte in [from, end), or `end`; `from` only moves forward and
    // `end` stays the same between calls.
    const char* From(const char* from, const char* end) {
        if (!m_found || m_found < from) {
            const void* hit = std::memchr(from, m_byte, static_cast<std::size_t>(end - from));
            m_found = hit ? static_cast<const char*>(hit) : end;
        }
        return m_found;
    }

private:
    char m_byte;
    const char* m_found = nullptr;
};

} // namespace vlm
