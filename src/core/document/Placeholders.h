#pragma once
// Placeholders that authors write into a section ("#TITLE#", "#DATE#", "##", ...) and
// their values. They are expanded while a section's page is built.

#include <ctime>
#include <optional>
#include <string>

#include "core/document/DocumentModel.h"

namespace vlm {

// The facts of the machine and the moment that some placeholders show. The window takes
// them fresh for each page; tests fix them so that a page is the same on every run.
struct PlaceholderFacts {
    std::time_t now = 0;
    std::string computerName;
    std::string userName;
};
PlaceholderFacts CurrentPlaceholderFacts();

// Replaces, one placeholder after the other and without regard to case, every
// placeholder in `text` with its value from the document state. A value inserted by one
// placeholder is seen by the later ones (a title holding "#DATE#" shows the date).
// Counts show with thousands separators except the number of sections.
// Because values are expanded again by the later placeholders, values that hold
// placeholders can multiply a text many times over: the result is bounded by `maxSize`
// bytes, and nullopt tells that it would have been larger.
std::optional<std::string> ExpandPlaceholders(std::string text, const DocumentState& state,
                                              const PlaceholderFacts& facts, std::size_t maxSize);

// The link that "#WEBSITE#" becomes: the address as given when it starts with "http:" or
// "https:", else with "http://" put in front of it.
std::string WebsiteLink(const std::string& website);

} // namespace vlm
