#pragma once
// Pieces of this platform's own paths: a file's name, its folder, its extension. They
// follow the platform's rules through std::filesystem, so on Linux only '/' separates
// and '\' is an ordinary character of a file name ("back\slash.stxt"). Text that a
// Windows copy of the program may have written (library keys, paths in a configuration
// brought over from Windows) is read by library/ItemKey.h instead, never here.
//
// Paths are UTF-8 text, as everywhere in the core. Nothing here touches the disk.

#include <string>
#include <string_view>

namespace vlm {

// The last component: "Saga.vlm" of "/books/Saga.vlm"; empty for a path ending in a
// separator; the whole text when there is no separator.
std::string ExtractFileName(const std::string& path);
// Everything before the last component, without a trailing separator except the root's
// own: "/books" of "/books/Saga.vlm", "/" of "/Saga.vlm", empty for a bare name.
std::string ExtractFileDir(const std::string& path);
// The file name from its last '.', with the dot; empty without one.
std::string ExtractFileExt(const std::string& path);
// `path` with its extension (as ExtractFileExt finds it) replaced by `ext`.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// Appends the platform's separator to a non-empty path that does not end in one.
std::string IncludeTrailingSeparator(std::string_view path);

} // namespace vlm
