#include "core/document/PageBounds.h"

#include <algorithm>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

namespace vlm {

PageLimits PageLimits::None() {
    constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
    return PageLimits{kAll, kAll, kAll, kAll, kAll};
}

namespace {

constexpr std::string_view kVoid[] = {"br",    "hr",    "img",      "meta",    "link",   "input",
                                      "col",   "area",  "base",     "wbr",     "param",  "source",
                                      "embed", "frame", "basefont", "isindex", "keygen", "track"};
constexpr std::string_view kBlocks[] = {
    "p",  "div", "table", "tr", "td", "th", "ul",         "ol",  "li",     "dl", "dt",      "dd",
    "h1", "h2",  "h3",    "h4", "h5", "h6", "blockquote", "pre", "center", "hr", "address", "form"};
// Parts of a table that go wherever their table goes.
constexpr std::string_view kTableParts[] = {"tr",    "td",    "th",      "tbody",
                                            "thead", "tfoot", "caption", "colgroup"};

bool IsOneOf(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// How many times the layout goes over what lies inside `tableDepth` tables: each table
// lays its cells out more than once (measured: content inside nested tables costs about
// twice as much a level).
std::size_t TableWeight(std::size_t tableDepth) {
    return std::size_t(1) << std::min<std::size_t>(tableDepth, 10);
}

// What an element costs the layout, in units of a plain paragraph: measured, a table
// with its row and cell costs about as much as a dozen paragraphs, more inside tables.
std::size_t Cost(std::string_view name, std::size_t tableDepth) {
    std::size_t base = 1;
    if (name == "table")
        base = 6;
    else if (name == "tr" || name == "td" || name == "th")
        base = 2;
    return base * TableWeight(tableDepth);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where a text longer than `room` bytes is best cut: after a space in its second half,
// else at `room` moved back to the start of a character and out of an entity. Never 0.
std::size_t CutPoint(std::string_view text, std::size_t room) {
    room = std::max<std::size_t>(room, 1);
    for (std::size_t i = room; i > room / 2; --i)
        if (IsSpace(text[i - 1])) return i;
    std::size_t cut = room;
    while (cut > 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    const std::size_t amp = text.rfind('&', cut - 1);
    if (amp != std::string_view::npos && amp > 0 && cut - amp < 12 &&
        text.substr(amp, cut - amp).find(';') == std::string_view::npos)
        cut = amp;
    return cut;
}

class Bounder {
public:
    Bounder(std::string_view body, std::size_t wanted, const PageLimits& limits)
        : m_body(body), m_wanted(wanted), m_limits(limits) {}

    BoundedBody Run() {
        std::size_t pos = 0;
        while (pos < m_body.size()) {
            if (m_body[pos] == '<') {
                const std::size_t end = TagEnd(pos);
                Tag(m_body.substr(pos, end - pos));
                pos = end;
                continue;
            }
            std::size_t next = m_body.find('<', pos);
            if (next == std::string_view::npos) next = m_body.size();
            Text(m_body.substr(pos, next - pos));
            pos = next;
        }
        BoundedBody result;
        result.text = std::move(m_out);
        result.part = std::min(m_wanted, m_part);
        result.parts = m_part + 1;
        result.changed = m_changed;
        return result;
    }

private:
    struct Element {
        std::string name;
        std::string_view tag; // as written, to open it again in the next part
        bool dropped = false;
    };

    // The end of the tag that starts at `pos` (a '<'), read as the page view's parser
    // reads it: every '<' starts a tag, whatever follows, and the tag runs to the next
    // '>' outside a quoted attribute value, or to the end of the body. Each byte is
    // looked at once.
    std::size_t TagEnd(std::size_t pos) const {
        if (m_body.substr(pos, 4) == "<!--") {
            const std::size_t close = m_body.find("-->", pos + 4);
            return close == std::string_view::npos ? m_body.size() : close + 3;
        }
        char quote = 0;
        char lastSeen = 0; // the last character outside quotes that is not a space
        for (std::size_t i = pos + 1; i < m_body.size(); ++i) {
            const char c = m_body[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '>') {
                return i + 1;
            } else if ((c == '"' || c == '\'') && lastSeen == '=') {
                quote = c;
            } else if (!IsSpace(c)) {
                lastSeen = c;
            }
        }
        return m_body.size();
    }

    void Emit(std::string_view text) {
        m_partBytes += text.size();
        if (m_part == m_wanted) m_out.append(text);
    }

    bool PartFull() const {
        return m_partBytes >= m_limits.maxPartBytes || m_partCost >= m_limits.maxPartCost;
    }

    void CloseOpen() {
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i].dropped) continue;
            Emit("</");
            Emit(m_stack[i].name);
            Emit(">");
        }
    }

    void ReopenOpen() {
        std::size_t tables = 0;
        for (const Element& element : m_stack) {
            if (element.dropped) continue;
            Emit(element.tag);
            m_partCost += Cost(element.name, tables);
            if (element.name == "table") ++tables;
        }
    }

    void CutPart() {
        CloseOpen();
        ++m_part;
        m_partBytes = m_partCost = m_blockText = m_wordRun = m_tokens = 0;
        m_changed = true;
        ReopenOpen();
    }

    void BreakBlock() {
        CloseOpen();
        ReopenOpen();
        m_blockText = m_wordRun = 0;
        m_changed = true;
    }

    void Push(std::string_view name, std::string_view tag, bool dropped) {
        m_stack.push_back({std::string(name), tag, dropped});
        ++m_counts[m_stack.back().name];
        if (name == "table") m_tableDropped.push_back(dropped);
        if (!dropped) {
            ++m_depth;
            if (name == "table") ++m_tableDepth;
        }
    }

    Element Pop() {
        Element top = std::move(m_stack.back());
        m_stack.pop_back();
        --m_counts[top.name];
        if (top.name == "table") m_tableDropped.pop_back();
        if (!top.dropped) {
            --m_depth;
            if (top.name == "table") --m_tableDepth;
        }
        return top;
    }

    // The parser closes some elements by itself when another one starts; followed so
    // that ordinary unclosed paragraphs, items and cells do not count as nesting. Looked
    // for near the top only, so that a deep stack costs no time.
    void CloseImplicitly(std::string_view name) {
        if (m_stack.empty()) return;
        auto closeUpTo = [&](std::initializer_list<std::string_view> closed,
                             std::initializer_list<std::string_view> stops) {
            const std::size_t lowest = m_stack.size() > 16 ? m_stack.size() - 16 : 0;
            for (std::size_t i = m_stack.size(); i-- > lowest;) {
                const std::string& open = m_stack[i].name;
                if (std::find(stops.begin(), stops.end(), open) != stops.end()) return;
                if (std::find(closed.begin(), closed.end(), open) != closed.end()) {
                    while (m_stack.size() > i)
                        Pop();
                    return;
                }
            }
        };
        // An item closes the one before only when that item is the innermost element:
        // with a paragraph or an italic run left open in it, the parser nests the next
        // item inside, and a list of such items grows as deep as it is long.
        if (name == "li") {
            if (m_stack.back().name == "li") Pop();
        } else if (name == "dt" || name == "dd")
            closeUpTo({"dt", "dd"}, {"dl", "table"});
        else if (name == "tr")
            closeUpTo({"tr"}, {"table"});
        else if (name == "td" || name == "th")
            closeUpTo({"td", "th"}, {"tr", "table"});
        if (IsOneOf(name, kBlocks) && !m_stack.empty() && m_stack.back().name == "p") Pop();
    }

    void Tag(std::string_view tag) {
        if (m_tokens > 0 && PartFull()) CutPart();
        ++m_tokens;
        // The name as the parser reads it: after any spaces (and the '/' of an end tag),
        // up to a space or one of > / = <. Any name counts, a made-up one included: the
        // parser makes an element of it all the same.
        std::size_t at = 1;
        const auto skipSpaces = [&] {
            while (at < tag.size() && IsSpace(tag[at]))
                ++at;
        };
        skipSpaces();
        if (at < tag.size() && tag[at] == '!') {
            Emit(tag);
            return;
        }
        const bool closing = at < tag.size() && tag[at] == '/';
        if (closing) {
            ++at;
            skipSpaces();
        }
        std::string name;
        for (; at < tag.size(); ++at) {
            const char c = tag[at];
            if (IsSpace(c) || c == '>' || c == '/' || c == '=' || c == '<') break;
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (name.empty()) {
            Emit(tag);
            return;
        }
        // A block shown (not left out) starts the text's measures afresh.
        const bool block = IsOneOf(name, kBlocks);
        const auto newBlock = [&] {
            if (block) m_blockText = m_wordRun = 0;
        };
        if (closing) {
            auto count = m_counts.find(name);
            if (count == m_counts.end() || count->second == 0) {
                Emit(tag); // closes nothing open: the parser ignores it, and so do we
                return;
            }
            for (;;) {
                Element top = Pop();
                if (top.name != name) continue;
                if (top.dropped) {
                    m_changed = true;
                } else {
                    Emit(tag);
                    newBlock();
                }
                return;
            }
        }
        CloseImplicitly(name);
        if (IsOneOf(name, kVoid) || tag.ends_with("/>")) {
            Emit(tag);
            newBlock();
            m_partCost += Cost(name, m_tableDepth);
            return;
        }
        const bool drop =
            m_depth >= m_limits.maxDepth ||
            (name == "table" && m_tableDepth >= m_limits.maxTableDepth) ||
            (IsOneOf(name, kTableParts) && !m_tableDropped.empty() && m_tableDropped.back());
        Push(name, tag, drop);
        if (drop) {
            // A block left out no longer parts the words on either side of it.
            if (block) Emit(" ");
            m_changed = true;
            return;
        }
        Emit(tag);
        newBlock();
        m_partCost += Cost(name, m_tableDepth - (name == "table"));
    }

    // `text` with a zero-width space after every kLongestWord bytes that hold no space
    // (the run carried on from the text before counts), at a character's start and
    // outside an entity: the page view lays out a long word that it cannot break far
    // slower than linearly (16 KB of one word took seconds).
    std::string BreakLongWords(std::string_view text) {
        constexpr std::size_t kLongestWord = 512;
        constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
        std::string out;
        out.reserve(text.size() + text.size() / kLongestWord * kZeroWidthSpace.size());
        std::size_t entity = 0; // bytes since an '&' that no ';' ended yet
        for (const char c : text) {
            if (IsSpace(c)) {
                m_wordRun = 0;
                entity = 0;
            } else {
                if (m_wordRun >= kLongestWord && entity == 0 &&
                    (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                    out += kZeroWidthSpace;
                    m_wordRun = 0;
                    m_changed = true;
                }
                ++m_wordRun;
                if (c == '&')
                    entity = 1;
                else if (entity > 0)
                    entity = c == ';' || entity > 10 ? 0 : entity + 1;
            }
            out += c;
        }
        return out;
    }

    void Text(std::string_view given) {
        const std::string broken = BreakLongWords(given);
        std::string_view text = broken;
        const bool blank = std::all_of(text.begin(), text.end(), IsSpace);
        if (m_tokens > 0 && PartFull() && !blank) CutPart();
        while (!text.empty()) {
            if (m_blockText >= m_limits.maxBlockText) BreakBlock();
            const std::size_t blockRoom = m_limits.maxBlockText - m_blockText;
            // Text inside tables counts as often as it is laid out.
            const std::size_t weight = TableWeight(m_tableDepth);
            const std::size_t partRoom = m_partBytes < m_limits.maxPartBytes
                                             ? (m_limits.maxPartBytes - m_partBytes) / weight
                                             : 0;
            if (partRoom == 0 && m_tokens > 0) {
                CutPart();
                continue;
            }
            const bool byPart = partRoom > 0 && partRoom < blockRoom;
            const std::size_t room = byPart ? partRoom : blockRoom;
            ++m_tokens;
            if (text.size() <= room) {
                Emit(text);
                m_partBytes += text.size() * (weight - 1);
                m_blockText += text.size();
                return;
            }
            const std::size_t cut = CutPoint(text, room);
            Emit(text.substr(0, cut));
            m_partBytes += cut * (weight - 1);
            m_blockText += cut;
            text.remove_prefix(cut);
            if (byPart)
                CutPart();
            else
                BreakBlock();
        }
    }

    std::string_view m_body;
    std::size_t m_wanted;
    const PageLimits& m_limits;
    std::string m_out;
    std::vector<Element> m_stack;
    std::unordered_map<std::string, std::size_t> m_counts; // open elements by name
    std::vector<bool> m_tableDropped;                      // of each open table
    std::size_t m_depth = 0;                               // elements open and shown
    std::size_t m_tableDepth = 0;                          // tables open and shown
    std::size_t m_part = 0;
    std::size_t m_partBytes = 0;
    std::size_t m_partCost = 0;
    std::size_t m_blockText = 0; // text since the last block began or ended
    std::size_t m_wordRun = 0;   // text since the last space in the block
    std::size_t m_tokens = 0;    // tags and texts in the part so far
    bool m_changed = false;
};

} // namespace

BoundedBody BoundPageBody(std::string_view body, std::size_t wanted, const PageLimits& limits) {
    BoundedBody result = Bounder(body, wanted, limits).Run();
    if (wanted >= result.parts) result = Bounder(body, result.parts - 1, limits).Run();
    return result;
}

} // namespace vlm
