// FictionBook 2: the XML declaration names the encoding (often windows-1251), sections
// with titles become chapters, the notes body a notes section, pictures come from the
// base64 <binary> elements; .fb2.zip is the same inside a zip archive.

#include <unordered_map>

#include "core/import/HtmlWalk.h"
#include "core/import/ImportSupport.h"
#include "core/import/XmlSupport.h"
#include "core/import/ZipArchive.h"
#include "core/text/TextFunctions.h"

namespace vlm::import {

namespace {

// Imports a FictionBook by sorting the root's children first and walking the text afterwards,
// since pictures may stand behind the bodies that use them. One Fb2Walk serves the main and notes
// bodies alike, so picture markup and link numbers are shared and a note can point back into the
// text. Main bodies run into a single line list that is cut at titles, while a notes body has a
// list and a chapter of its own. Link targets are marked when all bodies are walked and before
// line texts are moved into chapters; links are resolved last.
std::string DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+' || c == '-')
            value = 62;
        else if (c == '/' || c == '_')
            value = 63;
        else
            continue; // padding, line breaks
        // Four characters of 6 bits fill 24 bits, which are three bytes: "TWFu" has the values 19,
        // 22, 5 and 46 and gives "Man".
        bits = (bits << 6) | std::uint32_t(value);
        if (++count == 4) {
            out += char((bits >> 16) & 0xFF);
            out += char((bits >> 8) & 0xFF);
            out += char(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // Leftover characters at the end. Three hold 18 bits, of which the top 16 are two bytes; two
    // hold 12 bits, of which the top 8 are one byte, so "TQ==" gives "M". A single leftover
    // character has too few bits for a byte and is dropped.
    if (count == 3) {
        out += char((bits >> 10) & 0xFF);
        out += char((bits >> 2) & 0xFF);
    } else if (count == 2) {
        out += char((bits >> 4) & 0xFF);
    }
    return out;
}

// State shared by the walks of all bodies. The binaries are pointers into the parsed document,
// which must stay alive, and the map must be filled before the first walk.
struct Fb2Walk {
    ImportContext& context;
    std::unordered_map<std::string, xmlNode*> binaries;
    std::unordered_map<std::string, std::string> pictures; // id -> markup
    BookLinks links;

    // Gives each line that a link points at its anchor ("nK").
    void MarkTargets(std::vector<MarkedLine>& lines) const {
        // Link targets in this format have no file name, so the index keys are just "#" and the
        // id. Runs after all walks, when every link has been registered.
        for (MarkedLine& line : lines)
            for (const std::string& anchor : line.anchors)
                if (auto it = links.index.find("#" + anchor); it != links.index.end())
                    line.text.insert(0, "<a name=\"n" + std::to_string(it->second) + "\"></a>");
    }

    // Decodes a binary when it is first used and keeps the markup for later uses, even when it is
    // empty. An href that doesn't start with "#" gives nothing, as pictures come from inside the
    // document.
    std::string Picture(const std::string& href) {
        if (href.empty() || href[0] != '#') return {};
        const std::string id = href.substr(1);
        if (auto known = pictures.find(id); known != pictures.end()) return known->second;
        std::string markup;
        if (auto it = binaries.find(id); it != binaries.end())
            markup = context.AddPicture(DecodeBase64(XmlText(it->second)), "");
        pictures[id] = markup;
        return markup;
    }

    // The body's text into `maker`; section titles become headings of their depth.
    Result<void> Walk(xmlNode* body, LineMaker& maker) {
        // Remembers what an element opened, so that leaving it closes exactly that. A counter is
        // needed for spans because a note link can open two.
        struct Frame {
            int spans = 0;
            bool block = false;
            bool section = false;
        };
        std::vector<Frame> frames;
        int sections = 0, inTitle = 0;
        std::size_t steps = 0;
        Result<void> status;
        bool tooDeep = false;
        WalkTree(
            body,
            [&](xmlNode* node, int depth) {
                if (!status) return false;
                // Asks the context on every 1024th node, which keeps the cost low. Once it fails,
                // further nodes are refused and the failure is returned at the end.
                if ((++steps & 1023) == 0) {
                    status = context.Check();
                    if (!status) return false;
                }
                if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                    if (node->content) maker.Text(reinterpret_cast<const char*>(node->content));
                    return false;
                }
                if (node->type != XML_ELEMENT_NODE) return false;
                if (depth >= 255 && node->children) tooDeep = true;
                frames.emplace_back();
                // The reference holds only until the next frame is added, so it is used within
                // this call and not kept.
                Frame& frame = frames.back();
                const std::string name = LocalName(node);
                const std::string id = XmlAttribute(node, "id");
                auto block = [&](BlockKind kind, int level = 0) {
                    maker.BeginBlock(kind, level);
                    frame.block = true;
                };
                auto span = [&](const char* open, const char* close) {
                    maker.OpenSpan(open, close);
                    ++frame.spans;
                };
                // The section counter gives titles their heading level: a title directly in the
                // body gets 1, one in a section also 1, and one in a section within a section 2.
                if (name == "section") {
                    ++sections;
                    frame.section = true;
                    block(BlockKind::Plain);
                } else if (name == "title") {
                    ++inTitle;
                    block(BlockKind::Heading, std::max(1, sections));
                } else if (name == "p" || name == "v" || name == "text-author" ||
                           name == "subtitle") {
                    // A title's paragraphs don't open blocks of their own. They are joined with
                    // spaces, so a title of two paragraphs such as "Part One" and "The Road" stays
                    // one heading.
                    if (inTitle) {
                        maker.Text(" ");
                    } else if (name == "text-author") {
                        block(BlockKind::Right);
                    } else if (name == "subtitle") {
                        block(BlockKind::Center);
                        span("[B]", "[/B]");
                    } else {
                        block(BlockKind::Plain);
                    }
                } else if (name == "epigraph" || name == "cite") {
                    block(BlockKind::Quote);
                } else if (name == "poem" || name == "stanza" || name == "annotation") {
                    block(BlockKind::Plain);
                } else if (name == "empty-line") {
                    maker.Flush();
                } else if (name == "emphasis") {
                    span("[I]", "[/I]");
                } else if (name == "strong") {
                    span("[B]", "[/B]");
                } else if (name == "code") {
                    span("[MONO]", "[/MONO]");
                } else if (name == "a") {
                    const std::string href = XmlAttribute(node, "href");
                    const bool note = XmlAttribute(node, "type") == "note";
                    std::string back;
                    // A href of just "#" has no id to point at and goes the external way.
                    const std::string open = href.size() > 1 && href[0] == '#'
                                                 ? links.Target("", href.substr(1), note, back)
                                                 : ExternalLinkTag(href);
                    // The return anchor is written before the link opens, so it stands beside the
                    // link and not inside it.
                    if (!back.empty()) maker.Raw("<a name=\"" + back + "\"></a>");
                    if (!open.empty()) span(open.c_str(), "</a>");
                    // Opened after the link and therefore closed before it, which keeps the two
                    // properly nested.
                    if (note) span("<sup>", "</sup>");
                } else if (name == "sup") {
                    span("<sup>", "</sup>");
                } else if (name == "sub") {
                    span("<sub>", "</sub>");
                } else if (name == "tr") {
                    context.book.Drop("tables flattened to text");
                    block(BlockKind::Plain);
                } else if (name == "td" || name == "th") {
                    // Cells share the row's line, and the space keeps their texts from running
                    // together.
                    maker.Text(" ");
                } else if (name == "image") {
                    const std::string markup = Picture(XmlAttribute(node, "href"));
                    if (!markup.empty()) maker.Raw(markup);
                    return false;
                }
                // Set after the element has opened its block or span, so the anchor goes with the
                // element's own text.
                if (!id.empty()) maker.Anchor(id);
                return true;
            },
            [&](xmlNode* node) {
                if (node->type != XML_ELEMENT_NODE || frames.empty()) return;
                const Frame frame = frames.back();
                frames.pop_back();
                // Spans were opened inside the block, so they have to be closed before it ends.
                for (int i = 0; i < frame.spans; ++i)
                    maker.CloseSpan();
                if (frame.block) maker.EndBlock();
                if (frame.section) --sections;
                if (LocalName(node) == "title") --inTitle;
            });
        maker.Flush();
        // Reported once per walked body, however many elements were that deep.
        if (tooDeep) context.book.Drop("text nested too deeply");
        return status;
    }
};

// Without a title-info nothing is set, the identifier included. The cover is handed back as an
// href, because the binaries may not have been collected yet.
void ReadDescription(xmlNode* description, ImportedBook& book, std::string& coverHref) {
    xmlNode* info = ChildElement(description, "title-info");
    if (!info) return;
    std::vector<std::string> genres;
    std::string author, authorSort;
    for (xmlNode* node = info->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = LocalName(node);
        if (name == "book-title")
            book.SetProperty("Title", CollapseSpaces(XmlText(node)));
        else if (name == "genre")
            genres.push_back(CollapseSpaces(XmlText(node)));
        else if (name == "annotation")
            book.SetProperty("Summary", CollapseSpaces(XmlText(node)));
        else if (name == "lang")
            book.SetProperty("Language", CollapseSpaces(XmlText(node)));
        else if (name == "sequence") {
            const std::string number = XmlAttribute(node, "number");
            book.SetProperty("Series",
                             XmlAttribute(node, "name") + (number.empty() ? "" : " " + number));
        } else if (name == "coverpage") {
            coverHref = XmlAttribute(ChildElement(node, "image"), "href");
        } else if (name == "author" && author.empty()) {
            // Takes the first author that yields a name. "Jane" and "Doe" give "Jane Doe" with the
            // sort form "Doe, Jane". A nickname is used only when the three name parts are empty,
            // and then there is no sort form.
            const std::string first = CollapseSpaces(XmlText(ChildElement(node, "first-name")));
            const std::string middle = CollapseSpaces(XmlText(ChildElement(node, "middle-name")));
            const std::string last = CollapseSpaces(XmlText(ChildElement(node, "last-name")));
            const std::string nick = CollapseSpaces(XmlText(ChildElement(node, "nickname")));
            author = CollapseSpaces(first + " " + middle + " " + last);
            if (author.empty()) author = nick;
            if (!last.empty()) authorSort = CollapseSpaces(last + ", " + first + " " + middle);
        }
    }
    book.SetProperty("Author", author);
    book.SetProperty("AuthorSort", authorSort);
    if (!genres.empty()) {
        book.SetProperty("Subject", genres.front());
        std::string tags;
        for (const std::string& genre : genres)
            tags += (tags.empty() ? "" : ", ") + genre;
        book.SetProperty("Tags", tags);
    }
    if (xmlNode* document = ChildElement(description, "document-info"))
        book.identifier = CollapseSpaces(XmlText(ChildElement(document, "id")));
    book.SetProperty("Identifier", book.identifier);
}

// Chapters at every section title; a title with no text before the next one is kept
// as a heading over the chapter that follows.
std::vector<ImportedChapter> ChaptersFromTitles(std::vector<MarkedLine>& lines,
                                                const std::string& title) {
    std::vector<ImportedChapter> chapters;
    bool lastHasText = false;
    for (MarkedLine& line : lines) {
        if (line.headingLevel > 0) {
            // "Part One", "Chapter 1" and then text make one chapter named "Chapter 1" that starts
            // with both heading lines. The name is replaced at each further heading until text
            // arrives.
            if (!chapters.empty() && !lastHasText) {
                // The chapter before holds only headings: they go over this one, which
                // takes its name from the deepest.
                chapters.back().name = line.plain;
            } else {
                chapters.push_back({line.plain, {}});
            }
            chapters.back().lines.push_back(std::move(line.text));
            lastHasText = false;
            continue;
        }
        // Text before the first title gets a chapter named after the book.
        if (chapters.empty()) chapters.push_back({title, {}});
        chapters.back().lines.push_back(std::move(line.text));
        lastHasText = true;
    }
    return chapters;
}

} // namespace

Result<void> ReadFb2(std::string_view bytes, ImportContext& context) {
    XmlDoc doc = ParseXml(bytes);
    if (!doc) return Fail(ErrorCode::Damaged, "the FB2 is not well-formed XML");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Well-formed XML of another kind is a wrong argument, whereas broken XML above counts as
    // damage. The name is compared in lower case.
    if (!root || LocalName(root) != "fictionbook")
        return Fail(ErrorCode::BadArgument, "not an FB2: the root element is not FictionBook");
    ImportedBook& book = context.book;
    Fb2Walk walk{context, {}, {}, {}};
    // Bodies are only collected in this loop, as walking one at once would miss binaries that come
    // later. A body named "notes" or "comments" goes to the notes, whatever its position.
    std::vector<xmlNode*> bodies, notes;
    std::string coverHref;
    for (xmlNode* node = root->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = LocalName(node);
        if (name == "description")
            ReadDescription(node, book, coverHref);
        else if (name == "binary")
            walk.binaries[XmlAttribute(node, "id")] = node;
        else if (name == "body") {
            const std::string bodyName = XmlAttribute(node, "name");
            (bodyName == "notes" || bodyName == "comments" ? notes : bodies).push_back(node);
        }
    }
    // The cover is stored on its own through KeepPicture and not through the walk's picture map,
    // as it becomes a property and not markup in the text.
    if (!coverHref.empty() && coverHref[0] == '#') {
        if (auto it = walk.binaries.find(coverHref.substr(1)); it != walk.binaries.end()) {
            const std::string name =
                context.KeepPicture(DecodeBase64(XmlText(it->second)), "cover");
            if (!name.empty())
                book.SetProperty("Cover", context.options.pictureFolder + "/" + name);
        }
    }
    // Shared by all main bodies, so their chapters follow one another in document order.
    LineMaker maker;
    for (xmlNode* body : bodies)
        if (auto walked = walk.Walk(body, maker); !walked) return walked;
    // One maker for each notes body, at the same index as its node, so that each becomes a chapter
    // at the end of the book.
    std::vector<LineMaker> noteMakers(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (auto walked = walk.Walk(notes[i], noteMakers[i]); !walked) return walked;
    // Must come before the chapters are built, because that moves the texts away, and after the
    // notes are walked, because their links may point into the main text.
    walk.MarkTargets(maker.Lines());
    for (LineMaker& noteMaker : noteMakers)
        walk.MarkTargets(noteMaker.Lines());
    book.chapters = ChaptersFromTitles(maker.Lines(), book.Property("Title"));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        ImportedChapter chapter{XmlAttribute(notes[i], "name") == "comments" ? "Comments" : "Notes",
                                {}};
        for (MarkedLine& line : noteMakers[i].Lines()) {
            if (line.headingLevel == 0) {
                chapter.lines.push_back(std::move(line.text));
                continue;
            }
            // A note's title ("1", "*") in bold rather than a heading; its anchor stays.
            const std::string anchors = line.text.substr(0, line.text.find("[H"));
            // Marking has put the anchors in front of the heading's opening tag, so the text up to
            // that tag is exactly the anchors. The plain text replaces the rest and is escaped, as
            // it now becomes part of a marked line.
            chapter.lines.push_back(anchors + "[B]" + Escaped(line.plain) + "[/B]");
        }
        if (!chapter.lines.empty()) book.chapters.push_back(std::move(chapter));
    }
    ResolveLinks(walk.links, book);
    return {};
}

// Imports the first entry that ends in ".fb2" and ignores later ones. If that entry can't be read,
// its error is returned and no other entry is tried.
Result<void> ReadFb2Zip(std::string_view bytes, ImportContext& context) {
    auto zip = ZipArchive::Open(bytes, context.options);
    if (!zip) return std::unexpected(zip.error());
    for (const std::string& name : zip->Names()) {
        // The length test comes first because substr would otherwise start from a wrapped-around
        // position for names shorter than four characters.
        if (name.size() < 4 || !SameText(std::string_view(name).substr(name.size() - 4), ".fb2"))
            continue;
        auto content = zip->Read(name);
        if (!content) return std::unexpected(content.error());
        return ReadFb2(*content, context);
    }
    return Fail(ErrorCode::BadArgument, "the zip archive holds no .fb2 file");
}

} // namespace vlm::import
