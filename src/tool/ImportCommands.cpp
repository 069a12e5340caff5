// vlmtool import: a book in another format (EPUB, FB2, plain text, Markdown, HTML) made
// into a document.

#include <iostream>

#include "ToolSupport.h"
#include "core/import/BookWriter.h"
#include "core/import/Importer.h"
#include "core/platform/Paths.h"

namespace vlmtool {

// Turns a book file into a document, then prints what was written and which kinds of content were
// dropped. The arguments are sorted into options and one or two paths; without a second path the
// destination is derived from the source. The picture folder is named after the destination, so
// that must be final before the import starts. An import error returns before the writer is
// called.
int RunImport(const Args& args) {
    std::vector<std::string> paths;
    bool replace = false;
    vlm::ImportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--replace") {
            replace = true;
        } else if (args[i] == "--encoding") {
            if (++i == args.size()) return FailUsage("--encoding needs a code page name");
            options.legacyEncoding = args[i];
        } else if (args[i].starts_with("--")) {
            return FailUsage("import: unknown option '" + args[i] + "'");
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.empty() || paths.size() > 2)
        return FailUsage("import takes SOURCE and an optional DEST");
    const std::string& source = paths[0];
    std::string dest = paths.size() == 2 ? paths[1] : source;
    // The inner test asks whether an extension is left once ".zip" is cut: "mybook.zip" leaves
    // none and goes straight to "mybook.vlm".
    if (paths.size() == 1) {
        // "book.fb2.zip" becomes "book.vlm", not "book.fb2.vlm".
        if (dest.size() > 8 && dest.ends_with(".zip") &&
            vlm::ChangeFileExt(dest.substr(0, dest.size() - 4), "") !=
                dest.substr(0, dest.size() - 4))
            dest = dest.substr(0, dest.size() - 4);
        dest = vlm::ChangeFileExt(dest, ".vlm");
    }
    // Importing "book.vlm" without DEST derives the same name and stops here, even with --replace.
    if (dest == source) return FailInput(source, "the document would overwrite the book");
    options.pictureFolder = vlm::PictureFolderName(dest);
    auto book = vlm::ImportBook(source, options);
    if (!book) return FailInput(source, book.error().message);
    auto written = vlm::WriteImportedBook(*book, dest, replace);
    if (!written) return FailInput(source, written.error().message);
    std::cout << "imported " << dest << ": " << written->chapters << " chapters, " << written->words
              << " words, " << written->pictures << " pictures\n";
    for (const std::string& kind : book->dropped)
        std::cout << "dropped: " << kind << "\n";
    return kExitOk;
}

} // namespace vlmtool
