// EPUB 2 and 3: container.xml names the package (OPF); its manifest, spine and metadata,
// the table of contents from the EPUB 3 navigation document or else the NCX, and the
// spine's XHTML files walked into lines and split into chapters at the entries' anchors.

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/import/BookWriter.h"
#include "core/import/HtmlWalk.h"
#include "core/import/XmlSupport.h"
#include "core/import/ZipArchive.h"
#include "core/text/TextFunctions.h"

namespace vlm::import {

namespace {

// Turns an EPUB archive into the chapters and properties of an ImportedBook. ReadEpub drives it:
// container, package, metadata, manifest, spine, table of contents, then the text. Hrefs are
// resolved to full entry names, and these names join spine files, contents entries, links,
// pictures and style sheets. While the spine files are walked into marked lines, links, sheets and
// picture markup gather in maps shared by all of them. Link targets are marked after the last
// walk, because a late file may point into an early one, and before the chapters are cut, because
// cutting moves the line texts out.
std::string FolderOfEntry(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// `href` (relative to the entry folder `base`, fragment already removed) as an entry name
// of the archive; "" when it leaves the archive or is an address elsewhere.
std::string ResolveEntry(const std::string& base, std::string_view href) {
    // An empty href gives "" too, so a caller that has split "#note" must handle the empty file
    // part itself, as the link hook does.
    if (href.empty() || href.find("://") != std::string_view::npos || href.starts_with("data:") ||
        href.starts_with("mailto:"))
        return {};
    // A leading slash means the archive's root, so the base is left out. Decoding comes before the
    // split, so that an encoded ".." meets the same check as a plain one. Base "OEBPS/text/" with
    // "../images/a.png" joins to "OEBPS/text/../images/a.png" and ends as "OEBPS/images/a.png".
    std::string joined =
        href[0] == '/' ? PercentDecoded(href.substr(1)) : base + PercentDecoded(href);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A path that ends in a slash gives one more, empty part, which is skipped. After the last
    // part start is size + 1, and that ends the loop.
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string part = joined.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return {}; // climbs out of the archive
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string path;
    for (const std::string& part : parts) {
        if (!path.empty()) path += '/';
        path += part;
    }
    return path;
}

// The file part stays encoded because ResolveEntry decodes it; decoding twice would spoil a name
// that holds a literal percent sign. "ch1.xhtml#a%20b" gives "ch1.xhtml" and "a b".
std::pair<std::string, std::string> SplitFragment(std::string_view href) {
    const std::size_t hash = href.find('#');
    if (hash == std::string_view::npos) return {std::string(href), {}};
    return {std::string(href.substr(0, hash)), PercentDecoded(href.substr(hash + 1))};
}

// The path is already resolved and is empty when the href leads outside the archive. Such items
// stay in the manifest, and the spine loop skips them.
struct ManifestItem {
    std::string path, mediaType, properties;
};

// The common form that ReadNav and ReadNcx deliver, in document order. The level counts nesting
// from 1 and matters when AssembleChapters turns an entry into a heading.
struct TocEntry {
    std::string label;
    std::string file;     // entry name
    std::string fragment; // "" for the file's start
    int level = 1;
};

// A file that can't be read or parsed gives an empty list, not an error, so that ReadEpub goes on
// to the NCX.
std::vector<TocEntry> ReadNav(ZipArchive& zip, const std::string& navPath) {
    std::vector<TocEntry> entries;
    auto bytes = zip.Read(navPath);
    if (!bytes) return entries;
    const HtmlDocument document(*bytes);
    if (!document.Valid()) return entries;
    xmlNode* root = xmlDocGetRootElement(static_cast<xmlDocPtr>(document.Raw()));
    // The <nav epub:type="toc">, else the first <nav>.
    xmlNode* nav = nullptr;
    // A nav whose type contains "toc" replaces an earlier choice, while an untyped one is taken
    // only as long as none is held. Navs of another type, such as "landmarks", are passed over.
    WalkTree(
        root,
        [&](xmlNode* node, int) {
            if (node->type != XML_ELEMENT_NODE) return false;
            if (LocalName(node) == "nav") {
                const std::string type = XmlAttribute(node, "epub:type");
                if (type.find("toc") != std::string::npos || (!nav && type.empty())) {
                    if (!nav || type.find("toc") != std::string::npos) nav = node;
                }
                return false;
            }
            return true;
        },
        [](xmlNode*) {});
    if (!nav) return entries;
    const std::string base = FolderOfEntry(navPath);
    // Raised on entering a list and lowered on leaving it, so a link in a list inside a list has
    // level 2. A link outside any list is lifted from 0 to 1.
    int listDepth = 0;
    WalkTree(
        nav,
        [&](xmlNode* node, int) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string name = LocalName(node);
            if (name == "ol" || name == "ul") ++listDepth;
            if (name == "a") {
                const auto [file, fragment] = SplitFragment(XmlAttribute(node, "href"));
                const std::string path = ResolveEntry(base, file);
                const std::string label = CollapseSpaces(XmlText(node));
                if (!path.empty())
                    entries.push_back({label, path, fragment, std::max(1, listDepth)});
                // The label already holds the text of the whole link, so its children need no
                // visit.
                return false;
            }
            return true;
        },
        [&](xmlNode* node) {
            if (node->type == XML_ELEMENT_NODE &&
                (LocalName(node) == "ol" || LocalName(node) == "ul"))
                --listDepth;
        });
    return entries;
}

// Gives the same kind of list as ReadNav, with the nesting of navPoint elements as the level.
// Element names are compared in lower case, hence "navpoint" and "navmap".
std::vector<TocEntry> ReadNcx(ZipArchive& zip, const std::string& ncxPath) {
    std::vector<TocEntry> entries;
    auto bytes = zip.Read(ncxPath);
    if (!bytes) return entries;
    XmlDoc doc = ParseXml(*bytes);
    if (!doc) return entries;
    xmlNode* navMap = FindElement(xmlDocGetRootElement(doc.get()), "navmap");
    const std::string base = FolderOfEntry(ncxPath);
    int depth = 0;
    WalkTree(
        navMap,
        [&](xmlNode* node, int) {
            if (node->type != XML_ELEMENT_NODE) return false;
            // Below navMap the walk enters nothing but navPoints; labels and content elements are
            // fetched directly from their navPoint instead.
            if (LocalName(node) != "navpoint") return node == navMap;
            ++depth;
            const std::string label =
                CollapseSpaces(XmlText(ChildElement(ChildElement(node, "navlabel"), "text")));
            const auto [file, fragment] =
                SplitFragment(XmlAttribute(ChildElement(node, "content"), "src"));
            const std::string path = ResolveEntry(base, file);
            // An entry without a usable target is left out, but its nested entries are still
            // visited and keep their deeper level.
            if (!path.empty()) entries.push_back({label, path, fragment, depth});
            return true;
        },
        [&](xmlNode* node) {
            if (node->type == XML_ELEMENT_NODE && LocalName(node) == "navpoint") --depth;
        });
    return entries;
}

// Plain text of a description that may hold HTML.
std::string PlainDescription(const std::string& text) {
    // Reading the XML text has already turned escaped markup into real tags, so a "<" here is the
    // sign of HTML.
    if (text.find('<') == std::string::npos) return CollapseSpaces(text);
    const HtmlDocument document("<html><body>" + text + "</body></html>");
    xmlNode* root = xmlDocGetRootElement(static_cast<xmlDocPtr>(document.Raw()));
    return CollapseSpaces(XmlText(root));
}

// Works in two passes, because a refinement may stand before or after the element it refines.
// Expects book.properties to be empty at the start, since a title is taken only while none is set.
// coverId receives a manifest id, which the caller must look up.
void ReadMetadata(xmlNode* metadata, ImportedBook& book, const std::string& uniqueId,
                  std::unordered_map<std::string, std::string>& refines, std::string& coverId) {
    std::vector<std::string> subjects;
    std::string author, authorSort, identifier, firstIdentifier, series, seriesIndex;
    // EPUB 3 refinements ("file-as" of a creator, a collection's type) by the id they refine.
    for (xmlNode* node = metadata ? metadata->children : nullptr; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || LocalName(node) != "meta") continue;
        const std::string refinesId = XmlAttribute(node, "refines");
        const std::string property = XmlAttribute(node, "property");
        // A meta that refines "#creator1" with the property "file-as" is stored under
        // "creator1|file-as"; the "#" is cut so that the key matches the plain id of the element.
        if (!refinesId.empty() && !property.empty())
            refines[refinesId.substr(refinesId[0] == '#' ? 1 : 0) + "|" + property] =
                CollapseSpaces(XmlText(node));
    }
    for (xmlNode* node = metadata ? metadata->children : nullptr; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = LocalName(node);
        const std::string text = CollapseSpaces(XmlText(node));
        const std::string id = XmlAttribute(node, "id");
        if (name == "title" && book.Property("Title").empty())
            book.SetProperty("Title", text);
        else if (name == "creator" && author.empty() && !text.empty()) {
            author = text;
            authorSort = XmlAttribute(node, "file-as");
            // The attribute on the creator itself comes first, the EPUB 3 refinement second. The
            // count test keeps the lookup from adding empty keys to the map.
            if (authorSort.empty() && refines.count(id + "|file-as"))
                authorSort = refines[id + "|file-as"];
        } else if (name == "subject" && !text.empty()) {
            subjects.push_back(text);
        } else if (name == "description") {
            book.SetProperty("Summary", PlainDescription(XmlText(node)));
        } else if (name == "language") {
            book.SetProperty("Language", text);
        } else if (name == "publisher") {
            book.SetProperty("Publisher", text);
        } else if (name == "date") {
            book.SetProperty("Date", text);
        } else if (name == "identifier") {
            // The identifier that the package names as its unique one is preferred; the first
            // non-empty one is kept for packages whose reference is absent or matches nothing.
            if (firstIdentifier.empty()) firstIdentifier = text;
            if (!uniqueId.empty() && id == uniqueId) identifier = text;
        } else if (name == "meta") {
            const std::string metaName = XmlAttribute(node, "name");
            const std::string content = XmlAttribute(node, "content");
            if (metaName == "cover") coverId = content;
            if (metaName == "calibre:series") series = content;
            if (metaName == "calibre:series_index") seriesIndex = content;
            // The EPUB 3 form of a series. It shares its variable with the calibre form, so the
            // one that comes later in the file gives the series name.
            if (XmlAttribute(node, "property") == "belongs-to-collection") {
                series = text;
                if (refines.count(id + "|group-position"))
                    seriesIndex = refines[id + "|group-position"];
            }
        }
    }
    book.SetProperty("Author", author);
    book.SetProperty("AuthorSort", authorSort);
    if (!subjects.empty()) {
        // The first subject stands alone as Subject, while Tags joins the whole list: "Fiction"
        // and "Travel" give "Fiction, Travel".
        book.SetProperty("Subject", subjects.front());
        std::string tags;
        for (const std::string& subject : subjects)
            tags += (tags.empty() ? "" : ", ") + subject;
        book.SetProperty("Tags", tags);
    }
    if (!series.empty())
        book.SetProperty("Series", seriesIndex.empty() ? series : series + " " + seriesIndex);
    book.identifier = identifier.empty() ? firstIdentifier : identifier;
    book.SetProperty("Identifier", book.identifier);
}

// One spine file after the walk. Its title names a chapter only when the book has neither a usable
// table of contents nor headings.
struct SpineFile {
    std::string path;
    std::vector<MarkedLine> lines;
    std::string title;
};

// Chapters from the table of contents: each entry starts a chapter at its anchor; text
// before a file's first entry belongs to the chapter before it.
void AssembleChapters(std::vector<SpineFile>& files, const std::vector<TocEntry>& toc,
                      const std::unordered_map<std::string, bool>& seen, ImportedBook& book) {
    // Indices into toc by file, in toc order. Entries for files outside the spine are left out
    // here, so a table that names no spine file counts as none.
    std::unordered_map<std::string, std::vector<std::size_t>> entriesOf;
    for (std::size_t i = 0; i < toc.size(); ++i)
        if (seen.count(toc[i].file)) entriesOf[toc[i].file].push_back(i);
    if (entriesOf.empty()) {
        // No usable table of contents: headings, else a chapter per file.
        int headings = 0;
        for (const SpineFile& file : files)
            for (const MarkedLine& line : file.lines)
                if (line.headingLevel == 1 || line.headingLevel == 2) ++headings;
        if (headings > 0) {
            // The lines of all files are joined first, so a chapter can run on over a file
            // boundary until the next heading.
            std::vector<MarkedLine> all;
            for (SpineFile& file : files)
                std::move(file.lines.begin(), file.lines.end(), std::back_inserter(all));
            book.chapters = ChaptersFromHeadings(all, book);
            return;
        }
        for (SpineFile& file : files) {
            ImportedChapter chapter{file.title, {}};
            // The number comes from the chapters kept so far. A file without lines adds no chapter
            // and so uses up no number.
            if (chapter.name.empty())
                chapter.name = "Chapter " + std::to_string(book.chapters.size() + 1);
            for (MarkedLine& line : file.lines)
                chapter.lines.push_back(std::move(line.text));
            if (!chapter.lines.empty()) book.chapters.push_back(std::move(chapter));
        }
        return;
    }

    std::vector<std::string> pendingHeadings; // entries that hold no text of their own
    auto current = [&]() -> ImportedChapter& {
        // Text before the first chapter needs a place to go, so a chapter named after the book is
        // made on demand.
        if (book.chapters.empty()) book.chapters.push_back({book.Property("Title"), {}});
        return book.chapters.back();
    };
    for (SpineFile& file : files) {
        struct Start {
            std::size_t line, order;
        };
        std::vector<Start> starts;
        auto found = entriesOf.find(file.path);
        if (found != entriesOf.end()) {
            std::unordered_map<std::string, std::size_t> anchorLine;
            // emplace keeps the first line of an anchor that occurs twice.
            for (std::size_t k = 0; k < file.lines.size(); ++k)
                for (const std::string& anchor : file.lines[k].anchors)
                    anchorLine.emplace(anchor, k);
            for (std::size_t order : found->second) {
                const TocEntry& entry = toc[order];
                std::size_t line = 0;
                if (!entry.fragment.empty()) {
                    auto at = anchorLine.find(entry.fragment);
                    // An anchor that isn't found falls back to the file's first line, so its entry
                    // still yields a chapter or a heading.
                    line = at == anchorLine.end() ? 0 : at->second;
                }
                starts.push_back({line, order});
            }
            // The table may list entries out of text order, so they are sorted by line. The sort
            // must be stable: "Part I" and "Chapter 1" on the same line have to stay in toc order
            // for the part to become the heading over the chapter.
            std::stable_sort(starts.begin(), starts.end(),
                             [](const Start& a, const Start& b) { return a.line < b.line; });
        }
        const std::size_t firstStart = starts.empty() ? file.lines.size() : starts.front().line;
        if (firstStart > 0) {
            // Text before the file's first entry joins the chapter before it.
            ImportedChapter& chapter = current();
            for (std::size_t k = 0; k < firstStart; ++k)
                chapter.lines.push_back(std::move(file.lines[k].text));
        }
        for (std::size_t s = 0; s < starts.size(); ++s) {
            const std::size_t from = starts[s].line;
            const std::size_t to = s + 1 < starts.size() ? starts[s + 1].line : file.lines.size();
            const TocEntry& entry = toc[starts[s].order];
            // Happens when two entries share a line or when the file gave no lines at all. The
            // label waits for the next chapter with text, which may be in a later file.
            if (from == to) {
                // An entry with nothing before the next one: a heading over what follows.
                const int level = std::min(entry.level, 3);
                pendingHeadings.push_back("[H" + std::to_string(level) + "]" +
                                          Escaped(entry.label) + "[/H" + std::to_string(level) +
                                          "]");
                continue;
            }
            // The waiting headings become the chapter's first lines. A moved-from vector has no
            // promised content, so it is cleared before it is used again.
            ImportedChapter chapter{entry.label, std::move(pendingHeadings)};
            pendingHeadings.clear();
            for (std::size_t k = from; k < to; ++k)
                chapter.lines.push_back(std::move(file.lines[k].text));
            book.chapters.push_back(std::move(chapter));
        }
    }
    // Headings with no chapter after them go to the end of the last one, so their labels aren't
    // lost.
    if (!pendingHeadings.empty()) {
        ImportedChapter& chapter = current();
        for (std::string& heading : pendingHeadings)
            chapter.lines.push_back(std::move(heading));
    }
}

// Groups the targets by file once, so that each file is handed just the indices of its own. Needs
// the line texts in place, hence the call before AssembleChapters.
void MarkLinkTargets(std::vector<SpineFile>& files, const BookLinks& links) {
    std::unordered_map<std::string, std::vector<std::size_t>> byFile;
    for (std::size_t k = 0; k < links.targets.size(); ++k)
        byFile[links.targets[k].first].push_back(k);
    for (SpineFile& file : files)
        if (auto found = byFile.find(file.path); found != byFile.end())
            MarkLinkTargets(file.lines, found->second, links);
}

} // namespace

