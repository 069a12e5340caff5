/*
 * Parses a chapter with libxml2 and turns its tree into calls on a LineMaker. The constructor
 * picks the encoding through DeclaredHtmlEncoding and builds the tree; Facts reads the title and
 * style sources from the head, from which a caller can fill a StyleSheet before passing it to Walk
 * in the hooks. Walk visits the body once: entering an element opens a block and spans according
 * to its name, rule and style, and leaving it closes the same number. A Frame stack carries that
 * count from entry to exit.
 */
#include "core/import/HtmlWalk.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <vector>

#include "core/import/XmlSupport.h"
#include "core/text/TextFunctions.h"

namespace vlm::import {

namespace {
// Sets only when Walk reports text as nested too deeply. It is not handed to WalkTree, so changing
// it does not change how deep the walk goes.
constexpr int kMaxDepth = 256;

std::string Lower(std::string_view text) {
    return LowerCase(text);
}

// HTML element names as the HTML parser gives them (an XHTML "epub:switch" keeps its
// prefix and so matches nothing we know).
std::string Name(const xmlNode* node) {
    return node->name ? Lower(reinterpret_cast<const char*>(node->name)) : std::string();
}

std::string Attribute(const xmlNode* node, std::string_view name) {
    return XmlAttribute(node, name);
}

// Whether the first thing inside `node`, blanks aside, is a `name` element.
bool FirstElementIs(const xmlNode* node, std::string_view name) {
    // Comments and other node types are passed over; text counts only if it holds a non-blank
    // character. "<a> <sup>1</sup></a>" matches "sup", while "<a>see <sup>1</sup></a>" does not.
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return Name(child) == name;
        if (child->type == XML_TEXT_NODE && child->content)
            for (const xmlChar* c = child->content; *c; ++c)
                if (!IsBlank(char(*c))) return false;
    }
    return false;
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
} // namespace

// An unset field leaves the present value alone, but an explicit "off" replaces an "on". That is
// why the fields are optionals: "font-weight: normal" in a later rule can cancel an earlier
// "bold".
void TextStyle::MergeFrom(const TextStyle& other) {
    if (other.italic) italic = other.italic;
    if (other.bold) bold = other.bold;
    if (other.underline) underline = other.underline;
    if (other.smallCaps) smallCaps = other.smallCaps;
    if (other.hidden) hidden = other.hidden;
    if (other.align) align = other.align;
}

// Within one list a later declaration overwrites an earlier one for the same field. Unknown
// properties and pieces without a colon are ignored.
TextStyle StyleSheet::ParseDeclarations(std::string_view declarations) {
    TextStyle style;
    std::size_t start = 0;
    while (start < declarations.size()) {
        std::size_t end = declarations.find(';', start);
        if (end == std::string_view::npos) end = declarations.size();
        const std::string_view declaration = declarations.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string property = Lower(TrimView(declaration.substr(0, colon)));
        std::string value = Lower(TrimView(declaration.substr(colon + 1)));
        // The mark is only cut off so that the value compares clean, as in "bold !important"; it
        // gives the declaration no precedence.
        if (const std::size_t important = value.find("!important"); important != std::string::npos)
            value = std::string(TrimView(std::string_view(value).substr(0, important)));
        if (property == "font-style") {
            style.italic = value == "italic" || value == "oblique";
        } else if (property == "font-weight") {
            // atoi gives 0 for a keyword, so "normal" fails both tests and sets bold to false. Of
            // the numbers, 600 counts as bold and 500 does not.
            const int weight = std::atoi(value.c_str());
            style.bold = value == "bold" || value == "bolder" || weight >= 600;
        } else if (property == "text-decoration" || property == "text-decoration-line") {
            style.underline = value.find("underline") != std::string::npos;
        } else if (property == "font-variant" || property == "font-variant-caps") {
            style.smallCaps = value.find("small-caps") != std::string::npos;
        } else if (property == "display") {
            style.hidden = value == "none";
        } else if (property == "visibility") {
            style.hidden = value == "hidden";
        } else if (property == "text-align") {
            // Other values, "left" and "justify" among them, give Plain rather than unset, so they
            // override an alignment merged earlier.
            style.align = value == "center"  ? BlockKind::Center
                          : value == "right" ? BlockKind::Right
                                             : BlockKind::Plain;
        } else if (property == "font") {
            // The shorthand is only searched for the words that switch something on; one that
            // names none of them leaves the fields as they were.
            if (value.find("italic") != std::string::npos) style.italic = true;
            if (value.find("bold") != std::string::npos) style.bold = true;
            if (value.find("small-caps") != std::string::npos) style.smallCaps = true;
        }
    }
    return style;
}

void StyleSheet::Add(std::string_view css) {
    // Comments out first.
    std::string text;
    text.reserve(css.size());
    for (std::size_t i = 0; i < css.size(); ++i) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            // Stops on the closing slash; the loop's own increment then steps past it.
            i = end + 1;
            continue;
        }
        text += css[i];
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string::npos) break;
        const std::string_view selectors = TrimView(std::string_view(text).substr(pos, open - pos));
        // The rule's end, counting nested braces (an @media block holds rules).
        int depth = 0;
        std::size_t close = open;
        // Ends on the brace that brings the depth back to 0. If there is none, close equals
        // text.size(), the declarations run to the end of the text, and pos lands beyond it, which
        // ends the outer loop.
        for (; close < text.size(); ++close) {
            if (text[close] == '{') ++depth;
            if (text[close] == '}' && --depth == 0) break;
        }
        pos = close + 1;
        // pos is already behind the whole block, so an @media rule is skipped together with the
        // rules inside it.
        if (selectors.empty() || selectors[0] == '@') continue;
        const TextStyle style =
            ParseDeclarations(std::string_view(text).substr(open + 1, close - open - 1));
        std::size_t start = 0;
        // One rule may serve several selectors: "h1, .note" stores its style under both "h1" and
        // ".note".
        while (start <= selectors.size()) {
            std::size_t comma = selectors.find(',', start);
            if (comma == std::string_view::npos) comma = selectors.size();
            const std::string selector = Lower(TrimView(selectors.substr(start, comma - start)));
            start = comma + 1;
            // Only forms that For can look up are kept. Combinators, ids, attributes and
            // pseudo-classes would need the element's surroundings or more than its name and
            // classes, so "div p" or "a:hover" is dropped rather than applied too widely.
            if (selector.empty() || selector.find_first_of(" >+~[:*#") != std::string::npos)
                continue;
            // ".a.b" asks for two classes at once, which For does not test.
            if (std::count(selector.begin(), selector.end(), '.') > 1) continue;
            // Merging instead of assigning lets "p {font-style: italic}" and a later "p
            // {font-weight: bold}" add up.
            m_rules[selector].MergeFrom(style);
        }
    }
}

