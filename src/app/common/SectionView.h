#pragma once
// What the features beside the page (bookmarks, the reading coordinator) ask of it,
// so that they need not know the viewer: show a section, and read or set the place on
// the page.

#include <string>

#include "app/common/OpenBook.h"

namespace vlmapp {

// Where a section comes up on the page once it is shown.
struct ScrollTarget {
    enum class Kind { Top, Pixels, Text, End };
    Kind kind = Kind::Top;
    int value = 0; // pixels, or a character of the page for Text
    static ScrollTarget Pixels(int pixels) { return {Kind::Pixels, pixels}; }
    static ScrollTarget Text(int position) { return {Kind::Text, position}; }
    static ScrollTarget End() { return {Kind::End, 0}; }
};

class SectionView {
public:
    virtual ~SectionView() = default;
    // Shows the section called `name` of the open book, scrolled to `target`.
    virtual void ShowSection(const std::string& name, ScrollTarget target, Counting counting) = 0;
    virtual int ScrollPosition() const = 0;
    virtual void SetScrollPosition(int position) = 0;
};

} // namespace vlmapp
