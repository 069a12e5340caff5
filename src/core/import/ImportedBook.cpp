/*
 * Adds to the lists of a book being read without repeating an entry, keeping the order in which
 * entries were first met.
 */
#include "core/import/ImportedBook.h"

#include <algorithm>

namespace vlm {

void ImportedBook::Drop(const std::string& kind) {
    if (std::find(dropped.begin(), dropped.end(), kind) == dropped.end()) dropped.push_back(kind);
}

void ImportedBook::SetProperty(const std::string& key, const std::string& value) {
    for (auto& [k, v] : properties)
        if (k == key) {
            // An empty value leaves the earlier one standing, so a blank title keeps the file
            // name.
            if (value.empty()) return;
            v = value;
            return;
        }
    if (!value.empty()) properties.emplace_back(key, value);
}

std::string ImportedBook::Property(const std::string& key) const {
    for (const auto& [k, v] : properties)
        if (k == key) return v;
    return {};
}

} // namespace vlm
