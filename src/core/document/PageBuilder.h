#pragma once
// Turning one section's marked-up lines into the HTML page the viewer shows.
//
// The markup ("[H1]", "[B]", "[SCENE]", ... matched without regard to case) is replaced
// by HTML tag by tag in a fixed order, a few mis-encoded characters are repaired, the
// placeholders are expanded, and every line that is not already a block of its own is
// wrapped into a paragraph. The page is framed by a head (the document title and a style
// block from the user's font size and colours) and closed by a rule and a navigation
// row with Back and Next links around the section's name. The title and the name go in
// as text (escaped) and shortened to kShownNameChars (core/text/ShownText.h).
//
// The words of the section on show (ChapterWords) are those of its text with the markup
// stripped, CountSectionWords (document/StripMarkup.h) on the lines read, the same
// measure that the document total adds up; never the words of the generated page.

#include <string>
#include <string_view>
#include <vector>

#include "core/document/DocumentModel.h"
#include "core/document/PageBounds.h"
#include "core/document/Placeholders.h"
#include "core/options/ReaderOptions.h"
#include "core/text/Color.h"

namespace vlm {

// Everything the page depends on besides the section's lines.
struct PageContext {
    const DocumentState& state;   // properties, SectionList and CurrentSection
    const ReaderOptions& options; // FontSize, TypeFace, Fore and BG
    PlaceholderFacts facts;
    SystemColorTable colors;
    // A section too costly for the page view to lay out at once is shown in parts
    // (core/document/PageBounds.h): which one to build (past the last: the last one).
    std::size_t part = 0;
    PageLimits limits = {};
};

// Which part of its section a page shows. A section of one part shows no part links; a
// part of several has a link to the one before ("part:N", counted from 0) at its top
// and to the one after at its bottom, so every word of the section can be reached.
struct PagePart {
    std::size_t index = 0;
    std::size_t count = 1;
};

// The most text a section's page body may grow to with its markup replaced and its
// placeholders expanded. Book chapters are far smaller; a section past it (or one whose
// placeholder values expand into each other) gets kTooLargeText instead of its text, so
// a crafted document can neither exhaust memory nor stall the viewer.
inline constexpr std::size_t kMaxPageBytes = std::size_t(32) << 20; // 32 MiB
inline constexpr std::string_view kTooLargeText =
    "This chapter is too large to show: with its markup and placeholders filled in it "
    "grows past 32 MB.";

// Appends the page's entries to `page`: the section's lines with markup replaced,
// placeholders expanded and trimmed, each non-empty one an entry. `sectionLines` is
// used up (emptied, its memory released) so that a huge chapter is not held twice. False
// when the section was too large (see kMaxPageBytes): the page then says so in place of
// the text. `shown`, when given, receives the part built.
bool BuildSectionPage(std::vector<std::string>& sectionLines, std::vector<std::string>& page,
                      const PageContext& context, PagePart* shown = nullptr);
// The same page from views of the lines (left as they are), so a caller that reads the
// section as views never copies its lines.
bool BuildSectionPage(const std::vector<std::string_view>& sectionLines,
                      std::vector<std::string>& page, const PageContext& context,
                      PagePart* shown = nullptr);

// The markup and character repairs alone, applied to a text whose lines end in CR LF.
// False, with `text` partly converted, when the result would pass `maxSize` bytes.
bool ConvertMarkup(std::string& text, const ReaderOptions& options, const SystemColorTable& colors,
                   std::size_t maxSize = kMaxPageBytes);

// The style block of the page head: heading and paragraph sizes from `fontSize`, the
// text colour `foreHtml` for paragraphs and table cells. Lines are separated by LF CR.
std::string StyleBlock(std::int32_t fontSize, const std::string& foreHtml);

// Whether a converted line is a block of its own and goes into the page unwrapped.
bool HasBlockMarker(std::string_view line);

// The entries of a page joined with CR LF, as the viewer is handed them.
std::string JoinPage(const std::vector<std::string>& page);

} // namespace vlm