// A broken container, package or spine ends the import with an error, while a missing text file,
// picture or style sheet is passed over.
Result<void> ReadEpub(std::string_view bytes, ImportContext& context) {
    auto opened = ZipArchive::Open(bytes, context.options);
    if (!opened) return std::unexpected(opened.error());
    ZipArchive& zip = *opened;
    ImportedBook& book = context.book;

    auto container = zip.Read("META-INF/container.xml");
    if (!container) {
        // A missing container means the input is some other kind of zip, which is the caller's
        // mistake; other read errors are passed on as they are.
        if (container.error().code == ErrorCode::NotFound)
            return Fail(ErrorCode::BadArgument, "not an EPUB: META-INF/container.xml is missing");
        return std::unexpected(container.error());
    }
    std::string opfPath;
    if (XmlDoc doc = ParseXml(*container)) {
        xmlNode* rootfile = FindElement(xmlDocGetRootElement(doc.get()), "rootfile");
        // The container gives the package's path from the archive's root, not from META-INF, hence
        // the empty base.
        opfPath = ResolveEntry("", XmlAttribute(rootfile, "full-path"));
    }
    if (opfPath.empty())
        return Fail(ErrorCode::Damaged, "the EPUB's container.xml names no package");
    auto opfBytes = zip.Read(opfPath);
    if (!opfBytes) return std::unexpected(opfBytes.error());
    // Must outlive package, spineNode and the other node pointers below, which point into this
    // tree.
    XmlDoc opf = ParseXml(*opfBytes);
    if (!opf) return Fail(ErrorCode::Damaged, "the EPUB's package " + opfPath + " is not XML");
    xmlNode* package = xmlDocGetRootElement(opf.get());
    const std::string base = FolderOfEntry(opfPath);

    std::unordered_map<std::string, ManifestItem> manifest;
    std::string navPath, coverPath;
    for (xmlNode* item = ChildElement(ChildElement(package, "manifest"), "item"); item;
         item = item->next) {
        if (item->type != XML_ELEMENT_NODE || LocalName(item) != "item") continue;
        ManifestItem entry{ResolveEntry(base, SplitFragment(XmlAttribute(item, "href")).first),
                           XmlAttribute(item, "media-type"), XmlAttribute(item, "properties")};
        if (entry.properties.find("nav") != std::string::npos) navPath = entry.path;
        if (entry.properties.find("cover-image") != std::string::npos) coverPath = entry.path;
        // The entry is moved last, after its path has been copied for the navigation file and the
        // cover. With a repeated id the later item wins.
        manifest[XmlAttribute(item, "id")] = std::move(entry);
    }

    std::unordered_map<std::string, std::string> refines;
    std::string coverId;
    book.properties.clear();
    ReadMetadata(ChildElement(package, "metadata"), book,
                 XmlAttribute(package, "unique-identifier"), refines, coverId);
    if (book.Property("Title").empty()) book.SetProperty("Title", "Untitled");
    // The EPUB 2 way to name a cover, used only when no manifest item is marked "cover-image".
    if (coverPath.empty() && manifest.count(coverId)) coverPath = manifest[coverId].path;

    // The spine: linear files in order, then those marked linear="no".
    xmlNode* spineNode = ChildElement(package, "spine");
    std::vector<std::string> spine, later;
    for (xmlNode* ref = spineNode ? spineNode->children : nullptr; ref; ref = ref->next) {
        if (ref->type != XML_ELEMENT_NODE || LocalName(ref) != "itemref") continue;
        auto it = manifest.find(XmlAttribute(ref, "idref"));
        // References to an unknown id or to something outside the archive are skipped, so the list
        // holds usable entry names only.
        if (it == manifest.end() || it->second.path.empty()) continue;
        (XmlAttribute(ref, "linear") == "no" ? later : spine).push_back(it->second.path);
    }
    spine.insert(spine.end(), later.begin(), later.end());
    if (spine.empty()) return Fail(ErrorCode::Damaged, "the EPUB's spine lists no files");

    std::vector<TocEntry> toc;
    if (!navPath.empty()) toc = ReadNav(zip, navPath);
    if (toc.empty()) {
        // The spine's toc attribute names the NCX by manifest id; when that leads nowhere, an item
        // with the NCX media type is looked for. The spine node exists here, because an empty
        // spine has already returned.
        const std::string ncxId = XmlAttribute(spineNode, "toc");
        std::string ncxPath = manifest.count(ncxId) ? manifest[ncxId].path : std::string();
        if (ncxPath.empty())
            for (const auto& [id, item] : manifest)
                if (item.mediaType == "application/x-dtbncx+xml") ncxPath = item.path;
        if (!ncxPath.empty()) toc = ReadNcx(zip, ncxPath);
    }

    if (!coverPath.empty()) {
        // A cover that can't be read doesn't stop the import. Excess size is the one read failure
        // reported to the user.
        auto cover = zip.Read(coverPath, context.options.maxPictureBytes + 1);
        if (cover) {
            const std::string name = context.KeepPicture(std::move(*cover), "cover");
            if (!name.empty())
                book.SetProperty("Cover", context.options.pictureFolder + "/" + name);
        } else if (cover.error().code == ErrorCode::TooLarge) {
            book.Drop("a picture refused for its size");
        }
    }

    // Every spine file walked into lines; a file listed twice is read once.
    std::unordered_map<std::string, std::string> pictureMarkup; // entry -> markup
    // Sheets are parsed once and shared, as the files of a book often link the same one.
    std::unordered_map<std::string, StyleSheet> sheets;         // css entry -> rules
    std::vector<SpineFile> files;
    std::unordered_map<std::string, bool> seen;
    BookLinks links;
    for (std::size_t i = 0; i < spine.size(); ++i) {
        if (auto ok = context.Check(i, spine.size()); !ok) return ok;
        if (seen[spine[i]]) continue;
        // Marked before the read, so that a missing file listed twice is reported once.
        // AssembleChapters later uses the same map to tell which contents entries point into the
        // spine.
        seen[spine[i]] = true;
        auto content = zip.Read(spine[i]);
        if (!content) {
            if (content.error().code == ErrorCode::NotFound) {
                book.Drop("files the book lists but does not hold");
                continue;
            }
            return std::unexpected(content.error());
        }
        const HtmlDocument document(*content);
        // The parsed document is used from here on; the swap frees the raw bytes before the walk,
        // which a plain clear need not do.
        std::string().swap(*content);
        const HtmlFacts facts = document.Facts();
        const std::string folder = FolderOfEntry(spine[i]);
        StyleSheet styles;
        for (const std::string& href : facts.styleLinks) {
            const std::string css = ResolveEntry(folder, SplitFragment(href).first);
            if (css.empty()) continue;
            auto found = sheets.find(css);
            if (found == sheets.end()) {
                StyleSheet sheet;
                // Reads at most 4 MiB of CSS. A sheet that fails to read is stored empty, so it
                // isn't tried again for the next file.
                if (auto text = zip.Read(css, std::size_t(4) << 20)) sheet.Add(*text);
                found = sheets.emplace(css, std::move(sheet)).first;
            }
            styles.AddRules(found->second); // linked sheets first, the file's own after
        }
        styles.Add(facts.styleText);
        // The hooks refer to this round's locals by reference, so they must not be used after the
        // walk below.
        HtmlHooks hooks;
        hooks.styles = &styles;
        hooks.link = [&](std::string_view href, bool note, std::string& backAnchor) {
            std::string tag = ExternalLinkTag(href);
            if (!tag.empty() || href.find("://") != std::string_view::npos) return tag;
            const auto [file, fragment] = SplitFragment(href);
            // A bare "#note" has no file part and means the file being walked.
            const std::string path = file.empty() ? spine[i] : ResolveEntry(folder, file);
            // A path with a colon is taken for an address of some other scheme and gives no link.
            if (path.empty() || path.find(':') != std::string::npos) return std::string();
            return links.Target(path, fragment, note, backAnchor);
        };
        hooks.picture = [&](std::string_view src, std::string_view alt) -> std::string {
            const std::string path = ResolveEntry(folder, SplitFragment(src).first);
            if (path.empty()) return {};
            if (auto known = pictureMarkup.find(path); known != pictureMarkup.end())
                return known->second;
            std::string markup;
            auto picture = zip.Read(path, context.options.maxPictureBytes + 1);
            if (picture)
                markup = context.AddPicture(std::move(*picture), alt);
            else if (picture.error().code == ErrorCode::TooLarge)
                book.Drop("a picture refused for its size");
            // Empty markup is stored too, so a refused picture is read and reported once however
            // often it appears. A repeated picture also keeps the alt text of its first use.
            pictureMarkup[path] = markup;
            return markup;
        };
        SpineFile file{spine[i], {}, facts.title};
        // A new maker per file keeps the lines of one spine file apart from the next.
        LineMaker maker;
        if (auto walked = document.Walk(maker, hooks, context); !walked) return walked;
        file.lines = std::move(maker.Lines());
        files.push_back(std::move(file));
    }

    MarkLinkTargets(files, links);
    AssembleChapters(files, toc, seen, book);
    ResolveLinks(links, book);
    return {};
}

} // namespace vlm::import
