#pragma once
// Removing the reader's bracketed markup from a section's text so that its words can be
// counted. This is the literal rule; WordCounter (WordCounter.h) gives the same counts in
// one scan and counts whole documents.

#include <string>
#include <vector>

namespace vlm {

// Removes, without regard to case and one tag after the other in a fixed order, every
// occurrence of the markup tags ("[H1]", "[/H1]", "[B]", "[SCENE]", "[BREAK]", ...).
// Each tag's removal is a single left-to-right pass, so a tag that only forms when an
// earlier one is cut out of the middle of it stays, exactly as the sequence of passes
// implies. Author-written HTML and unknown bracketed words are left alone.
void StripMarkup(std::string& text);

// The words of one section's lines: every line followed by CR LF, markup stripped,
// counted with CountWords.
int CountSectionWords(const std::vector<std::string>& lines);

} // namespace vlm
