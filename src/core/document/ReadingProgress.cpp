/*
 * Turns scroll positions into word counts and word counts into the texts shown.
 * ChapterFractionRead feeds WordsReadAt, whose result serves both as the progress to print and as
 * the position given to ReadingSpeed::Record; the measured speed then goes into the time left.
 */
#include "core/document/ReadingProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vlm {

double ChapterFractionRead(int scrollPosition, int viewHeight, int pageHeight) {
    // Tested first: a page of height 0 would otherwise pass the next test and count as read.
    if (pageHeight <= 0) return 0.0;
    if (pageHeight <= viewHeight) return 1.0;
    // Scrolled to 600 with a view of 600 on a page of 2400 gives 0.5. Adding as double cannot
    // overflow.
    const double bottom = double(std::max(scrollPosition, 0)) + std::max(viewHeight, 0);
    return std::clamp(bottom / pageHeight, 0.0, 1.0);
}

std::int64_t WordsReadAt(std::int64_t wordsBefore, std::int32_t chapterWords, double fraction) {
    return wordsBefore + std::llround(std::clamp(fraction, 0.0, 1.0) * std::max(chapterWords, 0));
}

std::string PercentReadText(const ReadingProgress& progress) {
    if (progress.totalWords <= 0) return {};
    // 1999 of 2000 words is 99.95, shown as "99.9%".
    const double percent =
        std::clamp(100.0 * double(progress.wordsRead) / double(progress.totalWords), 0.0, 100.0);
    char text[16];
    // Rounded down, so "100.0%" means the very end.
    std::snprintf(text, sizeof text, "%.1f%%", std::floor(percent * 10.0) / 10.0);
    return text;
}

std::string TimeLeftText(const ReadingProgress& progress) {
    const std::int64_t left = std::max<std::int64_t>(progress.totalWords - progress.wordsRead, 0);
    if (left == 0) return "finished";
    const double wpm =
        progress.wordsPerMinute > 0 ? progress.wordsPerMinute : kDefaultWordsPerMinute;
    // Rounded before hours are split off: 14900 words at 250 a minute is 59.6, shown as "1 h 00
    // min left".
    const long long minutes = std::llround(double(left) / wpm);
    if (minutes < 1) return "less than a minute left";
    char text[48];
    if (minutes < 60)
        std::snprintf(text, sizeof text, "%lld min left", minutes);
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min left", minutes / 60, minutes % 60);
    return text;
}

void ReadingSpeed::Record(double seconds, std::int64_t wordPosition) {
    // Standing still: the clock keeps running from the last move, so the time spent on
    // a page counts when the reader moves on from it.
    if (m_lastSeconds && wordPosition == m_lastPosition) return;
    if (m_lastSeconds) {
        const double gap = seconds - *m_lastSeconds;
        const std::int64_t moved = wordPosition - m_lastPosition;
        // `gap > 0` has to come before the division. In 60 seconds 250 words count, but 2000 do
        // not.
        if (gap > 0 && gap <= kMaxGapSeconds && moved > 0 &&
            double(moved) / (gap / 60.0) <= kMaxPlausibleWpm) {
            m_seconds += gap;
            m_words += moved;
        }
    }
    // Moved on even after a rejected step, so the next one is measured from the new place.
    m_lastSeconds = seconds;
    m_lastPosition = wordPosition;
}

// Both minimums must be met, which also keeps WordsPerMinute from dividing by zero.
bool ReadingSpeed::Measured() const {
    return m_seconds >= kMinMeasuredSeconds && m_words >= kMinMeasuredWords;
}

double ReadingSpeed::WordsPerMinute() const {
    return Measured() ? double(m_words) / (m_seconds / 60.0) : kDefaultWordsPerMinute;
}

} // namespace vlm
