// The document container on arbitrary bytes: inflating must return a value or a clear
// error, never crash or run past its cap; what we deflate must inflate back.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/document/Container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto plain = vlm::InflateDocument(bytes, 1 << 20);
    if (plain && plain->size() > (1u << 20)) std::abort();
    auto packed = vlm::DeflateDocument(bytes);
    if (!packed) std::abort();
    auto back = vlm::InflateDocument(*packed);
    if (!back || *back != bytes) std::abort();
    return 0;
}