// Merges field by field, so where both sheets set a field for the same selector, `other` wins.
// Sheets should therefore be added in the order the chapter lists them.
void StyleSheet::AddRules(const StyleSheet& other) {
    for (const auto& [selector, style] : other.m_rules)
        m_rules[selector].MergeFrom(style);
}

// Merges from general to particular, a later match winning. For a "p" with classes "note big" the
// order is "p", ".note", "p.note", ".big", "p.big"; it follows the class attribute, not the order
// of rules in the sheet. Name and classes are lower-cased because Add stores selectors that way.
TextStyle StyleSheet::For(std::string_view name, std::string_view classes) const {
    TextStyle style;
    if (m_rules.empty()) return style;
    const std::string element = Lower(name);
    if (auto it = m_rules.find(element); it != m_rules.end()) style.MergeFrom(it->second);
    std::size_t start = 0;
    while (start < classes.size()) {
        while (start < classes.size() && IsBlank(classes[start]))
            ++start;
        std::size_t end = start;
        while (end < classes.size() && !IsBlank(classes[end]))
            ++end;
        if (end > start) {
            const std::string cls = "." + Lower(classes.substr(start, end - start));
            if (auto it = m_rules.find(cls); it != m_rules.end()) style.MergeFrom(it->second);
            if (auto it = m_rules.find(element + cls); it != m_rules.end())
                style.MergeFrom(it->second);
        }
        start = end;
    }
    return style;
}

