// vlmtool info / sections / render: a document as the reader opens and shows it.

#include <iostream>

#include "ToolSupport.h"
#include "core/document/DocumentAccess.h"
#include "core/document/DocumentLoader.h"
#include "core/document/PageBuilder.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"
#include "core/text/TextFunctions.h"

namespace vlmtool {

namespace {
// Prints a document's properties, its section names, or one section built into a page. Each
// command checks its arguments, then opens the document through a shared helper that gathers what
// is needed in one read of the store. Rendering goes further: it loads a configuration, finds the
// wanted section in the list, reads that section's lines in a second read, and prints the joined
// page. Errors travel up as vlm::Result values, and the command turns them into an exit status
// through FailUsage or FailInput.
struct OpenedForTool {
    vlm::OpenedDocument doc;
    std::string lastChapter;
};

// Reads the document as opening it in the reader would, words counted.
vlm::Result<OpenedForTool> OpenForTool(const std::string& path, vlm::UserDialogs& dialogs) {
    // The name is tested first, so an unsupported path fails with BadArgument before the store is
    // touched.
    if (!vlm::IsSupportedDocumentPath(path))
        return vlm::Fail(vlm::ErrorCode::BadArgument, "Unsupported file!");
    auto files = MakeDocumentFiles(dialogs);
    if (!files) return std::unexpected(files.error());
    OpenedForTool opened;
    auto read = vlm::ReadDocumentStore(*files, path, [&](const vlm::IniFile& ini) {
        opened.doc = *vlm::ReadOpenedDocument(ini, path, std::nullopt);
        // A document that has no LastChapter key yields the empty fallback, and info then prints
        // the field with nothing after the colon.
        opened.lastChapter = ini.ReadString("Options", "LastChapter", "");
    });
    if (!read) return std::unexpected(read.error());
    return opened;
}

// Reads a section's lines again, as showing it does.
vlm::Result<std::vector<std::string>>
ReadSectionLines(const std::string& path, const std::string& name, vlm::UserDialogs& dialogs) {
    auto files = MakeDocumentFiles(dialogs);
    if (!files) return std::unexpected(files.error());
    std::vector<std::string> lines;
    // The lines are looked up under a prefixed name: section "Intro" is read from the ini section
    // "Section_Intro".
    auto read = vlm::ReadDocumentStore(
        *files, path, [&](const vlm::IniFile& ini) { ini.ReadList("Section_" + name, lines, ""); });
    if (!read) return std::unexpected(read.error());
    return lines;
}
} // namespace

int RunInfo(const Args& args) {
    if (args.size() != 1) return FailUsage("info takes one DOCUMENT");
    ConsoleDialogs dialogs;
    auto opened = OpenForTool(args[0], dialogs);
    if (!opened) return FailInput(args[0], opened.error().message);
    const vlm::DocumentProperties& p = opened->doc.properties;
    // The order of this table is the order of the output. Every value becomes text here so that
    // one loop can print them all: CanSelect turns into 1 or 0, and the two word figures go
    // through FormatThousands while the other counts stay plain digits.
    const std::pair<const char*, std::string> fields[] = {
        {"Title", p.Title},
        {"Author", p.Author},
        {"Website", p.Website},
        {"EMail", p.EMail},
        {"Subject", p.Subject},
        {"Category", p.Category},
        {"Tags", p.Tags},
        {"Genre", p.Genre},
        {"Summary", p.Summary},
        {"Rating", p.Rating},
        {"GUIID", p.GUIID},
        {"CanSelect", p.CanSelect ? "1" : "0"},
        {"Chapters", std::to_string(p.ChapterCount)},
        {"Words", vlm::FormatThousands(p.TotalCount)},
        {"AverageChapterWords", vlm::FormatThousands(p.AvgChapterCount)},
        {"Bookmarks", std::to_string(opened->doc.bookmarkList.size())},
        {"LastChapter", opened->lastChapter},
    };
    for (const auto& [field, value] : fields)
        std::cout << field << ": " << value << "\n";
    return kExitOk;
}

int RunSections(const Args& args) {
    if (args.size() != 1) return FailUsage("sections takes one DOCUMENT");
    ConsoleDialogs dialogs;
    auto opened = OpenForTool(args[0], dialogs);
    if (!opened) return FailInput(args[0], opened.error().message);
    // A document without sections prints nothing and still succeeds, whereas render treats that as
    // a failure.
    for (const std::string& name : opened->doc.sectionList)
        std::cout << name << "\n";
    return kExitOk;
}

int RunRender(const Args& args) {
    std::vector<std::string> positional;
    std::string configFile;
    bool configGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) return FailUsage("--config needs a FILE");
            configFile = args[++i];
            // A flag of its own, so that an empty FILE argument still counts as given and is not
            // replaced by the default configuration file.
            configGiven = true;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.empty() || positional.size() > 2)
        return FailUsage("render takes a DOCUMENT, an optional SECTION and --config FILE");
    const std::string& path = positional[0];

    const vlm::DataFolders folders = vlm::CurrentDataFolders();
    if (!configGiven) configFile = folders.configFile;
    auto configuration = vlm::LoadConfiguration(configFile, folders);
    if (!configuration) return FailInput(configFile, configuration.error().message);

    ConsoleDialogs dialogs;
    auto opened = OpenForTool(path, dialogs);
    if (!opened) return FailInput(path, opened.error().message);
    vlm::DocumentState state;
    state.DocumentPath = path;
    state.Properties = opened->doc.properties;
    state.SectionList = opened->doc.sectionList;
    // Must come before front() below, which is undefined on an empty vector.
    if (state.SectionList.empty()) return FailInput(path, "the document has no sections");
    const std::string wanted = positional.size() == 2 ? positional[1] : state.SectionList.front();
    // A negative index means no match, so it has to be refused before the state is used to name or
    // build the current section.
    state.CurrentSection = vlm::IndexOfText(state.SectionList, wanted);
    if (state.CurrentSection < 0) return FailInput(path, "no section named '" + wanted + "'");

    auto lines = ReadSectionLines(path, state.CurrentSectionName(), dialogs);
    if (!lines) return FailInput(path, lines.error().message);
    std::vector<std::string> page;
    const bool whole = vlm::BuildSectionPage(
        *lines, page,
        vlm::PageContext{state, configuration->options, vlm::CurrentPlaceholderFacts(), {}});
    std::cout << vlm::JoinPage(page);
    // The page has been printed by now even if it is not whole: the output keeps what was built,
    // and the exit status tells the caller that it was cut.
    if (!whole) return FailInput(path, std::string(vlm::kTooLargeText));
    return kExitOk;
}

} // namespace vlmtool
