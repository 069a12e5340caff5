/*
 * Escapes book text for the bracket markup and assembles it into finished lines. A caller walks
 * its source and calls LineMaker's block, span and text methods; StartContent writes the delayed
 * space and span openings just before real content, and Flush closes the line, wraps it in its
 * block's tags and stores it. The block and span stacks outlive a line, while the line buffers are
 * emptied by each Flush.
 */
#include "core/import/BookMarkup.h"

#include "core/text/TextFunctions.h"

namespace vlm {

void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '[':
            out += "&#91;";
            continue;
        case '#':
            out += "&#35;";
            continue;
        case '\r':
        case '\n':
        case '\t':
            out += ' ';
            continue;
        default:
            break;
        }
        if (c == '\xC3' && i + 1 < text.size()) {
            const char* ref = nullptr;
            switch (text[i + 1]) {
            case '\xA2':
                ref = "&#226;";
                break; // â
            case '\xA9':
                ref = "&#233;";
                break; // é
            case '\xA8':
                ref = "&#232;";
                break; // è
            case '\xA1':
                ref = "&#225;";
                break; // á
            default:
                break;
            }
            if (ref) {
                out += ref;
                ++i;
                continue;
            }
        }
        // substr stops at the end of the text, so a cut-off sequence simply does not match. Adding
        // 2 here and 1 in the loop passes the three bytes.
        if (c == '\xE2' && text.substr(i, 3) == "\xE2\x80\xA6") {
            out += "&#8230;";
            i += 2;
            continue;
        }
        // Without the cast, a signed char would make bytes from 0x80 up negative, and UTF-8 text
        // would be dropped here.
        if (static_cast<unsigned char>(c) < 32) continue; // other control characters
        out += c;
    }
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string EscapedAttribute(std::string_view text) {
    std::string out;
    // Quotes are replaced after Escaped has run, so the '&' of "&quot;" is not escaped again.
    for (char c : Escaped(text))
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    return out;
}

std::string CollapseSpaces(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (IsBlank(c)) {
            // A blank is only remembered, and only once something is written, so "  a  b " gives
            // "a b" with nothing at either end.
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

void LineMaker::BeginBlock(BlockKind kind, int level) {
    // Flushed before the push, so text already collected keeps the form of the outer block;
    // EndBlock flushes before its pop for the same reason.
    Flush();
    m_blocks.push_back({kind, level});
}

void LineMaker::EndBlock() {
    Flush();
    if (!m_blocks.empty()) m_blocks.pop_back();
}

void LineMaker::StartContent() {
    if (!m_hasContent) {
        m_hasContent = true;
        m_pendingSpace = false;
    }
    // The space goes in before the span openings: "a ", then a span holding "b", puts the space
    // outside the span.
    if (m_pendingSpace) {
        m_line += ' ';
        m_plain += ' ';
        m_pendingSpace = false;
    }
    for (; m_spansWritten < m_spans.size(); ++m_spansWritten)
        m_line += m_spans[m_spansWritten].open;
}

void LineMaker::Text(std::string_view text) {
    // Any enclosing preformatted block counts, not just the innermost one.
    bool pre = false;
    for (const Block& block : m_blocks)
        if (block.kind == BlockKind::Preformatted) pre = true;
    std::size_t start = 0;
    while (start < text.size()) {
        const char c = text[start];
        if (pre) {
            if (c == '\n') {
                Flush();
                ++start;
                continue;
            }
            if (c == '\r') {
                ++start;
                continue;
            }
            if (c == ' ' || c == '\t') {
                StartContent();
                m_line += "&#160;";
                m_plain += ' ';
                ++start;
                continue;
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            if (m_hasContent) m_pendingSpace = true;
            ++start;
            continue;
        }
        // A run of ordinary characters at once.
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' &&
               text[end] != '\r' && text[end] != '\f')
            ++end;
        StartContent();
        const std::size_t before = m_line.size();
        AppendEscaped(m_line, text.substr(start, end - start));
        // Counts text after escaping, so '&' adds five. `before` is taken after StartContent,
        // which keeps spaces and span tags out of the count.
        m_bytes += m_line.size() - before;
        m_plain.append(text.substr(start, end - start));
        start = end;
    }
}

void LineMaker::Raw(std::string_view markup) {
    StartContent();
    m_line += markup;
    m_bytes += markup.size();
}

void LineMaker::OpenSpan(std::string open, std::string close) {
    m_spans.push_back({std::move(open), std::move(close)});
}

void LineMaker::CloseSpan() {
    if (m_spans.empty()) return;
    // The closing text is written only if this span's opening is in the current line, so a span
    // without content leaves no tags.
    if (m_spansWritten == m_spans.size()) {
        m_line += m_spans.back().close;
        --m_spansWritten;
    }
    m_spans.pop_back();
}

void LineMaker::LineBreak() {
    if (!m_hasContent) return;
    m_line += "[BR]";
    m_pendingSpace = false;
}

void LineMaker::SceneBreak() {
    Flush();
    MarkedLine line;
    line.text = "[BREAK]";
    line.anchors = std::move(m_anchors);
    // A moved-from vector has no guaranteed contents, so it is cleared before it collects the next
    // ids.
    m_anchors.clear();
    m_lines.push_back(std::move(line));
}

void LineMaker::Anchor(std::string id) {
    if (!id.empty()) m_anchors.push_back(std::move(id));
}

void LineMaker::Flush() {
    // Waiting anchors are left alone here, so they pass to the next line that is written.
    if (!m_hasContent) {
        m_line.clear();
        m_plain.clear();
        m_spansWritten = 0;
        return;
    }
    // Closes the innermost span first. The spans stay on the stack, and the zeroed counter makes
    // StartContent open them again on the next line.
    for (std::size_t i = m_spansWritten; i-- > 0;)
        m_line += m_spans[i].close;
    m_spansWritten = 0;
    // The innermost block that gives the paragraph a form of its own decides it.
    BlockKind kind = BlockKind::Plain;
    int level = 0;
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
        if (it->kind == BlockKind::Plain || it->kind == BlockKind::Preformatted) continue;
        kind = it->kind;
        level = it->level;
        break;
    }
    MarkedLine line;
    const std::string body = Trim(m_line);
    switch (kind) {
    case BlockKind::Heading: {
        // The tag stops at H4 while headingLevel keeps the real depth: level 6 is written as H4
        // and recorded as 6, level 0 becomes 1 in both.
        const int shown = level < 1 ? 1 : (level > 4 ? 4 : level);
        const std::string tag = "H" + std::to_string(shown);
        line.text = "[" + tag + "]" + body + "[/" + tag + "]";
        line.headingLevel = level < 1 ? 1 : level;
        break;
    }
    case BlockKind::Quote:
        line.text = "[QUOTE]" + body + "[/QUOTE]";
        break;
    case BlockKind::Center:
        line.text = "[CENTER]" + body + "[/CENTER]";
        break;
    case BlockKind::Right:
        line.text = "[RIGHT]" + body + "[/RIGHT]";
        break;
    case BlockKind::ListItem:
        line.text = "\xE2\x80\xA2 " + body;
        break;
    default:
        line.text = body;
        break;
    }
    line.plain = CollapseSpaces(m_plain);
    line.anchors = std::move(m_anchors);
    m_anchors.clear();
    m_lines.push_back(std::move(line));
    m_line.clear();
    m_plain.clear();
    m_hasContent = false;
    m_pendingSpace = false;
}

} // namespace vlm
