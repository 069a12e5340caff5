// The page builder on arbitrary documents: markup conversion and placeholder expansion
// must stay within their bounds whatever the properties and sections hold (values that
// expand into each other included), and never crash.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/document/PageBuilder.h"
#include "core/document/Placeholders.h"
#include "core/ini/IniFile.h"
#include "core/text/TextFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCap = 1 << 20; // small, so that each input stays quick
    vlm::IniFile ini;
    ini.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    vlm::DocumentState state;
    state.DocumentPath = "/books/fuzz.vlm";
    vlm::DocumentProperties& p = state.Properties;
    std::string* fields[] = {&p.Title, &p.Author, &p.Website, &p.EMail,   &p.Subject, &p.Category,
                             &p.Tags,  &p.Notes,  &p.Genre,   &p.Summary, &p.Rating,  &p.GUIID};
    const char* keys[] = {"Title", "Author", "Website", "EMail",   "Subject", "Category",
                          "Tags",  "Notes",  "Genre",   "Summary", "Rating",  "GUIID"};
    for (int i = 0; i < 12; ++i)
        *fields[i] = ini.ReadString("Properties", keys[i], "");
    ini.ReadList("Sections", state.SectionList, "");
    const vlm::PlaceholderFacts facts{0, "HOST", "reader"};
    const vlm::ReaderOptions options;
    for (std::size_t s = 0; s < state.SectionList.size() && s < 8; ++s) {
        state.CurrentSection = static_cast<std::int32_t>(s);
        std::vector<std::string> lines;
        ini.ReadList("Section_" + state.SectionList[s], lines, "");
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        if (text.size() > kCap) continue;
        if (!vlm::ConvertMarkup(text, options, {}, kCap)) continue;
        if (text.size() > kCap) std::abort();
        auto expanded = vlm::ExpandPlaceholders(text, state, facts, kCap);
        if (!expanded) continue;
        if (expanded->size() > kCap) std::abort();
        // Within the small bound, the whole page is quick to build: build it too.
        std::vector<std::string> page;
        if (!vlm::BuildSectionPage(lines, page, vlm::PageContext{state, options, facts, {}}))
            std::abort();
        if (vlm::JoinPage(page).find("</HTML>") == std::string::npos) std::abort();
    }
    return 0;
}
