#pragma once
// The highlights of a book taken out of the reader, in reading order (PlaceHighlights):
//
//   Markdown  "# TITLE", then "## CHAPTER" before each chapter's run; each quote as a
//             block quote (every line "> "), its note below it as a paragraph.
//   HTML      a standalone UTF-8 page with the same shape; every text escaped.
//   JSON      {"title": ..., "highlights": [{"chapter", "quote", "note", "colour",
//             "start", "length", "found", "made"}]}, "made" as ISO 8601 UTC
//             ("2026-01-31T12:00:00Z"), "start" where the quote is now (where it was
//             made when "found" is false).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/highlights/Highlights.h"

namespace vlm {

enum class ExportFormat { Markdown, Html, Json };

// "md", "html" or "json" (also "markdown"); nothing for anything else.
std::optional<ExportFormat> ParseExportFormat(std::string_view name);

std::string ExportHighlights(ExportFormat format, const std::string& title,
                             const std::vector<PlacedHighlight>& highlights);

// `made` as ISO 8601 UTC.
std::string IsoTime(std::int64_t made);

} // namespace vlm
