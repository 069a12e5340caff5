#pragma once
// What a user is told is at stake when a file cannot be saved: the kinds of change that
// are not on disk yet, in words, from the sections those changes touch.

#include <string>
#include <vector>

namespace vlm {

enum class FileRole { Document, Library, Configuration };

// Each kind once, in the order of the sections; nothing for no sections.
std::vector<std::string> KindsOfChange(const std::vector<std::string>& sections, FileRole role);
// "a", "a and b", "a, b and c".
std::string JoinKinds(const std::vector<std::string>& kinds);

} // namespace vlm
