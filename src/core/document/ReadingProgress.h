#pragma once
// How far into the book the reader is and how long the rest will take: the two
// progress items of the header and footer bars.
//
// The words read are the words of the sections before the one on show plus the part of
// this one above the bottom of the page's visible area. The reading speed is measured in
// the book open now, from the words the reader moves forward through while reading at a
// human pace; until enough is measured, 250 words a minute is assumed.

#include <cstdint>
#include <optional>
#include <string>

namespace vlm {

inline constexpr double kDefaultWordsPerMinute = 250.0;

// Where the reader is; what the two items are made from.
struct ReadingProgress {
    std::int64_t wordsRead = 0;
    std::int64_t totalWords = 0;
    double wordsPerMinute = kDefaultWordsPerMinute;
};

// The share of the chapter read: the bottom of the visible area against the page's
// height (1 when the page is no higher than the view, 0 without a page).
double ChapterFractionRead(int scrollPosition, int viewHeight, int pageHeight);

// The words read up to `fraction` of a chapter of `chapterWords` that starts after
// `wordsBefore` words.
std::int64_t WordsReadAt(std::int64_t wordsBefore, std::int32_t chapterWords, double fraction);

// "37.5%" (one decimal, never above 100); empty for a book without words.
std::string PercentReadText(const ReadingProgress& progress);
// "2 h 05 min left", "12 min left", "less than a minute left", "finished".
std::string TimeLeftText(const ReadingProgress& progress);

// The reader's own speed in one book. Feed it the position (in words from the start of
// the book) every time it may have changed; it keeps the forward moves made at a reading
// pace and ignores jumps (a chapter skipped, a search hit followed), going back, and
// pauses.
class ReadingSpeed {
public:
    static constexpr double kMaxPlausibleWpm = 1500.0; // faster is skimming or skipping
    static constexpr double kMaxGapSeconds = 300.0;    // longer is a pause
    static constexpr double kMinMeasuredSeconds = 60.0;
    static constexpr std::int64_t kMinMeasuredWords = 150;

    // `seconds`: a steady clock reading; `wordPosition`: words from the book's start.
    void Record(double seconds, std::int64_t wordPosition);
    // The measured speed, or the default until enough is measured.
    double WordsPerMinute() const;
    bool Measured() const;

private:
    std::optional<double> m_lastSeconds;
    std::int64_t m_lastPosition = 0;
    double m_seconds = 0;     // reading time counted
    std::int64_t m_words = 0; // words read in it
};

} // namespace vlm