std::string DeclaredHtmlEncoding(std::string_view bytes) {
    // A byte order mark outranks any declaration in the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
    if (bytes.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
    if (bytes.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
    // Only the first 2048 bytes are searched, lower-cased so that the spelling of the keywords
    // does not matter; the name found is returned in upper case.
    const std::string head = Lower(bytes.substr(0, 2048));
    // Skips quotes, "=" and blanks after the keyword, then takes the run of characters an encoding
    // name can have: for charset="iso-8859-1" it yields iso-8859-1. The result is empty if no such
    // character follows.
    auto valueAfter = [&](std::size_t at) {
        std::size_t start = at;
        while (start < head.size() && (head[start] == '"' || head[start] == '\'' ||
                                       head[start] == '=' || IsBlank(head[start])))
            ++start;
        std::size_t end = start;
        while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) ||
                                     head[end] == '-' || head[end] == '_' || head[end] == '.'))
            ++end;
        return head.substr(start, end - start);
    };
    if (head.starts_with("<?xml")) {
        const std::size_t end = head.find("?>");
        const std::size_t at = head.find("encoding");
        // The word must come before "?>", or an "encoding" in the chapter's own text could be
        // taken for the declaration.
        if (at != std::string::npos && at < end) {
            const std::string name = valueAfter(at + 8);
            if (!name.empty()) return UpperCase(name);
        }
    }
    // Finds both <meta charset="..."> and the older content="text/html; charset=...", since only
    // the word itself is looked for.
    if (const std::size_t at = head.find("charset"); at != std::string::npos) {
        const std::string name = valueAfter(at + 7);
        if (!name.empty()) return UpperCase(name);
    }
    return "UTF-8";
}

// Returns "" for everything but the four schemes, relative links such as "chapter2.html" included.
// The scheme is compared in lower case, while the href goes into the tag with its own spelling,
// escaped.
std::string ExternalLinkTag(std::string_view href) {
    const std::string scheme = Lower(href.substr(0, href.find(':')));
    if (href.find(':') == std::string_view::npos ||
        (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "ftp"))
        return {};
    return "<a href=\"" + EscapedAttribute(href) + "\">";
}

HtmlDocument::HtmlDocument(std::string_view bytes) {
    // htmlReadMemory takes the size as an int. Returning here leaves m_doc null, which makes
    // Valid() false, Facts() empty and Walk() a success that adds nothing.
    if (bytes.size() > 0x7FFFFFFF) return;
    SilenceXmlErrors();
    std::string encoding = DeclaredHtmlEncoding(bytes);
    // The handler is fetched only to learn whether libxml2 knows the declared name, and is closed
    // again at once; the parser gets the name itself. An unknown name falls back to UTF-8.
    const xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler)
        encoding = "UTF-8";
    else
        xmlCharEncCloseFunc(handler);
    m_doc = htmlReadMemory(bytes.data(), int(bytes.size()), nullptr, encoding.c_str(),
                           HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                               HTML_PARSE_NONET | HTML_PARSE_COMPACT);
}

HtmlDocument::~HtmlDocument() {
    if (m_doc) xmlFreeDoc(static_cast<xmlDocPtr>(m_doc));
}

