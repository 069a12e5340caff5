#pragma once
// HTML and XHTML chapters walked into document lines: the parse (libxml2's HTML parser,
// which knows the named entities with or without a DOCTYPE and never loads anything),
// a small style sheet for what the markup can show, and an iterative walk over the tree.
// Not for use outside core/import.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/import/ImportSupport.h"

namespace vlm::import {

// The styles the document markup can show, from CSS: unset, on or off.
struct TextStyle {
    std::optional<bool> italic, bold, underline, smallCaps, hidden;
    std::optional<BlockKind> align; // Center or Right (Plain for left)
    void MergeFrom(const TextStyle& other);
};

// Rules "element", ".class" and "element.class" of a style sheet; any other selector
// is passed over, as are at-rules.
class StyleSheet {
public:
    void Add(std::string_view css);
    // The rules of `other`, after those held.
    void AddRules(const StyleSheet& other);
    // The style of an element with `name` and the classes in `classes` (blank separated).
    TextStyle For(std::string_view name, std::string_view classes) const;
    static TextStyle ParseDeclarations(std::string_view declarations);
    bool Empty() const { return m_rules.empty(); }

private:
    std::map<std::string, TextStyle> m_rules; // "p", ".note", "p.note"
};

struct HtmlHooks {
    // Markup that shows the picture `src` (as the document names it), or "".
    std::function<std::string(std::string_view src, std::string_view alt)> picture;
    // The opening tag of a link to `href` ("" for none; the closing tag is "</a>").
    // `note` tells a note reference (epub:type="noteref", role="doc-noteref"); an anchor
    // name set into `backAnchor` is written just before the link, for a way back.
    std::function<std::string(std::string_view href, bool note, std::string& backAnchor)> link;
    const StyleSheet* styles = nullptr;
};

struct HtmlFacts {
    std::string title;                   // the <title>
    std::string styleText;               // the <style> blocks of the head
    std::vector<std::string> styleLinks; // href of <link rel="stylesheet">
};

// The encoding a chapter declares (byte order mark, XML declaration, <meta charset>),
// "UTF-8" when it declares none.
std::string DeclaredHtmlEncoding(std::string_view bytes);

// Parses `bytes` and hands the document to `use`, facts of its head first. The parse
// tree is freed afterwards.
class HtmlDocument {
public:
    explicit HtmlDocument(std::string_view bytes);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;
    bool Valid() const { return m_doc != nullptr; }
    HtmlFacts Facts() const;
    // Appends the body's text to `maker`.
    Result<void> Walk(LineMaker& maker, const HtmlHooks& hooks, ImportContext& context) const;
    void* Raw() const { return m_doc; } // the xmlDocPtr

private:
    void* m_doc = nullptr;
};

// The external links a book may keep (web and mail addresses), as an opening tag.
std::string ExternalLinkTag(std::string_view href);

} // namespace vlm::import
