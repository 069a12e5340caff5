// The importer on arbitrary bytes named "book.md".

#include "ImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImport(data, size, "book.md");
}
