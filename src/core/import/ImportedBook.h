#pragma once
// The book an importer has read, before it becomes a document: chapters of numbered
// lines in the document's bracket markup, the properties, the pictures and what could
// not be kept. Every format's reader fills one; BookWriter.h writes it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vlm {

struct ImportedChapter {
    std::string name;               // as the book names it; made unique when written
    std::vector<std::string> lines; // document markup, one paragraph per line, no line breaks
};

struct ImportedPicture {
    std::string fileName; // made by the importer ("image001.jpg"), never taken from the book
    std::string bytes;
};

struct ImportedBook {
    std::vector<ImportedChapter> chapters;
    // "[Properties]" keys and values in the order written ("Title", "Author", ...).
    std::vector<std::pair<std::string, std::string>> properties;
    std::string identifier; // the book's own identifier; the document's GUID comes from it
    std::vector<ImportedPicture> pictures;
    // Kinds of content that could not be kept ("scripts", "tables flattened to text"),
    // each once, in the order met.
    std::vector<std::string> dropped;

    void Drop(const std::string& kind);
    // Sets a property, replacing an earlier value; an empty value is not stored.
    void SetProperty(const std::string& key, const std::string& value);
    std::string Property(const std::string& key) const;
};

} // namespace vlm
