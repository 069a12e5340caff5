/*
 * Parses XML with libxml2 and reads names, attributes and text from the tree. The XmlDoc from
 * ParseXml owns the nodes the other functions take and return, so it must outlive them.
 * ChildElement and FindElement compare with LocalName's lower-case result, so the names passed to
 * them must be lower case.
 */
#include "core/import/XmlSupport.h"

#include <libxml/parser.h>

#include "core/text/TextFunctions.h"

namespace vlm::import {

namespace {
void IgnoreXmlError(void*, const char*, ...) {}
} // namespace

void SilenceXmlErrors() {
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
}

XmlDoc ParseXml(std::string_view bytes) {
    SilenceXmlErrors();
    // xmlReadMemory takes the size as an int, which a larger count would not fit.
    if (bytes.size() > 0x7FFFFFFF) return nullptr;
    // No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD or
    // XML_PARSE_DTDATTR (nothing is fetched), no XML_PARSE_HUGE (libxml2's own limits
    // on entity amplification and depth stay on).
    return XmlDoc(xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// libxml2 gives text nodes a name too ("text"), which is why ChildElement and FindElement test the
// node type first.
std::string LocalName(const xmlNode* node) {
    if (!node || !node->name) return {};
    std::string_view name(reinterpret_cast<const char*>(node->name));
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return LowerCase(name);
}

std::string XmlAttribute(const xmlNode* node, std::string_view localName) {
    if (!node || node->type != XML_ELEMENT_NODE) return {};
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (!attr->name) continue;
        std::string_view name(reinterpret_cast<const char*>(attr->name));
        // Compared before the prefix is cut, so that "epub:type" can match a name that still holds
        // its colon.
        const bool literal = SameText(name, localName);
        if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        if (!literal && !SameText(name, localName)) continue;
        std::string value;
        for (const xmlNode* child = attr->children; child; child = child->next)
            if (child->type == XML_TEXT_NODE && child->content)
                value += reinterpret_cast<const char*>(child->content);
        return value;
    }
    return {};
}

std::string XmlText(xmlNode* node) {
    std::string text;
    WalkTree(
        node,
        [&](xmlNode* n, int) {
            if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
                text += reinterpret_cast<const char*>(n->content);
            // Only elements are entered: the child of an entity reference is the entity's
            // declaration, whose parent links would not lead the walk back here. From 16 MB on no
            // further element is entered, though text beside the current node is still added.
            return n->type == XML_ELEMENT_NODE && text.size() < (std::size_t(16) << 20);
        },
        [](xmlNode*) {});
    return text;
}

xmlNode* ChildElement(xmlNode* node, std::string_view localName) {
    if (!node) return nullptr;
    for (xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && LocalName(child) == localName) return child;
    return nullptr;
}

xmlNode* FindElement(xmlNode* root, std::string_view localName) {
    xmlNode* found = nullptr;
    WalkTree(
        root,
        [&](xmlNode* node, int) {
            // The callback cannot end the walk, so after a match the remaining siblings are still
            // visited but not entered, and this test keeps the first match.
            if (found) return false;
            if (node->type == XML_ELEMENT_NODE && LocalName(node) == localName) found = node;
            return !found && node->type == XML_ELEMENT_NODE;
        },
        [](xmlNode*) {});
    return found;
}

} // namespace vlm::import
