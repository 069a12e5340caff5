// The INI parser on arbitrary bytes: parsing, every read path and a write-back must
// neither crash nor lose the parsed lines.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ini/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vlm::IniFile ini;
    ini.LoadText(text);
    std::vector<std::string> names, values;
    ini.ReadSections(names);
    for (const auto& name : names) {
        ini.ReadSectionValues(name, values);
        ini.ReadList(name, values, "");
        (void)ini.ReadInteger(name, "Count", 0);
        (void)ini.ReadColor(name, "Color", 0);
    }
    // What we write we must read back the same.
    const std::string written = ini.ToText();
    vlm::IniFile again;
    again.LoadText(written);
    if (again.ToText() != written) std::abort();
    if (!names.empty()) {
        ini.WriteList(names.front(), values);
        ini.DeleteKey(names.back(), "1");
        ini.EraseSection(names.back());
    }
    return 0;
}
