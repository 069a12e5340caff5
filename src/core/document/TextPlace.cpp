/*
 * Writes a place as comma-separated text and reads it back, giving an unknown place unless the
 * text is whole and the pixels and section are the ones asked for.
 */
#include "core/document/TextPlace.h"

#include "core/text/TextFunctions.h"

namespace vlm {

std::string FormatTextPlace(const TextPlace& place, std::int32_t pixels, std::string_view section) {
    std::string text = std::to_string(place.part) + "," + std::to_string(place.character) + "," +
                       std::to_string(pixels);
    if (!section.empty()) text.append(",").append(section);
    return text;
}

TextPlace ParseTextPlace(std::string_view text, std::int32_t pixels, std::string_view section) {
    // Three numbers, then the section (which may hold commas itself) when one is expected.
    std::int32_t numbers[3] = {};
    for (std::int32_t& number : numbers) {
        const std::size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        const auto parsed = ParseInt32(field);
        if (!parsed) return {};
        number = *parsed;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Only the third number may end the text. With no section expected, a comma after it is an
        // error as well.
        if (comma == std::string_view::npos && &number != &numbers[2]) return {};
        if (comma != std::string_view::npos && &number == &numbers[2] && section.empty()) return {};
    }
    // "0,33,120,One" read for 120 and "One" gives {0, 33}; for 121, or without a section, it gives
    // an unknown place.
    if (numbers[2] != pixels || text != section) return {};
    const TextPlace place{numbers[0], numbers[1]};
    return place.Known() ? place : TextPlace{};
}

} // namespace vlm
