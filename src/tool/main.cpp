// vlmtool: the command-line front end of the reader's core, for scripts and checks.

#include <clocale>
#include <iostream>
#include <string>

#include "ToolSupport.h"

namespace {

// A raw string, printed exactly as it stands: the \n in the highlights text stays a backslash and
// an n, and a closing parenthesis directly followed by a double quote would end the literal early.
// The command names here must be kept in step with the comparisons in main, and the exit statuses
// with the kExit constants. The text ends with its own line break, so main adds none.
constexpr const char* kUsage = R"(Usage: vlmtool COMMAND [ARGUMENTS]

Commands:
  pack INPUT [OUTPUT]        compress a plain INI text into a .vlm document
                             (OUTPUT defaults to INPUT with the extension .vlm)
  unpack INPUT [OUTPUT]      inflate a .vlm document into plain text with CR LF lines
                             (OUTPUT defaults to INPUT with the extension .stxt)
  ini get FILE SECTION KEY [DEFAULT]   print a value
  ini set FILE SECTION KEY VALUE       set a value (an unchanged value writes nothing)
  ini delete FILE SECTION [KEY]        delete a key, or the whole section
  ini sections FILE                    list the section names
  ini keys FILE SECTION                list the keys of a section
  ini list FILE SECTION                print a numbered list, one entry per line
  import SOURCE [DEST] [--replace] [--encoding CODEPAGE]
                             make a .vlm document of an EPUB, FB2 (or .fb2.zip),
                             plain text, Markdown or HTML book; DEST defaults to
                             SOURCE with the extension .vlm and is not overwritten
                             without --replace; pictures go into DEST's NAME.files/
                             folder; CODEPAGE is that of plain text that is not UTF-8
                             (default WINDOWS-1252). Prints "imported DEST: N chapters,
                             W words, P pictures" and a "dropped: KIND" line for each
                             kind of content that could not be kept
  info DOCUMENT              the document's properties and counts, one
                             "Field: value" line each (words counted afresh)
  sections DOCUMENT          the section names in reading order, one per line
  render DOCUMENT [SECTION] [--config FILE]
                             the HTML page the viewer shows for SECTION (default:
                             the first), entries joined with CR LF; the options come
                             from FILE (default: the reader's own configuration)

  library add LIBRARY DOC...           add documents ("added KEY" or why not); a
                                       missing LIBRARY is created
  library refresh LIBRARY DOC...       re-read listed documents into their records
  library list LIBRARY                 the rows, sorted as stored: a header line, then
                                       one line per document, cells separated by TAB
  library search LIBRARY TERM [--field NAME] [--match-case] [--whole] [--simple]
                                       search the rows (NAME: any, title, author,
                                       category, summary, genre, rating, tags, subject;
                                       default any); prints the found rows and the
                                       results line. --simple is the search box: any
                                       field, case ignored, the term goes into the
                                       search history
  library clouds LIBRARY               the index tree: five captions, each followed by
                                       its entries indented by two spaces
  library check LIBRARY                remove entries whose files are gone; prints
                                       their keys
  library key LIBRARY DOC              print the key under which LIBRARY lists DOC

  fulltext index LIBRARY               bring the library's text index up to date (read
                                       new and changed books, drop removed ones); prints
                                       what it did
  fulltext status LIBRARY              the index's path and its Documents, Chapters,
                                       Stale books and Size in bytes, one line each
  fulltext search LIBRARY QUERY [--limit N]
                                       the chapters holding QUERY, best first (at most N,
                                       default 20): KEY TAB CHAPTER TAB snippet, the hit
                                       between [ and ]. QUERY: words (all must occur),
                                       "a phrase", prefix*, a OR b, -word or NOT word;
                                       case and accents are ignored
  highlights list DOCUMENT             the highlights in reading order, one per line:
                                       CHAPTER TAB START TAB QUOTE TAB COLOUR TAB NOTE
                                       (START in characters of the chapter's text, or
                                       "not found"; line breaks shown as \n)
  highlights add DOCUMENT CHAPTER QUOTE [--note TEXT] [--colour NAME]
                                       highlight the first QUOTE in CHAPTER (NAME:
                                       yellow, green, blue, pink; default yellow)
  highlights remove DOCUMENT N         remove highlight N, counted from 1 as listed
  highlights export DOCUMENT --format md|html|json
                                       the highlights and notes as Markdown, a
                                       standalone HTML page or JSON, on stdout
  --version                            print the version and exit

FILE is any INI file (.stxt, .cfg, .vlmLIB) or a .vlm document, which is read through
a private working copy and written back compressed after a change. A library's
documents are named by their paths relative to the library's folder.

Errors are printed as "vlmtool: FILE: reason". Exit status: 0 success, 1 bad input,
2 bad usage.
)";

} // namespace

// Picks the command by its first argument and returns that command's result as the exit status of
// the process.
int main(int argc, char** argv) {
    // Runs before any command, because the locale is process-wide and a program otherwise stays in
    // the "C" locale. It affects C library functions, number parsing and formatting among them;
    // C++ streams keep their classic formatting unless the global std::locale is changed too. If
    // the call fails, the locale stays as it was and the tool carries on.
    std::setlocale(LC_ALL, "");
    using namespace vlmtool;
    // Guards the read of argv[1] and the range that starts at argv + 2.
    if (argc < 2) return FailUsage("no command given");
    const std::string command = argv[1];
    // The command name is left out: `vlmtool ini get FILE S K` has argc 6, so args holds the four
    // strings from "get" on, and the handler sees its subcommand as args[0]. With argc 2 the range
    // is empty, and each handler has to cope with an empty list.
    const Args args(argv + 2, argv + argc);
    // Requested help goes to stdout with status 0, unlike usage errors, which go to stderr with
    // status 2. Words after it are ignored.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    // Recognised only as the first argument: in `vlmtool pack --version` it reaches RunPack as the
    // INPUT name.
    if (command == "--version") {
        std::cout << "vlmtool " << VLM_VERSION << "\n";
        return kExitOk;
    }
    // Handlers report expected failures through their return value; this block is for exceptions
    // that escape them, such as std::bad_alloc. Catching them here also unwinds the handler's
    // stack, so its local objects are destroyed before the message is printed. Only types derived
    // from std::exception are caught.
    try {
        // Names are compared exactly, case included, and each match returns at once. A new command
        // needs a declaration in ToolSupport.h, a line here and an entry in kUsage.
        if (command == "pack") return RunPack(args);
        if (command == "unpack") return RunUnpack(args);
        if (command == "ini") return RunIni(args);
        if (command == "info") return RunInfo(args);
        if (command == "sections") return RunSections(args);
        if (command == "render") return RunRender(args);
        if (command == "library") return RunLibrary(args);
        if (command == "import") return RunImport(args);
        if (command == "fulltext") return RunFullText(args);
        if (command == "highlights") return RunHighlights(args);
    } catch (const std::exception& error) {
        // No file is named, as the exception does not say which one was being handled.
        std::cerr << "vlmtool: " << error.what() << "\n";
        // Any escaped exception counts as status 1, even when the input was not the cause.
        return kExitBadInput;
    }
    // Reached only when no name matched: `vlmtool Pack` ends here with status 2.
    return FailUsage("unknown command '" + command + "'");
}
