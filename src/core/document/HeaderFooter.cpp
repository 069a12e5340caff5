/*
 * Turns the open document's state into the strings shown in the header and footer.
 * UpdateHeaderFooter reads six item codes from the options and resolves each through
 * HeaderItemText, while HeaderItemLabel names the same codes for the settings dialog. Nothing is
 * cached here, so each call reflects the state, scroll position and progress passed in.
 */
#include "core/document/HeaderFooter.h"

#include "core/text/TextFunctions.h"

namespace vlm {

std::optional<std::string> HeaderItemText(std::int32_t code, const DocumentState& state,
                                          std::int32_t scrollPosition,
                                          const std::optional<ReadingProgress>& progress) {
    const DocumentProperties& p = state.Properties;
    switch (code) {
    case kItemAuthor:
        return p.Author;
    case kItemChapterTitle:
        // The negative test must come before the cast: -1 as a size_t would be a huge index.
        // Returning nullopt rather than an empty string is what lets the slot keep its old text.
        if (state.CurrentSection < 0 ||
            static_cast<std::size_t>(state.CurrentSection) >= state.SectionList.size())
            return std::nullopt;
        return state.SectionList[static_cast<std::size_t>(state.CurrentSection)];
    case kItemChapterWords:
        return FormatThousands(p.ChapterWords);
    case kItemTotalWords:
        return FormatThousands(p.TotalCount);
    case kItemPosition:
        return FormatThousands(scrollPosition);
    case kItemChapterOfCount:
        // The index is zero-based, so section 4 of 12 gives "5 / 12". Widening to 64 bits first
        // keeps the + 1 from overflowing. There is no range check here: with -1 the text is "0 /
        // 12".
        return std::to_string(std::int64_t(state.CurrentSection) + 1) + " / " +
               std::to_string(state.SectionList.size());
    case kItemChapterWordsOfTotal:
        return FormatThousands(p.ChapterWords) + " of " + FormatThousands(p.TotalCount);
    case kItemCollected:
        return FormatThousands(p.CollectedCount);
    case kItemCollectedOfTotal:
        return FormatThousands(p.CollectedCount) + " of " + FormatThousands(p.TotalCount);
    case kItemAverageChapter:
        return FormatThousands(p.AvgChapterCount);
    case kItemAverageAndChapter:
        return FormatThousands(p.AvgChapterCount) + " / " + FormatThousands(p.ChapterWords);
    case kItemPercentRead:
        // Without progress this yields an empty string, not nullopt, so the slot is blanked
        // instead of keeping an outdated figure.
        return progress ? PercentReadText(*progress) : std::string();
    case kItemTimeLeft:
        return progress ? TimeLeftText(*progress) : std::string();
    case kItemTitle:
    default:
        return p.Title;
    }
}

std::string HeaderItemLabel(std::int32_t code) {
    // A label's position is its item code, so reordering entries would mislabel the choices.
    // Adding an item means raising kHeaderItemCount too; a count larger than the list leaves null
    // pointers at the end.
    static constexpr const char* kLabels[kHeaderItemCount] = {
        "Title",
        "Author",
        "Chapter Title",
        "Chapter Word Count",
        "Total Word Count",
        "Position",
        "Chapter X of X",
        "Word Count X of Total Word Count",
        "Collected Word Count",
        "Collected Word Count of Total Word Count",
        "Average Chapter Word Count",
        "Actual Chapter Count / AVG Chapter Count",
        "Percentage Read",
        "Reading Time Left",
    };
    if (code < 0 || code >= kHeaderItemCount) return {};
    return kLabels[code];
}

std::optional<HeaderFooterTexts>
UpdateHeaderFooter(const DocumentState& state, const ReaderOptions& options,
                   std::int32_t scrollPosition, const std::optional<ReadingProgress>& progress) {
    if (!state.HasDocument()) return std::nullopt;
    // Same slot order as HeaderFooterTexts, since the loop below pairs the two by index.
    const std::int32_t codes[6] = {options.HeaderLeft, options.HeaderCenter, options.HeaderRight,
                                   options.FooterLeft, options.FooterCenter, options.FooterRight};
    HeaderFooterTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = HeaderItemText(codes[i], state, scrollPosition, progress);
    return texts;
}

} // namespace vlm
