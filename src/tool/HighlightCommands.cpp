// vlmtool highlights list / add / remove / export: the highlights and notes of a document.

#include <ctime>
#include <functional>
#include <iostream>
#include <optional>

#include "ToolSupport.h"
#include "core/document/DocumentLoader.h"
#include "core/document/DocumentModel.h"
#include "core/document/SectionText.h"
#include "core/highlights/HighlightExport.h"
#include "core/highlights/Highlights.h"
#include "core/platform/Paths.h"
#include "core/text/TextFunctions.h"

namespace vlmtool {

namespace {
// A field of a list line: one line, its line breaks shown as \n and its tabs as \t.
std::string OneLine(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The CR of a CR LF pair is dropped and its LF writes the mark, so the pair shows as one
        // \n; a lone CR gets its own mark below.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// What one read of a document yields. The order of `highlights` matters beyond display: list
// prints one line for each in this order, and the N that remove takes counts along it from 1.
struct Placed {
    std::string title;
    std::vector<std::string> sections;
    std::vector<vlm::PlacedHighlight> highlights;
};

// All four commands begin with this read, add and remove included, so an unsupported path or an
// unreadable document is refused before anything is opened for change.
vlm::Result<Placed> ReadPlaced(const std::string& path, vlm::UserDialogs& dialogs) {
    if (!vlm::IsSupportedDocumentPath(path))
        return vlm::Fail(vlm::ErrorCode::BadArgument, "Unsupported file!");
    auto files = MakeDocumentFiles(dialogs);
    if (!files) return std::unexpected(files.error());
    Placed placed;
    auto read = vlm::ReadDocumentStore(*files, path, [&](const vlm::IniFile& ini) {
        // Without a stored title the file name minus its extension serves: "/books/Emma.vlm" gives
        // "Emma".
        placed.title = ini.ReadString("Properties", "Title",
                                      vlm::ChangeFileExt(vlm::ExtractFileName(path), ""));
        ini.ReadList("Sections", placed.sections, "");
        // Needs the section names, so the list has to be filled first.
        placed.highlights = vlm::PlaceHighlights(ini, placed.sections);
    });
    if (!read) return std::unexpected(read.error());
    return placed;
}

// Runs `change` on the document, written back (compressed for a .vlm) when it changed.
vlm::Result<bool>
ChangeDocument(const std::string& path, vlm::UserDialogs& dialogs,
               const std::function<vlm::Result<bool>(const vlm::DocumentChanger&)>& change) {
    auto target = IniTarget::Open(path, dialogs);
    if (!target) return std::unexpected(target.error());
    // Hands the edit the ini of the opened target and answers with the path. It writes nothing to
    // the document itself; that is left to Save below. It refers to `target` by reference, so it
    // must not be kept beyond this call.
    const vlm::DocumentChanger changer =
        [&](const std::function<void(vlm::IniFile&)>& edit) -> vlm::Result<std::string> {
        edit((*target)->Ini());
        return path;
    };
    auto changed = change(changer);
    // An error returns before Save, so an edit that was begun but failed is not saved from here.
    if (!changed) return changed;
    // Reached whenever `change` succeeded, whatever bool it gave; that bool goes on to the caller,
    // and Remove uses it to tell whether the highlight was still there.
    auto saved = (*target)->Save();
    if (!saved) return std::unexpected(saved.error());
    return changed;
}

int List(const Args& args) {
    if (args.size() != 1) return FailUsage("highlights list takes one DOCUMENT");
    ConsoleDialogs dialogs;
    auto placed = ReadPlaced(args[0], dialogs);
    if (!placed) return FailInput(args[0], placed.error().message);
    // A highlight whose place is not found keeps its line, with "not found" instead of the start,
    // so that counting lines still gives the right N for remove.
    for (const vlm::PlacedHighlight& item : placed->highlights) {
        const vlm::Highlight& h = item.highlight;
        std::cout << OneLine(h.chapter) << '\t'
                  << (item.place.found ? std::to_string(item.place.start) : "not found") << '\t'
                  << OneLine(h.quote) << '\t' << vlm::ColourName(h.colour) << '\t'
                  << OneLine(h.note) << '\n';
    }
    return kExitOk;
}

int Add(const Args& args) {
    std::vector<std::string> positional;
    std::string note;
    vlm::HighlightColour colour = vlm::HighlightColour::Yellow;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--note" || args[i] == "--colour" || args[i] == "--color") {
            if (i + 1 >= args.size()) return FailUsage(args[i] + " needs a value");
            const std::string& value = args[++i];
            // `i` already stands on the value, so the option's name is one step back.
            if (args[i - 1] == "--note") {
                note = value;
            } else if (auto parsed = vlm::ParseColour(value)) {
                colour = *parsed;
            } else {
                return FailUsage("unknown colour '" + value + "' (yellow, green, blue, pink)");
            }
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3)
        return FailUsage(
            "highlights add takes DOCUMENT CHAPTER QUOTE [--note TEXT] [--colour NAME]");
    const std::string& path = positional[0];
    ConsoleDialogs dialogs;
    auto placed = ReadPlaced(path, dialogs);
    if (!placed) return FailInput(path, placed.error().message);
    const std::int32_t section = vlm::IndexOfText(placed->sections, positional[1]);
    if (section < 0) return FailInput(path, "no chapter " + positional[1]);
    // Taken from the document's list rather than from the argument, so the highlight carries the
    // chapter name exactly as the document spells it.
    const std::string chapter = placed->sections[std::size_t(section)];
    auto files = MakeDocumentFiles(dialogs);
    if (!files) return FailInput(path, files.error().message);
    std::string text;
    // A second read, since which chapter's text is needed is known only after the section list has
    // been searched.
    auto read = vlm::ReadDocumentStore(
        *files, path, [&](const vlm::IniFile& ini) { text = vlm::SectionText(ini, chapter); });
    if (!read) return FailInput(path, read.error().message);
    // The highlight is made from the chapter's text before the document is opened for change, so a
    // quote that cannot be used ends the command with nothing edited.
    auto highlight =
        vlm::MakeHighlight(text, chapter, positional[2], 0, colour, std::time(nullptr));
    if (!highlight) return FailInput(path, highlight.error().message);
    highlight->note = note;
    auto added = ChangeDocument(path, dialogs, [&](const vlm::DocumentChanger& change) {
        return vlm::AddHighlight(change, *highlight);
    });
    if (!added) return FailInput(path, added.error().message);
    return kExitOk;
}

int Remove(const Args& args) {
    if (args.size() != 2) return FailUsage("highlights remove takes DOCUMENT N");
    const std::string& path = args[0];
    const auto number = vlm::ParseInt32(args[1]);
    if (!number) return FailUsage("N must be a number as listed, from 1");
    ConsoleDialogs dialogs;
    auto placed = ReadPlaced(path, dialogs);
    if (!placed) return FailInput(path, placed.error().message);
    // With three highlights, 1 to 3 pass. Testing for less than 1 first means that the cast to an
    // unsigned type sees positive numbers only.
    if (*number < 1 || std::size_t(*number) > placed->highlights.size())
        return FailInput(path, "no highlight " + args[1] + " (the document has " +
                                   std::to_string(placed->highlights.size()) + ")");
    // Copied out because the change opens the document anew: the highlight is looked for by what
    // it holds, not by its number, which could point to another one if the document was altered in
    // between.
    const vlm::Highlight which = placed->highlights[std::size_t(*number - 1)].highlight;
    auto removed = ChangeDocument(path, dialogs, [&](const vlm::DocumentChanger& change) {
        return vlm::RemoveHighlight(change, which);
    });
    if (!removed) return FailInput(path, removed.error().message);
    // The change itself went through without error, but RemoveHighlight reported that it removed
    // nothing.
    if (!*removed) return FailInput(path, "the highlight changed meanwhile; list again");
    return kExitOk;
}

int Export(const Args& args) {
    std::vector<std::string> positional;
    std::optional<vlm::ExportFormat> format;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 >= args.size()) return FailUsage("--format needs md, html or json");
            // The index moves on to the value here, so args[i] in the message below is the unknown
            // format, not the option.
            format = vlm::ParseExportFormat(args[++i]);
            if (!format) return FailUsage("unknown format '" + args[i] + "' (md, html, json)");
        } else {
            positional.push_back(args[i]);
        }
    }
    // There is no default format: leaving out --format is a usage error just like a missing
    // document.
    if (positional.size() != 1 || !format)
        return FailUsage("highlights export takes DOCUMENT --format md|html|json");
    ConsoleDialogs dialogs;
    auto placed = ReadPlaced(positional[0], dialogs);
    if (!placed) return FailInput(positional[0], placed.error().message);
    std::cout << vlm::ExportHighlights(*format, placed->title, placed->highlights);
    return kExitOk;
}
} // namespace

int RunHighlights(const Args& args) {
    if (args.empty()) return FailUsage("highlights needs list, add, remove or export");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "list") return List(rest);
    if (args[0] == "add") return Add(rest);
    if (args[0] == "remove") return Remove(rest);
    if (args[0] == "export") return Export(rest);
    return FailUsage("unknown highlights command '" + args[0] + "'");
}

} // namespace vlmtool
