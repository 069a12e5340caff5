/*
 * Finds the current section's name by index, and an index by name, without changing anything.
 */
#include "core/document/DocumentModel.h"

#include "core/text/TextFunctions.h"

namespace vlm {

std::string DocumentState::CurrentSectionName() const {
    if (CurrentSection < 0 || static_cast<std::size_t>(CurrentSection) >= SectionList.size())
        return {};
    return SectionList[static_cast<std::size_t>(CurrentSection)];
}

std::int32_t IndexOfText(const std::vector<std::string>& list, const std::string& name) {
    // With duplicate names the first one in reading order is returned.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (SameText(list[i], name)) return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace vlm
