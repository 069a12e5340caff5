#pragma once
// What the settings dialog shows and hands back: the options, the library in use, the
// recent files and the favourite files.

#include <string>

#include "core/options/ReaderOptions.h"
#include "core/settings/FileLists.h"

namespace vlmapp {

struct SettingsValues {
    vlm::ReaderOptions options;
    std::string libraryFile;
    vlm::FileList recentFiles;
    vlm::FileList favoriteFiles;
};

} // namespace vlmapp
