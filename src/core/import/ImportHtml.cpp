// A single HTML or XHTML file: chapters at its h1 headings, or at h2 when a single h1
// is the title, else by length.

#include "core/import/HtmlWalk.h"
#include "core/platform/FileIo.h"

namespace vlm::import {

// With one h1 and twelve h2 headings, the split falls at level 2 and the text ahead of the first
// h2 becomes an opening chapter named after that h1. With no h1 at all, the opening chapter takes
// the book's title instead.
std::vector<ImportedChapter> ChaptersFromHeadings(std::vector<MarkedLine>& lines,
                                                  ImportedBook& book) {
    int h1 = 0, h2 = 0;
    std::string firstH1;
    for (const MarkedLine& line : lines) {
        if (line.headingLevel == 1 && h1++ == 0) firstH1 = line.plain;
        if (line.headingLevel == 2) ++h2;
    }
    const std::string title = book.Property("Title");
    if (h1 >= 2) return SplitAtHeadings(lines, 1, title);
    if (h2 >= 1) {
        // SplitAtHeadings cuts at any level from 1 up to the one asked for, so an h1 left at 1
        // would start a chapter of its own when splitting at 2.
        for (MarkedLine& line : lines)
            if (line.headingLevel == 1) line.headingLevel = 10; // the title stays in front
        return SplitAtHeadings(lines, 2, h1 == 1 ? firstH1 : title);
    }
    if (h1 == 1) return SplitAtHeadings(lines, 1, title);
    return SplitByWords(lines, 5000);
}

Result<void> ReadHtmlBook(std::string_view bytes, ImportContext& context) {
    const HtmlDocument document(bytes);
    if (!document.Valid()) return Fail(ErrorCode::Damaged, "the HTML could not be read");
    const HtmlFacts facts = document.Facts();
    if (!facts.title.empty()) context.book.SetProperty("Title", facts.title);
    StyleSheet styles;
    styles.Add(facts.styleText);
    for (const std::string& href : facts.styleLinks) {
        if (context.sourceFolder.empty() || href.empty() || href[0] == '/' ||
            href.find("..") != std::string::npos || href.find(':') != std::string::npos)
            continue;
        // A style sheet that cannot be read, or that reaches 4 MiB, is passed over and the import
        // goes on without it.
        auto css = ReadWholeFile(context.sourceFolder + "/" + href);
        if (css && css->size() < (std::size_t(4) << 20)) styles.Add(*css);
    }
    HtmlHooks hooks;
    hooks.styles = &styles;
    hooks.picture = [&](std::string_view src, std::string_view alt) {
        return PictureFromDisk(context, src, alt);
    };
    // Links to places in the file follow the book into its chapters; others stay web links.
    BookLinks links;
    hooks.link = [&](std::string_view href, bool note, std::string& backAnchor) {
        if (!href.empty() && href[0] == '#')
            return links.Target("", PercentDecoded(href.substr(1)), note, backAnchor);
        return ExternalLinkTag(href);
    };
    LineMaker maker;
    if (auto walked = document.Walk(maker, hooks, context); !walked) return walked;
    // There is only one file, so every recorded target is looked for in this one list of lines.
    std::vector<std::size_t> targets(links.targets.size());
    for (std::size_t k = 0; k < targets.size(); ++k)
        targets[k] = k;
    // The anchors must go in before the split, which moves the text out of the lines, and links
    // can be resolved only once the chapters exist.
    MarkLinkTargets(maker.Lines(), targets, links);
    context.book.chapters = ChaptersFromHeadings(maker.Lines(), context.book);
    ResolveLinks(links, context.book);
    return {};
}

} // namespace vlm::import
