#pragma once
// What the features beside the page (bookmarks, the reading coordinator) ask of it,
// so that they need not know the viewer: show a section, and read or set the place on
// the page.

#include <cstddef>
#include <string>

#include "app/common/OpenBook.h"

namespace vlmapp {

// Where a section comes up on the page once it is shown.
struct ScrollTarget {
    enum class Kind { Top, Pixels, Text, End };
    Kind kind = Kind::Top;
    int value = 0;        // pixels, or a character of the page for Text
    std::size_t part = 0; // for Text: the part of a section shown in parts...
    int pixels = -1;      // ...and the pixels it was at, taken when they still show it
    static ScrollTarget Pixels(int pixels) { return {Kind::Pixels, pixels}; }
    static ScrollTarget Text(int position, std::size_t part = 0, int pixels = -1) {
        return {Kind::Text, position, part, pixels};
    }
    static ScrollTarget End() { return {Kind::End, 0}; }
};

class SectionView {
public:
    virtual ~SectionView() = default;
    // Shows the section called `name` of the open book, scrolled to `target` (a Text
    // target in the part it names).
    virtual void ShowSection(const std::string& name, ScrollTarget target, Counting counting) = 0;
    virtual int ScrollPosition() const = 0;
    virtual void SetScrollPosition(int position) = 0;
    // The place at the top of the page as a Text target: the part on show and the first
    // character seen. Unlike pixels it holds across a new text size, width or theme.
    virtual ScrollTarget TextPlace() const = 0;
};

} // namespace vlmapp
