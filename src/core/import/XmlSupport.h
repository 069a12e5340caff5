#pragma once
// libxml2 trees for the importer: XML parsed without network, external entities or
// DTD loading, and never with entities substituted, so a billion-laughs document stays
// small; helpers that read attributes and text from text nodes only, and an iterative
// walk. Not for use outside core/import.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace vlm::import {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// Keeps libxml2 from printing its complaints about damaged input on stderr (for this
// thread); what the importer reports is its own message.
void SilenceXmlErrors();

// Parses XML; the encoding is the one the document declares. Null when it is not XML.
XmlDoc ParseXml(std::string_view bytes);

// The element's name without a namespace prefix, lower case ("rootfile").
std::string LocalName(const xmlNode* node);
// An attribute by its name without prefix ("href" finds "l:href" and "xlink:href"),
// taken from its text alone; "" when missing. `qualified` (e.g. "epub:type") also
// matches an HTML parser's attribute of that literal name.
std::string XmlAttribute(const xmlNode* node, std::string_view localName);
// The text of an element and its descendants, from text and CDATA nodes only.
std::string XmlText(xmlNode* node);
// The first child element named `localName`, or null.
xmlNode* ChildElement(xmlNode* node, std::string_view localName);
// The first element named `localName` in the tree under `root` (the root included).
xmlNode* FindElement(xmlNode* root, std::string_view localName);

// Every node under `root` in document order, without recursion: `enter(node, depth)`
// says whether to go into the node's children; `leave(node)` follows its subtree.
// Deeper than `maxDepth` nothing is entered.
template <class Enter, class Leave>
void WalkTree(xmlNode* root, Enter&& enter, Leave&& leave, int maxDepth = 256) {
    if (!root) return;
    xmlNode* node = root;
    int depth = 0;
    while (node) {
        const bool descend = enter(node, depth) && node->children && depth < maxDepth;
        if (descend) {
            node = node->children;
            ++depth;
            continue;
        }
        leave(node);
        while (node != root && !node->next) {
            node = node->parent;
            --depth;
            leave(node);
        }
        if (node == root) break;
        node = node->next;
    }
}

} // namespace vlm::import