HtmlFacts HtmlDocument::Facts() const {
    HtmlFacts facts;
    if (!m_doc) return facts;
    xmlNode* root = xmlDocGetRootElement(static_cast<xmlDocPtr>(m_doc));
    xmlNode* head = FindElement(root, "head");
    if (!head) return facts;
    if (xmlNode* title = FindElement(head, "title")) facts.title = CollapseSpaces(XmlText(title));
    // Looks at the direct children of the head only. Style blocks are joined in document order
    // with a line break between them, but links go into a separate list, so the order of blocks
    // relative to links is not kept.
    for (xmlNode* node = head->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = Name(node);
        if (name == "style") facts.styleText += XmlText(node) + "\n";
        // rel can hold several words, hence a search rather than a comparison.
        if (name == "link" && Lower(Attribute(node, "rel")).find("stylesheet") != std::string::npos)
            facts.styleLinks.push_back(Attribute(node, "href"));
    }
    return facts;
}

namespace {
enum class Role { Block, Heading, Quote, Pre, ListItem, Row, Cell, Skip, Inline };

struct ElementRule {
    std::string_view name;
    Role role;
    const char* dropped; // the `dropped:` kind when skipped, or null
};

// Elements not listed here are Inline: they start no block, and their content flows into the
// current one. A Skip entry leaves out the whole subtree, and its third field, if set, is reported
// to the book. "noscript" is a Block because scripts are dropped, which makes its content the one
// to show.
constexpr ElementRule kRules[] = {
    {"p", Role::Block, nullptr},
    {"div", Role::Block, nullptr},
    {"section", Role::Block, nullptr},
    {"article", Role::Block, nullptr},
    {"header", Role::Block, nullptr},
    {"footer", Role::Block, nullptr},
    {"aside", Role::Block, nullptr},
    {"nav", Role::Block, nullptr},
    {"main", Role::Block, nullptr},
    {"figure", Role::Block, nullptr},
    {"figcaption", Role::Block, nullptr},
    {"dd", Role::Block, nullptr},
    {"dt", Role::Block, nullptr},
    {"dl", Role::Block, nullptr},
    {"address", Role::Block, nullptr},
    {"center", Role::Block, nullptr},
    {"caption", Role::Block, nullptr},
    {"body", Role::Block, nullptr},
    {"ul", Role::Block, nullptr},
    {"ol", Role::Block, nullptr},
    {"h1", Role::Heading, nullptr},
    {"h2", Role::Heading, nullptr},
    {"h3", Role::Heading, nullptr},
    {"h4", Role::Heading, nullptr},
    {"h5", Role::Heading, nullptr},
    {"h6", Role::Heading, nullptr},
    {"blockquote", Role::Quote, nullptr},
    {"pre", Role::Pre, nullptr},
    {"li", Role::ListItem, nullptr},
    {"tr", Role::Row, nullptr},
    {"td", Role::Cell, nullptr},
    {"th", Role::Cell, nullptr},
    {"head", Role::Skip, nullptr},
    {"title", Role::Skip, nullptr},
    {"style", Role::Skip, nullptr},
    {"template", Role::Skip, nullptr},
    {"script", Role::Skip, "scripts"},
    {"noscript", Role::Block, nullptr},
    {"form", Role::Skip, "forms"},
    {"input", Role::Skip, "forms"},
    {"button", Role::Skip, "forms"},
    {"select", Role::Skip, "forms"},
    {"textarea", Role::Skip, "forms"},
    {"svg", Role::Skip, "SVG drawings"},
    {"math", Role::Skip, "formulas"},
    {"object", Role::Skip, "embedded media"},
    {"embed", Role::Skip, "embedded media"},
    {"iframe", Role::Skip, "embedded media"},
    {"video", Role::Skip, "embedded media"},
    {"audio", Role::Skip, "embedded media"},
    {"canvas", Role::Skip, "embedded media"},
};

const ElementRule* RuleFor(const std::string& name) {
    for (const ElementRule& rule : kRules)
        if (rule.name == name) return &rule;
    return nullptr;
}

// What entering an element opened and leaving it must close: the number of spans, and whether a
// block was begun.
struct Frame {
    int spans = 0;
    bool block = false;
};
} // namespace

