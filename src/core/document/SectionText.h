#pragma once
// The plain text of one section as the book index holds it (BookIndex.h): the section's
// lines, each followed by '\n', with the markup taken out. Find in the book, highlights
// and anything else that names a place "in the chapter's text" count in this text.

#include <string>

namespace vlm {

class IniFile;

std::string SectionText(const IniFile& store, const std::string& name);

} // namespace vlm
