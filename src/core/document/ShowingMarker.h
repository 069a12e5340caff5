#pragma once
// A mark that names the chapter whose page is being laid out, removed once the page is on
// screen. A mark left over at the next start names a chapter whose page the program did
// not survive (a crash in the page view, a kill while it was stuck), so that the book is
// not opened at that chapter again blindly.
//
// The mark is a small file in the private runtime folder, written without a sync: it
// only has to outlive the process, not the machine. Used on one thread.

#include <optional>
#include <string>
#include <string_view>

namespace vlm {

class ShowingMarker {
public:
    // `file`: where the mark lives; empty does nothing at all.
    explicit ShowingMarker(std::string file);

    // Before the page goes to the view, and after it is shown.
    void Begin(std::string_view documentPath, std::string_view section);
    void End();

    struct Chapter {
        std::string documentPath;
        std::string section;
    };
    // The chapter a previous run left marked, if any; the mark is removed either way.
    std::optional<Chapter> TakeLeftOver();

private:
    std::string m_file;
};

// Where the reader keeps its mark: in the private runtime folder; empty when there is none.
std::string DefaultShowingMarkerFile();

} // namespace vlm
