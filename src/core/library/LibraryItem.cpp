#include "core/library/LibraryItem.h"

#include <ctime>

#include "core/ini/IniFactory.h"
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

std::string NowText() { return FormatDateTime(std::time(nullptr)); }

std::string GetLibraryItemValue(const std::string& path, std::string_view key,
                                const std::string& libraryFile, PathMode mode) {
    if (libraryFile.empty()) return {};
    auto ini = OpenIniFile(libraryFile);
    if (!ini) return {};
    return (*ini)->ReadString(ItemSection(ItemKey(path, libraryFile, mode)), key, "");
}

std::int32_t GetLibraryItemInteger(const std::string& path, std::string_view key,
                                   const std::string& libraryFile, PathMode mode) {
    if (libraryFile.empty()) return -1;
    auto ini = OpenIniFile(libraryFile);
    if (!ini) return -1;
    return (*ini)->ReadInteger(ItemSection(ItemKey(path, libraryFile, mode)), key, -1);
}

Result<void> SetLibraryItemValue(const std::string& path, std::string_view key,
                                 std::string_view text, const std::string& libraryFile,
                                 PathMode mode) {
    if (libraryFile.empty()) return {};
    if (key.empty()) return Fail(ErrorCode::BadArgument, "an item key must not be empty");
    if (HasLineBreak(path) || HasLineBreak(key) || HasLineBreak(text))
        return Fail(ErrorCode::BadArgument, "a library value must be a single line");
    auto ini = OpenIniFile(libraryFile);
    if (!ini) return std::unexpected(ini.error());
    const std::string section = ItemSection(ItemKey(path, libraryFile, mode));
    (*ini)->WriteString(section, key, text);
    (*ini)->WriteString(section, item::kDateModified, NowText());
    (*ini)->WriteString(section, item::kModifiedBy, CurrentUserName());
    return (*ini)->UpdateFile();
}

Result<void> SetLibraryItemInteger(const std::string& path, std::string_view key,
                                   std::int32_t value, const std::string& libraryFile,
                                   PathMode mode) {
    return SetLibraryItemValue(path, key, std::to_string(value), libraryFile, mode);
}

} // namespace vlm
