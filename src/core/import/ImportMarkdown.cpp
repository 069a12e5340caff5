// Markdown (CommonMark with tables and strikethrough, through md4c): a chapter per
// top-level heading, or per second-level heading when a single top heading is the title.

#include <md4c.h>

#include "core/import/ImportSupport.h"

namespace vlm::import {

namespace {
// The state of one parse, handed to each md4c callback through its untyped data pointer. The image
// fields gather a picture's source and alt text until its span closes.
struct MarkdownWalk {
    ImportContext& context;
    LineMaker maker;
    BookLinks links;
    int tableCell = 0;
    std::string imageAlt;
    std::string imageSource;
    int inImage = 0;
};

// md4c gives a pointer and a length into its own text, with no terminating zero to rely on, so the
// size bounds the copy.
std::string Attribute(const MD_ATTRIBUTE& attribute) {
    return std::string(attribute.text, attribute.size);
}

int EnterBlock(MD_BLOCKTYPE type, void* detail, void* data) {
    auto& walk = *static_cast<MarkdownWalk*>(data);
    LineMaker& maker = walk.maker;
    switch (type) {
    case MD_BLOCK_QUOTE:
        maker.BeginBlock(BlockKind::Quote);
        break;
    case MD_BLOCK_LI:
        maker.BeginBlock(BlockKind::ListItem);
        break;
    case MD_BLOCK_HR:
        maker.SceneBreak();
        break;
    case MD_BLOCK_H:
        maker.BeginBlock(BlockKind::Heading, int(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level));
        break;
    case MD_BLOCK_CODE:
        maker.BeginBlock(BlockKind::Preformatted);
        // This span is closed in LeaveBlock, before the block itself ends, so the two stay nested.
        maker.OpenSpan("[MONO]", "[/MONO]");
        break;
    case MD_BLOCK_TABLE:
        walk.context.book.Drop("tables flattened to text");
        maker.BeginBlock(BlockKind::Plain);
        break;
    case MD_BLOCK_TR:
        maker.BeginBlock(BlockKind::Plain);
        // The count restarts with each row, so a row of three cells reads "a | b | c", with no bar
        // before the first.
        walk.tableCell = 0;
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        if (walk.tableCell++ > 0) maker.Text(" | ");
        break;
    case MD_BLOCK_HTML:
        walk.context.book.Drop("raw HTML in Markdown");
        break;
    default:
        maker.BeginBlock(BlockKind::Plain);
        break;
    }
    return 0;
}

// The cases mirror EnterBlock: rules, table cells and raw HTML began no block there, so ending one
// here would close a block that belongs to something else.
int LeaveBlock(MD_BLOCKTYPE type, void*, void* data) {
    auto& walk = *static_cast<MarkdownWalk*>(data);
    switch (type) {
    case MD_BLOCK_HR:
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
    case MD_BLOCK_HTML:
        break;
    case MD_BLOCK_CODE:
        walk.maker.CloseSpan();
        walk.maker.EndBlock();
        break;
    default:
        walk.maker.EndBlock();
        break;
    }
    // md4c calls back once per block: a cheap place to look at the clock.
    return walk.context.Check() ? 0 : 1;
}

// Each span other than an image opens exactly one span in the maker, even when it has no markup to
// add, because LeaveSpan closes one without looking at the type.
int EnterSpan(MD_SPANTYPE type, void* detail, void* data) {
    auto& walk = *static_cast<MarkdownWalk*>(data);
    LineMaker& maker = walk.maker;
    switch (type) {
    case MD_SPAN_EM:
        maker.OpenSpan("[I]", "[/I]");
        break;
    case MD_SPAN_STRONG:
        maker.OpenSpan("[B]", "[/B]");
        break;
    case MD_SPAN_U:
        maker.OpenSpan("[U]", "[/U]");
        break;
    case MD_SPAN_CODE:
        maker.OpenSpan("[MONO]", "[/MONO]");
        break;
    case MD_SPAN_A: {
        const std::string href = Attribute(static_cast<MD_SPAN_A_DETAIL*>(detail)->href);
        // Without a colon this is the whole address, which is why the test below asks for the
        // colon as well: a relative link named "http" is no web link.
        const std::string scheme = href.substr(0, href.find(':'));
        if (href.find(':') != std::string::npos &&
            (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp")) {
            maker.OpenSpan("<a href=\"" + EscapedAttribute(href) + "\">", "</a>");
        } else if (href.size() > 1 && href[0] == '#') {
            // Markdown links are never marked as notes here, so Target leaves this string empty.
            std::string noBackLink;
            maker.OpenSpan(walk.links.Target("", PercentDecoded(href.substr(1)), false, noBackLink),
                           "</a>");
        } else {
            maker.OpenSpan("", "");
        }
        break;
    }
    case MD_SPAN_IMG:
        // Images can nest inside an image's alt text. Only the outermost one sets the source; the
        // text of the inner ones joins its alt text.
        if (walk.inImage++ == 0) {
            walk.imageSource = Attribute(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src);
            walk.imageAlt.clear();
        }
        break;
    default:
        maker.OpenSpan("", "");
        break;
    }
    return 0;
}

int LeaveSpan(MD_SPANTYPE type, void*, void* data) {
    auto& walk = *static_cast<MarkdownWalk*>(data);
    if (type == MD_SPAN_IMG) {
        // The picture is placed on leaving because its alt text arrives through OnText between the
        // two calls. If no picture can be had, the alt text stands in its place.
        if (--walk.inImage == 0) {
            const std::string markup =
                PictureFromDisk(walk.context, walk.imageSource, walk.imageAlt);
            if (!markup.empty())
                walk.maker.Raw(markup);
            else
                walk.maker.Text(walk.imageAlt);
        }
        return 0;
    }
    walk.maker.CloseSpan();
    return 0;
}

int OnText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
    auto& walk = *static_cast<MarkdownWalk*>(data);
    const std::string_view piece(text, size);
    std::string decoded;
    switch (type) {
    case MD_TEXT_BR:
        walk.maker.LineBreak();
        return 0;
    case MD_TEXT_SOFTBR:
        decoded = " ";
        break;
    case MD_TEXT_NULLCHAR:
        decoded = "\xEF\xBF\xBD";
        break;
    case MD_TEXT_ENTITY:
        // The piece arrives as "&eacute;" and DecodeEntity wants "eacute", so the first and last
        // characters come off. A reference it does not know is kept as it was written.
        decoded = DecodeEntity(piece.size() > 2 ? piece.substr(1, piece.size() - 2) : piece);
        if (decoded.empty()) decoded = piece;
        break;
    case MD_TEXT_HTML:
        return 0;
    default:
        decoded = piece;
        break;
    }
    // Text inside an image is held back for the alt attribute instead of going into the line.
    if (walk.inImage > 0)
        walk.imageAlt += decoded;
    else
        walk.maker.Text(decoded);
    return 0;
}
} // namespace

Result<void> ReadMarkdown(std::string_view text, ImportContext& context) {
    MarkdownWalk walk{context, {}, {}, 0, {}, {}, 0};
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = EnterBlock;
    parser.leave_block = LeaveBlock;
    parser.enter_span = EnterSpan;
    parser.leave_span = LeaveSpan;
    parser.text = OnText;
    // The length is narrowed to MD_SIZE in the call below, so the limit has to be tested first or
    // a huge file would be cut short without notice.
    if (text.size() > 0xFFFFFFF0u)
        return Fail(ErrorCode::TooLarge, "the Markdown file is too large");
    // A callback that returns non-zero makes md_parse stop with a non-zero result, as LeaveBlock
    // does when the check fails. Asking Check again tells a stopped or overlong import, reported
    // with its own error, from a failure of the parser.
    if (md_parse(text.data(), MD_SIZE(text.size()), &parser, &walk) != 0) {
        if (auto ok = context.Check(); !ok) return ok;
        return Fail(ErrorCode::Damaged, "the Markdown could not be read");
    }
    walk.maker.Flush();
    std::vector<MarkedLine>& lines = walk.maker.Lines();
    // Headings carry the anchors Markdown writers give them, "#chapter-two" and, for a
    // repeated heading, "#chapter-two-1".
    std::unordered_map<std::string, int> slugsSeen;
    for (MarkedLine& line : lines) {
        if (line.headingLevel == 0) continue;
        std::string slug = HeadingSlug(line.plain);
        // The count is read before it goes up: the first "notes" sees 0 and stays plain, the
        // second sees 1 and becomes "notes-1".
        if (const int seen = slugsSeen[slug]++; seen > 0) slug += "-" + std::to_string(seen);
        line.anchors.push_back(std::move(slug));
    }
    std::vector<std::size_t> targets(walk.links.targets.size());
    for (std::size_t k = 0; k < targets.size(); ++k)
        targets[k] = k;
    // This needs the anchors just added, and must come before the split moves the text away.
    MarkLinkTargets(lines, targets, walk.links);

    // Markdown headings run from 1 to 6, so 7 means that none was found.
    int top = 7, topCount = 0;
    for (const MarkedLine& line : lines)
        if (line.headingLevel > 0 && line.headingLevel < top) top = line.headingLevel;
    for (const MarkedLine& line : lines)
        if (line.headingLevel == top) ++topCount;
    int level = top;
    // With levels 1, 2, 3, 2 the top is 1 and occurs once, so the next level in use, 2, starts the
    // chapters. A lone heading with nothing deeper below it leaves the level at the top, so it
    // starts a chapter itself and the book's title is not touched.
    if (topCount == 1) {
        int next = 7;
        for (const MarkedLine& line : lines)
            if (line.headingLevel > top && line.headingLevel < next) next = line.headingLevel;
        if (next < 7) {
            level = next;
            for (const MarkedLine& line : lines)
                if (line.headingLevel == top) {
                    context.book.SetProperty("Title", line.plain);
                    break;
                }
        }
    }
    // Read only now, since the step above may just have set it from the single top heading.
    const std::string title = context.book.Property("Title");
    if (top < 7) {
        // Only headings at `level` start chapters; the single title heading stays in the
        // opening section.
        for (MarkedLine& line : lines)
            if (line.headingLevel > 0 && line.headingLevel < level) line.headingLevel = level + 10;
        // A title at level 1 over chapters at 2 has become 12 by now, past the "up to level" test,
        // so it does not start a chapter.
        context.book.chapters = SplitAtHeadings(lines, level, title);
    } else {
        context.book.chapters = SplitByWords(lines, 5000);
    }
    ResolveLinks(walk.links, context.book);
    return {};
}

} // namespace vlm::import
