#pragma once
// The importer on arbitrary bytes taken as a book of one format: it must give a book or
// a clear error within its caps, and what it gives must write as a document.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/import/BookWriter.h"
#include "core/import/Importer.h"

inline int FuzzImport(const std::uint8_t* data, std::size_t size, const char* name) {
    vlm::ImportOptions options;
    // Small caps, so that each input stays quick; no folder to read pictures from.
    options.maxEntryBytes = 1 << 20;
    options.maxTotalBytes = 4 << 20;
    options.maxBookBytes = 4 << 20;
    options.timeBudget = std::chrono::seconds(5);
    auto book = vlm::ImportBookBytes(std::string(reinterpret_cast<const char*>(data), size),
                                     std::string("/nonexistent-fuzz-folder/") + name, options);
    if (!book) {
        if (book.error().message.empty()) std::abort();
        return 0;
    }
    if (book->chapters.empty()) std::abort();
    vlm::WrittenBook counts;
    const std::string text = vlm::DocumentText(*book, &counts);
    if (counts.chapters != int(book->chapters.size()) || text.size() > (std::size_t(16) << 20))
        std::abort();
    for (const auto& chapter : book->chapters)
        for (const std::string& line : chapter.lines)
            if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    return 0;
}
