/*
 * Walks a folder tree level by level and sorts what it finds into settled documents, a count of
 * unsettled ones and the folders visited. One growing list serves as the queue, and the entry
 * count runs across all folders, so the limits bound the whole scan.
 */
#include "core/library/LibraryFolderScan.h"

#include <filesystem>

#include "core/library/LibraryAdd.h"

namespace vlm {

FolderScan ScanLibraryFolder(const std::string& folder, std::chrono::milliseconds settle,
                             const FolderScanLimits& limits, std::stop_token stop) {
    namespace fs = std::filesystem;
    FolderScan scan;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(fs::path(folder), error)) return scan;
    const auto now = fs::file_time_type::clock::now();
    std::size_t entries = 0;
    // Breadth first: the top folders are seen whole before a deep tree uses up the limits.
    std::vector<std::pair<fs::path, int>> pending{{fs::path(folder), 0}};
    for (std::size_t next = 0; next < pending.size(); ++next) {
        // Checked once per folder, so a stop takes effect only after the current listing; it
        // leaves cut unchanged.
        if (stop.stop_requested()) break;
        if (scan.folders.size() >= limits.folders) {
            scan.cut = true;
            break;
        }
        // Copied, not referenced: the emplace_back below may move the elements of pending.
        const auto [path, depth] = pending[next];
        scan.folders.push_back(path.string());
        fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            if (++entries > limits.entries) {
                scan.cut = true;
                break;
            }
            const fs::path& entry = it->path();
            const std::string name = entry.filename().string();
            if (name.empty() || name.front() == '.') continue;
            std::error_code kind;
            // Tested first because is_directory follows links and would take a linked folder for a
            // real one.
            if (it->is_symlink(kind)) {
                // A linked document is taken; a linked folder is not followed.
                if (!fs::is_regular_file(entry, kind)) continue;
            } else if (it->is_directory(kind)) {
                // The starting folder is depth 0, so with a limit of 16 a folder at depth 16 is
                // still queued and one at depth 17 sets cut.
                if (depth + 1 <= limits.depth)
                    pending.emplace_back(entry, depth + 1);
                else
                    scan.cut = true;
                continue;
            } else if (!it->is_regular_file(kind)) {
                continue;
            }
            const std::string full = entry.string();
            if (!IsLibraryDocument(full)) continue;
            const auto changed = fs::last_write_time(entry, kind);
            if (kind) continue;
            // With settle at 5 s, a file changed 3 s ago is counted and left; so is one dated
            // ahead of the clock.
            if (changed > now || now - changed < settle) {
                ++scan.unsettled;
                continue;
            }
            scan.documents.push_back(full);
        }
        if (scan.cut) break;
        error.clear();
    }
    return scan;
}

} // namespace vlm
