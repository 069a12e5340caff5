#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the test ends. Tests also point XDG_DATA_HOME, XDG_RUNTIME_DIR and HOME into it, so
// nothing a test runs can touch the real user's files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vlmtest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vlmtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // Points the per-user folders at this folder for the rest of the process.
    void BecomeHome() const {
        std::filesystem::create_directories(m_path + "/home");
        std::filesystem::create_directories(m_path + "/runtime");
        std::filesystem::permissions(m_path + "/runtime", std::filesystem::perms::owner_all);
        setenv("HOME", (m_path + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_path + "/home/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_path + "/home/.cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_path + "/runtime").c_str(), 1);
    }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Working copies (".~vlm") and temporary files (".tmp-") in `folder`: what a finished
// operation must not leave behind.
inline std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".~vlm") || name.ends_with(".~VLM") ||
            name.find(".tmp-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

} // namespace vlmtest
