#pragma once
// Another program changing a document's record in the library file while the code under
// test holds it: the file is opened under its change lock, the record changed as the
// reader changes it (the value, stamped with DateModified and ModifiedBy) and saved at
// once.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"

namespace vlmtest {

// Sets `key` of the document at `path` in the library file `libraryFile`; false (and the
// file as it was) when the value is refused or the file cannot be read or written.
inline bool SetLibraryItem(const std::string& path, std::string_view key, std::string_view value,
                           const std::string& libraryFile,
                           vlm::PathMode mode = vlm::NativePathMode()) {
    auto library = vlm::OpenIniFile(libraryFile);
    if (!library) return false;
    if (!vlm::SetLibraryItemValue(**library, path, key, value, libraryFile, mode)) return false;
    return (*library)->UpdateFile().has_value();
}

} // namespace vlmtest
