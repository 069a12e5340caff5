/*
 * Turns the names of changed sections into short phrases for a message. KindsOfChange gives each
 * section and the role of its file to KindOf and keeps a phrase the first time it turns up;
 * JoinKinds then strings the phrases together. Nothing is kept between calls.
 */
#include "core/settings/UnsavedChanges.h"

#include <algorithm>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
bool StartsWithText(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           SameText(std::string_view(text).substr(0, prefix.size()), prefix);
}

std::string KindOf(const std::string& section, FileRole role) {
    switch (role) {
    case FileRole::Document:
        if (SameText(section, "Options")) return "reading position";
        // A prefix test without regard to case, so "Favorite12" and "FAVORITES" count too.
        if (StartsWithText(section, "Favorite")) return "bookmarks";
        return "document text and properties";
    case FileRole::Library:
        if (SameText(section, "Columns") || SameText(section, "Options")) return "library layout";
        if (StartsWithText(section, "SimpleSearch") || StartsWithText(section, "SavedSearch"))
            return "library searches";
        return "library entries and reading positions";
    case FileRole::Configuration:
        if (SameText(section, "FileMRU")) return "recent files";
        if (SameText(section, "FileFav")) return "favourite files";
        return "settings";
    }
    // Reached only when `role` holds a value outside the enumerators.
    return "changes";
}
} // namespace

std::vector<std::string> KindsOfChange(const std::vector<std::string>& sections, FileRole role) {
    std::vector<std::string> kinds;
    for (const auto& section : sections) {
        std::string kind = KindOf(section, role);
        // Different sections can share a phrase: "Columns" and "Options" of a library give one
        // "library layout".
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(std::move(kind));
    }
    return kinds;
}

std::string JoinKinds(const std::vector<std::string>& kinds) {
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // With three kinds, i = 1 adds ", " and i = 2, the last, adds " and ".
        if (i > 0) text += i + 1 == kinds.size() ? " and " : ", ";
        text += kinds[i];
    }
    return text;
}

} // namespace vlm
