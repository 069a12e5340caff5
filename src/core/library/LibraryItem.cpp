/*
 * Reads and writes single values in a document's section of the library file. ItemKey first turns
 * the path into a key, using the library file and the path mode, and that key names the section,
 * so a read finds what a write stored when both pass the same two.
 */
#include "core/library/LibraryItem.h"

#include <ctime>

#include "core/platform/OsFacts.h"

namespace vlm {

std::string ItemSection(std::string_view key) {
    std::string section = "Item_";
    section.append(key);
    return section;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string NowText() {
    return FormatDateTime(std::time(nullptr));
}

std::string LibraryItemValue(const IniFile& library, const std::string& path, std::string_view key,
                             const std::string& libraryFile, PathMode mode) {
    return library.ReadString(ItemSection(ItemKey(path, libraryFile, mode)), key, "");
}

std::int32_t LibraryItemInteger(const IniFile& library, const std::string& path,
                                std::string_view key, const std::string& libraryFile,
                                PathMode mode) {
    // The fallback is -1, so a stored -1 looks the same as an absent key.
    return library.ReadInteger(ItemSection(ItemKey(path, libraryFile, mode)), key, -1);
}

Result<void> SetLibraryItemValue(IniFile& library, const std::string& path, std::string_view key,
                                 std::string_view text, const std::string& libraryFile,
                                 PathMode mode) {
    if (key.empty()) return Fail(ErrorCode::BadArgument, "an item key must not be empty");
    // The path is checked too because the section name is made from it. These tests come before
    // the first write, so a refused call leaves the section untouched.
    if (HasLineBreak(path) || HasLineBreak(key) || HasLineBreak(text))
        return Fail(ErrorCode::BadArgument, "a library value must be a single line");
    const std::string section = ItemSection(ItemKey(path, libraryFile, mode));
    library.WriteString(section, key, text);
    // Stamped after the value, so a call that sets DateModified or ModifiedBy itself ends with the
    // stamp instead.
    library.WriteString(section, item::kDateModified, NowText());
    library.WriteString(section, item::kModifiedBy, CurrentUserName());
    return {};
}

} // namespace vlm
