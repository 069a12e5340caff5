#pragma once
// The documents lying in the library folder and its subfolders, for the library to take
// them in by itself: every ".vlm" and ".stxt" file (in any letter case) whose last change
// is at least `settle` old. A file changed more recently may still be being written by
// another program (our own saves write under a temporary name and rename it into place,
// so their final names only ever appear whole); it is counted in `unsettled` and left
// for a later look. Names starting with a dot are passed over, as are folders reached
// through a symbolic link (a link may lead back up the tree).
//
// Bounded for folders of many thousands of files: at most `limits.folders` folders,
// `limits.entries` directory entries and `limits.depth` levels are looked at; beyond that
// the scan ends early and says so (`cut`). Safe on any thread; `stop` ends it early.

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace vlm {

struct FolderScanLimits {
    std::size_t folders = 2000;
    std::size_t entries = 200000;
    int depth = 16;
};

struct FolderScan {
    std::vector<std::string> documents; // full paths, settled, in no particular order
    std::vector<std::string> folders;   // the folder and the subfolders looked into
    std::size_t unsettled = 0;          // documents changed too recently to be taken yet
    bool cut = false;                   // a limit was reached: not everything was seen
};

FolderScan ScanLibraryFolder(const std::string& folder, std::chrono::milliseconds settle,
                             const FolderScanLimits& limits = {}, std::stop_token stop = {});

} // namespace vlm