Result<void> HtmlDocument::Walk(LineMaker& maker, const HtmlHooks& hooks,
                                ImportContext& context) const {
    if (!m_doc) return {};
    xmlNode* root = xmlDocGetRootElement(static_cast<xmlDocPtr>(m_doc));
    if (!root) return {};
    xmlNode* body = FindElement(root, "body");
    if (!body) body = root;
    std::vector<Frame> frames;
    // A stack with one count per open row, so that a table inside a cell counts its own cells
    // without disturbing the outer row.
    std::vector<int> cellCounts;
    std::size_t steps = 0;
    Result<void> status;
    bool tooDeep = false;
    WalkTree(
        body,
        [&](xmlNode* node, int depth) {
            // Once a check has failed, nothing more is entered or written; the failure is returned
            // at the end.
            if (!status) return false;
            // Asks the context once every 1024 nodes, which keeps the cost of the check small in
            // long chapters.
            if ((++steps & 1023) == 0) {
                status = context.Check();
                if (!status) return false;
            }
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content) maker.Text(reinterpret_cast<const char*>(node->content));
                return false;
            }
            if (node->type != XML_ELEMENT_NODE) return false;
            // Pushed before the skip tests below, because the leave callback pops a frame for each
            // element it is given. An element that is skipped thus needs its own, with no spans
            // and no block, or its parent's would be popped instead.
            frames.emplace_back();
            Frame& frame = frames.back();
            if (depth >= kMaxDepth - 1 && node->children) tooDeep = true;
            const std::string name = Name(node);
            const ElementRule* rule = RuleFor(name);
            Role role = rule ? rule->role : Role::Inline;
            if (role == Role::Skip) {
                if (rule->dropped) context.book.Drop(rule->dropped);
                return false;
            }
            TextStyle style;
            if (hooks.styles) style = hooks.styles->For(name, Attribute(node, "class"));
            const std::string inlineStyle = Attribute(node, "style");
            if (!inlineStyle.empty()) style.MergeFrom(StyleSheet::ParseDeclarations(inlineStyle));
            // Tested before the first call on maker for this element, so nothing has been opened
            // that would need closing.
            if (Attribute(node, "hidden").size() || style.hidden.value_or(false)) {
                frames.back().block = false;
                return false; // content the book hides
            }
            // Applied after the sheet and the style attribute, so it wins over both; values other
            // than "center" and "right" leave the style's alignment alone.
            const std::string align = Lower(Attribute(node, "align"));
            if (align == "center") style.align = BlockKind::Center;
            if (align == "right") style.align = BlockKind::Right;
            if (name == "center") style.align = BlockKind::Center;
            std::string id = Attribute(node, "id");
            if (id.empty() && name == "a") id = Attribute(node, "name");
            switch (role) {
            case Role::Block:
                maker.BeginBlock(style.align.value_or(BlockKind::Plain));
                frame.block = true;
                break;
            case Role::Heading:
                // Only "h1" to "h6" have this role in kRules, so the second character is a digit
                // from 1 to 6.
                maker.BeginBlock(BlockKind::Heading, name[1] - '0');
                frame.block = true;
                break;
            case Role::Quote:
                maker.BeginBlock(BlockKind::Quote);
                frame.block = true;
                break;
            case Role::Pre:
                maker.BeginBlock(BlockKind::Preformatted);
                maker.OpenSpan("[MONO]", "[/MONO]");
                frame.block = true;
                ++frame.spans;
                break;
            case Role::ListItem:
                maker.BeginBlock(BlockKind::ListItem);
                frame.block = true;
                break;
            case Role::Row:
                context.book.Drop("tables flattened to text");
                maker.BeginBlock(BlockKind::Plain);
                frame.block = true;
                cellCounts.push_back(0);
                break;
            case Role::Cell:
                // The separator goes before each cell but the first, so cells a, b, c read "a | b
                // | c". A cell outside a row gets none.
                if (!cellCounts.empty() && cellCounts.back()++ > 0) maker.Text(" | ");
                break;
            default:
                break;
            }
            // Comes after BeginBlock, so that the anchor belongs to the block just begun and not
            // to the one before.
            if (!id.empty()) maker.Anchor(id);
            if (name == "br") {
                maker.LineBreak();
            } else if (name == "hr") {
                maker.SceneBreak();
            } else if (name == "img" || name == "image") {
                std::string src = Attribute(node, "src");
                if (src.empty()) src = Attribute(node, "href");
                if (src.empty()) src = Attribute(node, "xlink:href");
                const std::string alt = Attribute(node, "alt");
                // Markup from the hook is written as it stands; without any, the alternative text
                // takes the picture's place as ordinary text, and with neither nothing appears.
                const std::string markup = hooks.picture ? hooks.picture(src, alt) : std::string();
                if (!markup.empty())
                    maker.Raw(markup);
                else if (!alt.empty())
                    maker.Text(alt);
            }
            // Spans for this element must go through here, or raise frame.spans as Pre does; the
            // leave callback closes exactly that many.
            auto span = [&](const char* open, const char* close) {
                maker.OpenSpan(open, close);
                ++frame.spans;
            };
            if (name == "b" || name == "strong")
                span("[B]", "[/B]");
            else if (name == "i" || name == "em" || name == "cite" || name == "var" ||
                     name == "dfn")
                span("[I]", "[/I]");
            else if (name == "u" || name == "ins")
                span("[U]", "[/U]");
            else if (name == "code" || name == "tt" || name == "kbd" || name == "samp")
                span("[MONO]", "[/MONO]");
            else if (name == "sup")
                span("<sup>", "</sup>");
            else if (name == "sub")
                span("<sub>", "</sub>");
            else if (name == "a") {
                const std::string href = Attribute(node, "href");
                // Besides the marked note references, the older habit: a superscript
                // link to a place (the note) somewhere else.
                const bool superscript =
                    (node->parent && Name(node->parent) == "sup") || FirstElementIs(node, "sup");
                // Any of three signs is enough. The last also wants a "#" in the href, so <sup><a
                // href="notes.html#n1">1</a></sup> is a note, but a superscript link to a whole
                // page is not.
                const bool note =
                    Attribute(node, "epub:type").find("noteref") != std::string::npos ||
                    Attribute(node, "role") == "doc-noteref" ||
                    (superscript && href.find('#') != std::string::npos);
                std::string backAnchor;
                // An empty result opens no span, and the link's text stays as plain text.
                const std::string open = href.empty() || !hooks.link
                                             ? std::string()
                                             : hooks.link(href, note, backAnchor);
                if (!backAnchor.empty()) maker.Raw("<a name=\"" + backAnchor + "\"></a>");
                if (!open.empty()) span(open.c_str(), "</a>");
            }
            // These come on top of the element's own spans: <b style="font-weight: bold"> opens
            // [B] twice, counts 2 and is closed twice.
            if (style.italic.value_or(false)) span("[I]", "[/I]");
            if (style.bold.value_or(false)) span("[B]", "[/B]");
            if (style.underline.value_or(false)) span("[U]", "[/U]");
            // The markup has no small capitals; the page view knows the CSS.
            if (style.smallCaps.value_or(false))
                span("<span style=\"font-variant:small-caps\">", "</span>");
            if (role == Role::Row) cellCounts.back() = 0;
            return true;
        },
        [&](xmlNode* node) {
            // Text and other nodes pushed no frame on entry, so they must not pop one.
            if (node->type != XML_ELEMENT_NODE || frames.empty()) return;
            const Frame frame = frames.back();
            frames.pop_back();
            // Spans close before the block ends, in reverse of the order on entry, so that their
            // closing tags land in the same block as the opening ones.
            for (int i = 0; i < frame.spans; ++i)
                maker.CloseSpan();
            if (frame.block) maker.EndBlock();
            if (Name(node) == "tr" && !cellCounts.empty()) cellCounts.pop_back();
        });
    // Runs after a failed check as well, so maker is flushed on either outcome.
    maker.Flush();
    // Reported once per chapter, however many elements lie too deep.
    if (tooDeep) context.book.Drop("text nested too deeply");
    return status;
}

} // namespace vlm::import
