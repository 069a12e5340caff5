#pragma once
// Which chapters a short list of the contents (the reader menu's) shows for a long book:
// a run of at most `entries` consecutive sections with the current one in the middle,
// moved inward at either end of the book so the run stays full.

namespace vlm {

struct SectionRange {
    int first = 0; // the first section shown
    int last = 0;  // one past the last
};

// `current` is -1 when no section is on show (the run then starts at the beginning).
inline SectionRange ContentsMenuRange(int sectionCount, int current, int entries) {
    if (sectionCount <= entries) return {0, sectionCount < 0 ? 0 : sectionCount};
    int first = (current < 0 ? 0 : current) - entries / 2;
    if (first < 0) first = 0;
    if (first > sectionCount - entries) first = sectionCount - entries;
    return {first, first + entries};
}

} // namespace vlm
