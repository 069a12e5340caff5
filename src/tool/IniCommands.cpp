// vlmtool ini: read any INI file of the program or a compressed document (in memory,
// without waiting for another program's change lock), and change one (a compressed
// document through its working copy).

#include <iostream>

#include "ToolSupport.h"
#include "core/document/DocumentAccess.h"

namespace vlmtool {

namespace {
struct IniCommand {
    const char* name;
    std::size_t minArgs; // after FILE
    std::size_t maxArgs;
    bool writes;
};

constexpr IniCommand kCommands[] = {
    {"get", 2, 3, false},      {"set", 3, 3, true},   {"delete", 1, 2, true},
    {"sections", 0, 0, false}, {"keys", 1, 1, false}, {"list", 1, 1, false},
};

void PrintLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        std::cout << line << "\n";
}

// The commands that only read: get, sections, keys, list.
void PrintReading(const std::string& name, const vlm::IniFile& ini, const Args& rest) {
    if (name == "get") {
        std::cout << ini.ReadString(rest[0], rest[1], rest.size() > 2 ? rest[2] : "") << "\n";
    } else if (name == "sections") {
        std::vector<std::string> names;
        ini.ReadSections(names);
        PrintLines(names);
    } else if (name == "keys") {
        std::vector<std::string> keys;
        ini.ReadSection(rest[0], keys);
        PrintLines(keys);
    } else if (name == "list") {
        std::vector<std::string> list;
        ini.ReadList(rest[0], list, "");
        PrintLines(list);
    }
}
} // namespace

int RunIni(const Args& args) {
    if (args.size() < 2) return FailUsage("ini needs a command and a FILE");
    const IniCommand* command = nullptr;
    for (const auto& candidate : kCommands)
        if (args[0] == candidate.name) command = &candidate;
    if (!command) return FailUsage("unknown ini command '" + args[0] + "'");
    const std::string& file = args[1];
    const Args rest(args.begin() + 2, args.end());
    if (rest.size() < command->minArgs || rest.size() > command->maxArgs)
        return FailUsage("wrong number of arguments for 'ini " + args[0] + "'");

    const std::string name = command->name;
    if (!command->writes) {
        // Only read: no change lock to wait for, no working copy, nothing written back.
        auto read = vlm::ReadContentOf(file);
        if (!read) return FailInput(file, read.error().message);
        PrintReading(name, **read, rest);
        return kExitOk;
    }
    ConsoleDialogs dialogs;
    auto target = IniTarget::Open(file, dialogs);
    if (!target) return FailInput(file, target.error().message);
    vlm::IniFile& ini = (*target)->Ini();
    if (name == "set") {
        if (rest[1].empty()) return FailUsage("ini set needs a non-empty KEY");
        ini.WriteString(rest[0], rest[1], rest[2]);
    } else if (rest.size() == 2) {
        ini.DeleteKey(rest[0], rest[1]);
    } else {
        ini.EraseSection(rest[0]);
    }
    if (auto saved = (*target)->Save(); !saved) return FailInput(file, saved.error().message);
    return kExitOk;
}

} // namespace vlmtool
