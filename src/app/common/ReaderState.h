#pragma once
// Everything the reader knows between events: the options, the open document, the
// library and the favourite files. The main window owns one; the controllers work on it.

#include <memory>
#include <string>
#include <vector>

#include "core/document/BookIndex.h"
#include "core/document/DocumentModel.h"
#include "core/document/FileSession.h"
#include "core/library/LibraryState.h"
#include "core/options/ReaderOptions.h"
#include "core/settings/Configuration.h"

namespace vlmapp {

struct ReaderState {
    vlm::ReaderOptions Options;
    vlm::WindowLayout Layout;
    vlm::DocumentState Document;
    // The open document, held in memory: read from it, change it; it saves itself.
    std::unique_ptr<vlm::FileSession> DocumentSession;
    // The open document's sections as plain text and words, built a slice at a time
    // after it opens (find in the book, progress); null while no document is open.
    std::unique_ptr<vlm::BookIndex> BookIndex;
    std::vector<std::string> FileFavList;
    // The library in use lives in Library.libraryFile: the one path every library
    // operation and the configuration's "LibraryFile" key go by.
    vlm::LibraryState Library;
    bool LibraryMaximized = false;
};

} // namespace vlmapp
