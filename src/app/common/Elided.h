#pragma once
// Stored names and values as the window shows them: shortened with "…" past a length a
// label, a list row or a menu entry lays out at once (core/text/ShownText.h). Whatever
// acts on the shown entry keeps the whole value beside it (an item's data, a capture).

#include <QString>
#include <string>

#include "core/text/ShownText.h"

namespace vlmapp {

inline QString Elided(const std::string& text, std::size_t maxChars = vlm::kShownNameChars) {
    return QString::fromStdString(vlm::ElideText(text, maxChars));
}

inline QString Elided(const QString& text, std::size_t maxChars = vlm::kShownNameChars) {
    // Fewer UTF-16 units than the limit are fewer characters too: the common case costs
    // no conversion.
    if (std::size_t(text.size()) <= maxChars) return text;
    return Elided(text.toStdString(), maxChars);
}

} // namespace vlmapp
