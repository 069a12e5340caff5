#pragma once
// The reader's user settings. Every field has the name of its key in section "Options"
// of the configuration file; the member initialisers are the values a first start uses.
// The two path defaults depend on the data folder and are filled in by
// ReadConfiguration (settings/Configuration.h). It sits below the document layer, which
// builds pages from its font and colours, and the settings layer, which stores it.

#include <cstdint>
#include <string>

#include "core/text/Color.h"

namespace vlm {

// Codes of the six header/footer texts (see HeaderFooter.h for what each code shows).
enum HeaderItem : std::int32_t {
    kItemTitle = 0,
    kItemAuthor = 1,
    kItemChapterTitle = 2,
    kItemChapterWords = 3,
    kItemTotalWords = 4,
    kItemPosition = 5,
    kItemChapterOfCount = 6,
    kItemChapterWordsOfTotal = 7,
    kItemCollected = 8,
    kItemCollectedOfTotal = 9,
    kItemAverageChapter = 10,
    kItemAverageAndChapter = 11,
    // Added after the first twelve, whose stored codes keep their meaning.
    kItemPercentRead = 12,
    kItemTimeLeft = 13,
};

// What the reader accepts when it reads the configuration; a value outside takes the
// key's default (the scroll interval is clamped instead).
inline constexpr std::int32_t kMinFontSize = 6; // pixels
inline constexpr std::int32_t kMaxFontSize = 200;
inline constexpr std::int32_t kMinScrollInterval = 250; // milliseconds
inline constexpr std::int32_t kMaxScrollInterval = 1200000;
inline constexpr std::int32_t kMaxDistance = 10000; // pixels or entries: widths, steps, counts
inline constexpr std::int32_t kMinTextWidth = 200;  // pixels; 0 is "no limit"
inline constexpr std::int32_t kMinLineSpacing = 80; // percent
inline constexpr std::int32_t kMaxLineSpacing = 300;

struct ReaderOptions {
    std::string FontFace = "Times New Roman";
    std::string TypeFace = "Courier New";
    std::int32_t FontSize = 32;
    Color BG = clWhite;
    Color Fore = clBlack;
    Color Link = clBlue;
    Color ALink = clRed;
    Color VLink = clMaroon;
    bool UnderLineLinks = false;
    bool ShowTOC = true;
    bool ShowLibrary = true;
    std::string CurrentDir; // default: the folder of LastFile
    std::string LastFile;
    std::string LibraryDir; // default: the data folder's "Library" folder
    bool LibraryAutoAdd = true;
    bool AutoCull = true;
    std::int32_t CullCount = 30;
    bool ShowToolbar = true;
    bool AskToMove = true;
    std::int32_t ScrollDist = 150;
    bool AutoScroll = false;
    std::int32_t ASInterval = 1000;
    bool ShowHeader = true;
    bool ShowFooter = true;
    std::int32_t HeaderLeft = kItemChapterWords;
    std::int32_t HeaderRight = kItemChapterOfCount;
    std::int32_t HeaderCenter = kItemTitle;
    std::int32_t FooterLeft = kItemPosition;
    std::int32_t FooterRight = kItemAuthor;
    std::int32_t FooterCenter = kItemChapterTitle;
    std::int32_t LibraryHeight = 275;
    // The widest the page's text column grows, in pixels, on a wide window (centred with
    // the page's colour either side); 0 lets the text run the page's whole width.
    std::int32_t MaxTextWidth = 1000;
    // Paragraphs set flush on both sides, and words broken at the ends of lines where the
    // hyphenation patterns of the book's language allow (core/document/Typesetting.h).
    bool JustifyText = true;
    bool Hyphenate = true;
    // The distance between lines, in percent of the face's own (100).
    std::int32_t LineSpacing = 100;
    // The colour H highlights in, the one chosen last: 0 yellow, 1 green, 2 blue, 3 pink.
    std::int32_t HighlightColour = 0;
};

} // namespace vlm
