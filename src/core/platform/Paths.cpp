#include "core/platform/Paths.h"

#include <filesystem>

namespace vlm {

namespace {
namespace fs = std::filesystem;

// The core's strings are UTF-8; a path made from a char string would take the system's
// narrow encoding on Windows instead.
fs::path PathOf(std::string_view text) {
    return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string TextOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
} // namespace

std::string ExtractFileName(const std::string& path) {
    return TextOf(PathOf(path).filename());
}

std::string ExtractFileDir(const std::string& path) {
    return TextOf(PathOf(path).parent_path());
}

std::string ExtractFileExt(const std::string& path) {
    // Not path::extension(): a name that starts with its only dot (".stxt") keeps it as
    // its extension here, as it always has.
    const std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const std::string ending = ExtractFileExt(path);
    return path.substr(0, path.size() - ending.size()) + ext;
}

std::string IncludeTrailingSeparator(std::string_view path) {
    std::string out(path);
    if (!out.empty() && PathOf(path).has_filename())
        out.push_back(char(fs::path::preferred_separator));
    return out;
}

} // namespace vlm
