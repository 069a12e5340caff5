#pragma once
// Writing a book's text as the document's bracket markup, one paragraph per line.
//
// Text from a book is escaped so that the page shows it exactly as written: '&', '<' and
// '>' become entities, '[' and '#' numeric references (so that no markup tag and no
// placeholder can form from the book's own words), and the five characters the page
// builder would otherwise repair ("â", "é", "è", "á", "…") numeric references too.
//
// LineMaker collects the text of a walk over a book (an HTML tree, Markdown events, FB2
// sections) into such lines: blocks open and close paragraphs, inline styles are closed
// at the end of each line and opened again on the next, runs of white space collapse to
// one space, and a paragraph without any content is not written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);
// The same for an attribute value in double quotes.
std::string EscapedAttribute(std::string_view text);
// Plain text of a line: markup tags and HTML removed, entities left as they are. For
// section names taken from headings.
std::string CollapseSpaces(std::string_view text);

struct MarkedLine {
    std::string text;                 // the finished line
    int headingLevel = 0;             // 1..6 for a heading, else 0
    std::string plain;                // the line's text without markup (a heading's name)
    std::vector<std::string> anchors; // ids that point at this line
};

enum class BlockKind { Plain, Heading, Quote, Center, Right, Preformatted, ListItem };

class LineMaker {
public:
    // A block element starts (and ends any paragraph in progress). `level` is the
    // heading level for BlockKind::Heading.
    void BeginBlock(BlockKind kind, int level = 0);
    void EndBlock();
    // Text of the book, unescaped UTF-8. Outside preformatted blocks white space
    // collapses; inside them every line break starts a line.
    void Text(std::string_view text);
    // Markup written as it stands (a picture, a link's tag); it counts as content.
    void Raw(std::string_view markup);
    // An inline span: `open` is written before its first content on every line it
    // reaches, `close` at its end and at the end of each such line.
    void OpenSpan(std::string open, std::string close);
    void CloseSpan();
    void LineBreak();  // [BR] within the paragraph
    void SceneBreak(); // a [BREAK] line of its own
    // An id that points here: the next line written carries it.
    void Anchor(std::string id);
    // Ends any paragraph in progress.
    void Flush();

    std::vector<MarkedLine>& Lines() { return m_lines; }
    std::size_t ByteCount() const { return m_bytes; }

private:
    struct Span {
        std::string open, close;
    };
    struct Block {
        BlockKind kind;
        int level;
    };
    void StartContent();
    void AppendChar(char c);

    std::vector<MarkedLine> m_lines;
    std::vector<Block> m_blocks;
    std::vector<Span> m_spans;
    std::size_t m_spansWritten = 0; // spans whose open is in the current line
    std::string m_line;
    std::string m_plain;
    std::vector<std::string> m_anchors;
    bool m_hasContent = false;
    bool m_pendingSpace = false;
    std::size_t m_bytes = 0;
};

} // namespace vlm
