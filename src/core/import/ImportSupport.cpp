/*
 * Holds the steps that book readers share: turning bytes into UTF-8, keeping pictures, cutting
 * marked lines into chapters and making links inside a book work. Links take three passes in a
 * fixed order. BookLinks::Target hands out a numbered placeholder while the text is read,
 * MarkLinkTargets puts a matching anchor on the target line before the lines are cut, and
 * ResolveLinks swaps placeholders for chapter addresses once the chapters exist. Splitting moves
 * the text out of the marked lines, so their text must not be used afterwards. Pictures pass
 * through ImportContext, which checks and names them and returns the tag for the text.
 */
#include "core/import/ImportSupport.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <unordered_map>

#include <libxml/HTMLparser.h>

#include "core/document/StripMarkup.h"
#include "core/import/BookWriter.h"
#include "core/platform/FileIo.h"
#include "core/text/TextFunctions.h"

namespace vlm::import {

// The time budget starts to run here, at construction, not at the first Check. The steady clock
// keeps it true when the system time is changed.
ImportContext::ImportContext(const ImportOptions& options, ImportedBook& book)
    : options(options), book(book),
      m_deadline(std::chrono::steady_clock::now() + options.timeBudget) {}

// Long loops call this and stop on a failure. The caller's wish to stop is asked first, so it is
// reported as a cancellation even when the time has run out too.
Result<void> ImportContext::Check(std::size_t done, std::size_t total) {
    if (options.keepGoing && !options.keepGoing(done, total))
        return Fail(ErrorCode::Cancelled, "the import was stopped");
    if (std::chrono::steady_clock::now() > m_deadline)
        return Fail(ErrorCode::TooLarge, "the import took longer than its time budget of " +
                                             std::to_string(options.timeBudget.count() / 1000) +
                                             " s");
    return {};
}

// The type is judged by the leading bytes, never by a file name. Taking a prefix of short input
// just gives a shorter piece, which matches nothing.
std::string PictureExtension(std::string_view bytes) {
    auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    if (starts("\xFF\xD8\xFF")) return ".jpg";
    if (starts("\x89PNG\r\n\x1A\n")) return ".png";
    if (starts("GIF87a") || starts("GIF89a")) return ".gif";
    // RIFF is a container for other formats too, so the name at byte 8 decides. The size test
    // comes first because taking a piece from past the end would throw.
    if (starts("RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP") return ".webp";
    if (starts("BM")) return ".bmp";
    // SVG is text with no fixed first bytes, and an XML declaration or comment may come before the
    // tag, so the tag is searched for near the start.
    const std::string head = LowerCase(bytes.substr(0, 512));
    if (head.find("<svg") != std::string::npos) return ".svg";
    return {};
}

namespace {
// A picture's path for a src attribute: URL-safe, then HTML-safe.
std::string PictureSource(const std::string& folder, const std::string& file) {
    // The percent sign is encoded as well, so a folder really named "a%20b" becomes "a%2520b" and
    // decodes back to its own name. A folder "my pics" gives "my%20pics/image001.png".
    std::string url;
    for (char c : folder + "/" + file) {
        switch (c) {
        case ' ':
            url += "%20";
            break;
        case '#':
            url += "%23";
            break;
        case '?':
            url += "%3F";
            break;
        case '%':
            url += "%25";
            break;
        case '"':
            url += "%22";
            break;
        default:
            url += c;
        }
    }
    return Escaped(url);
}
} // namespace

// Returns the file name the picture is kept under, or an empty string when it is refused; a
// refusal is noted in the book and does not stop the import.
std::string ImportContext::KeepPicture(std::string bytes, std::string_view baseName) {
    if (bytes.size() > options.maxPictureBytes) {
        book.Drop("a picture refused for its size");
        return {};
    }
    const std::string ext = PictureExtension(bytes);
    if (ext.empty()) {
        book.Drop("pictures in a format not known");
        return {};
    }
    std::string name;
    if (!baseName.empty()) {
        name = std::string(baseName) + ext;
    } else {
        // The count goes up only after the size and format tests, so refused pictures leave no
        // gaps. Numbers are padded to three digits: 7 gives "image007", while 1000 stays as it is.
        std::string number = std::to_string(++m_pictureCount);
        if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
        name = "image" + number + ext;
    }
    // A name already in the book keeps its first bytes, and the new ones are let go. Callers that
    // give the same base name for one picture thus store it once.
    for (const ImportedPicture& picture : book.pictures)
        if (picture.fileName == name) return name;
    book.pictures.push_back({name, std::move(bytes)});
    return name;
}

// The tag holds the path in the options' picture folder, encoded by PictureSource.
// MovePictureReferences looks for this exact opening, so the two must change together.
std::string ImportContext::AddPicture(std::string bytes, std::string_view alt) {
    const std::string name = KeepPicture(std::move(bytes));
    if (name.empty()) return {};
    return "<img src=\"" + PictureSource(options.pictureFolder, name) + "\" alt=\"" +
           EscapedAttribute(CollapseSpaces(alt)) + "\">";
}

std::string PictureFromDisk(ImportContext& context, std::string_view relative,
                            std::string_view alt) {
    // An address such as "pic.png?v=2" or "pic.svg#part" names the file before the mark.
    std::string path(relative);
    if (const std::size_t cut = path.find_first_of("?#"); cut != std::string::npos)
        path.resize(cut);
    // Only a plain path below the source folder is followed: absolute paths, any with "..", and
    // any with a colon, such as web addresses, give an empty result, as does a missing source
    // folder.
    if (context.sourceFolder.empty() || path.empty() || path[0] == '/' ||
        path.find("..") != std::string::npos || path.find(':') != std::string::npos)
        return {};
    const std::string full = context.sourceFolder + "/" + path;
    if (!CheckRegularFile(full)) return {};
    auto bytes = ReadWholeFile(full);
    if (!bytes) return {};
    return context.AddPicture(std::move(*bytes), alt);
}

namespace {
// Zero, surrogates and codes past the end of Unicode become U+FFFD, so the output stays valid
// UTF-8. As an example, 0x20AC takes three bytes: E2, 82, AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}
} // namespace

// Takes the name without its "&" and ";", so "eacute", "#233" and "#xE9" all give the same letter.
// An empty result means the reference is not known or is malformed, and callers then keep the text
// as written.
std::string DecodeEntity(std::string_view name) {
    std::string out;
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        std::uint32_t code = 0;
        for (char c : name.substr(hex ? 2 : 1)) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return {};
            code = code * (hex ? 16 : 10) + std::uint32_t(digit);
            // Testing after each digit also keeps the sum from overflowing, however many digits
            // follow.
            if (code > 0x10FFFF) return {};
        }
        AppendUtf8(out, code);
        return out;
    }
    // The lookup expects a string that ends in a zero, which a view does not promise.
    const std::string key(name);
    if (const htmlEntityDesc* entity =
            htmlEntityLookup(reinterpret_cast<const xmlChar*>(key.c_str())))
        AppendUtf8(out, entity->value);
    return out;
}

// A strict test, because DecodeText takes a pass as proof of the encoding: overlong forms,
// surrogates, codes past 0x10FFFF and sequences cut off at the end all fail.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        // The smallest code that needs this many bytes. C0 AF would decode to 0x2F, which is below
        // 0x80 and so is refused as overlong.
        std::uint32_t min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // The shift leaves the payload bits of the lead byte: 0x1F for one following byte, 0x0F
        // for two, 0x07 for three.
        std::uint32_t code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n) return false;
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Fails only when iconv does not know the encoding. Bytes that cannot be converted become
// replacement characters, so damaged text still comes through.
Result<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return Fail(ErrorCode::BadArgument, "unknown encoding '" + encoding + "'");
    std::string out;
    // A first guess that the loop doubles when needed. The fixed part keeps the buffer from being
    // empty, which doubling could never enlarge.
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t outUsed = 0;
    while (inLeft > 0) {
        // Worked out anew on each pass, because resizing may move the buffer. Only the offset
        // outUsed carries over.
        char* outPtr = out.data() + outUsed;
        std::size_t outLeft = out.size() - outUsed;
        const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // iconv reports what it wrote even when it stops with an error, so this is counted before
        // looking at the result.
        outUsed = out.size() - outLeft;
        if (done != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // An invalid or cut-off sequence: a replacement character, and on.
            if (out.size() - outUsed < 8) out.resize(out.size() * 2);
            // Overwrites three bytes of the spare room made sure of above; the string's length
            // does not change. Stepping over one input byte then lets the loop move on.
            out.replace(outUsed, 3, "\xEF\xBF\xBD");
            outUsed += 3;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(outUsed);
    return out;
}

// Tries the surest evidence first: a byte order mark, then the pattern of zero bytes, then valid
// UTF-8. The legacy encoding comes last, since nothing in the bytes themselves confirms it.
Result<std::string> DecodeText(std::string_view bytes, const std::string& legacyEncoding) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    else if (bytes.substr(0, 2) == "\xFF\xFE")
        return ConvertToUtf8(bytes.substr(2), "UTF-16LE");
    else if (bytes.substr(0, 2) == "\xFE\xFF")
        return ConvertToUtf8(bytes.substr(2), "UTF-16BE");
    else if (bytes.size() >= 4 && bytes.size() % 2 == 0) {
        // UTF-16 without a mark: ASCII text has a zero in every other byte.
        std::size_t evenZeros = 0, oddZeros = 0;
        const std::size_t probe = std::min<std::size_t>(bytes.size(), 512);
        for (std::size_t i = 0; i < probe; ++i)
            if (bytes[i] == 0) (i % 2 ? oddZeros : evenZeros)++;
        // "Hi!!" in UTF-16LE is 8 bytes with zeros at the 4 odd places: 4 * 3 is more than 8 and
        // no even place is zero. This must come before the UTF-8 test, which such text would pass,
        // as a zero byte is valid there.
        if (oddZeros * 3 > probe && evenZeros == 0) return ConvertToUtf8(bytes, "UTF-16LE");
        if (evenZeros * 3 > probe && oddZeros == 0) return ConvertToUtf8(bytes, "UTF-16BE");
    }
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return ConvertToUtf8(bytes, legacyEncoding);
}

// The heading's line stays as the first line of its chapter. Lines before the first heading go
// into a chapter called frontName, which exists only if there are such lines; no lines give no
// chapters.
std::vector<ImportedChapter> SplitAtHeadings(std::vector<MarkedLine>& lines, int level,
                                             const std::string& frontName) {
    std::vector<ImportedChapter> chapters;
    for (MarkedLine& line : lines) {
        if (line.headingLevel >= 1 && line.headingLevel <= level) {
            chapters.push_back({line.plain, {}});
        } else if (chapters.empty()) {
            chapters.push_back({frontName, {}});
        }
        chapters.back().lines.push_back(std::move(line.text));
    }
    return chapters;
}

std::vector<ImportedChapter> SplitByWords(std::vector<MarkedLine>& lines, int words) {
    std::vector<ImportedChapter> chapters;
    // Starting at the full count makes the first line open "Part 1", so back() below always has a
    // chapter to work on.
    int inChapter = words;
    for (MarkedLine& line : lines) {
        if (inChapter >= words) {
            chapters.push_back({"Part " + std::to_string(chapters.size() + 1), {}});
            inChapter = 0;
        }
        // Cuts fall between lines only, so a chapter can run over: at a limit of 5000, a chapter
        // with 4990 words still takes a line of 300, and the line after that opens the next one.
        inChapter += CountWords(line.plain);
        chapters.back().lines.push_back(std::move(line.text));
    }
    return chapters;
}

// Gives the opening tag of a link whose address is not known yet: the target's number between two
// \x01 bytes, for ResolveLinks to replace. For a note it also sets backAnchor, the name the caller
// is to give the place of the reference.
std::string BookLinks::Target(const std::string& file, const std::string& fragment, bool note,
                              std::string& backAnchor) {
    const std::string key = file + "#" + fragment;
    // The same destination keeps the number it first got; emplace changes nothing when the key is
    // there already.
    auto [it, added] = index.emplace(key, targets.size());
    if (added) targets.emplace_back(file, fragment);
    if (note) {
        // Numbered by reference, not by note: two references to target 4 get "r0" and "r1", and
        // noteTargets then holds 4 twice.
        backAnchor = "r" + std::to_string(noteTargets.size());
        noteTargets.push_back(it->second);
    }
    return "<a href=\"\x01" + std::to_string(it->second) + "\x01\">";
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits are tested before the conversion, so stoi cannot throw, and a stray "%" or a
        // cut-off "%4" at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PercentEncoded(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum must not be given a negative value and the shift below serves as
    // an index.
    for (unsigned char c : text) {
        // Bytes of non-ASCII letters pass through unencoded, while "Part 2" becomes "Part%202".
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c >= 0x80) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Writes the anchor "n" plus the target's number at the head of the line each target points to.
// The numbers in targets index links.targets and must be those Target handed out, or the links
// would lead elsewhere.
void MarkLinkTargets(std::vector<MarkedLine>& lines, const std::vector<std::size_t>& targets,
                     const BookLinks& links) {
    if (lines.empty() || targets.empty()) return;
    std::unordered_map<std::string, std::size_t> anchorLine;
    for (std::size_t n = 0; n < lines.size(); ++n)
        for (const std::string& anchor : lines[n].anchors)
            anchorLine.emplace(anchor, n);
    for (std::size_t k : targets) {
        const std::string& fragment = links.targets[k].second;
        // A link to a file with no fragment leads to its first line. A fragment that no line
        // carries is skipped, and ResolveLinks later gives that link a bare "#".
        std::size_t line = 0;
        if (!fragment.empty()) {
            auto at = anchorLine.find(fragment);
            if (at == anchorLine.end()) continue;
            line = at->second;
        }
        lines[line].text.insert(0, "<a name=\"n" + std::to_string(k) + "\"></a>");
    }
}

std::string HeadingSlug(std::string_view plain) {
    // The heading's text keeps its character references ("&#233;"): decoded first.
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A semicolon far off belongs to the sentence, not to a reference, so a lone "&" is kept
        // as text.
        const std::size_t end = plain[i] == '&' ? plain.find(';', i) : std::string_view::npos;
        const std::string decoded = end != std::string_view::npos && end - i < 12
                                        ? DecodeEntity(plain.substr(i + 1, end - i - 1))
                                        : std::string();
        if (decoded.empty()) {
            text += plain[i];
        } else {
            text += decoded;
            // Lands on the semicolon, and the loop's own step then passes it.
            i = end;
        }
    }
    std::string slug;
    // "Caf&#233; &amp; Bar" has been decoded to "Café & Bar" and gives "café--bar": the "&" drops
    // out and both spaces become hyphens. Only ASCII letters are lowered.
    for (unsigned char c : text) {
        if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_')
            slug += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (c == ' ')
            slug += '-';
    }
    return slug;
}

// Runs after the split and after any MarkLinkTargets call. It renames the chapters too, since the
// links name chapters and need the names the book will carry; a book without inner links keeps its
// names.
void ResolveLinks(const BookLinks& links, ImportedBook& book) {
    if (links.targets.empty()) return;
    const std::vector<std::string> names = MakeSectionNames(book.chapters);
    for (std::size_t i = 0; i < names.size(); ++i)
        book.chapters[i].name = names[i];
    // Where each anchor ended up: its chapter, and for targets the line.
    std::unordered_map<std::string, std::pair<std::size_t, std::string*>> anchors;
    // The map holds pointers to the lines. The steps below change the text of lines but add and
    // remove none, so the pointers stay good.
    for (std::size_t c = 0; c < book.chapters.size(); ++c)
        for (std::string& line : book.chapters[c].lines)
            for (std::size_t at = line.find("<a name=\""); at != std::string::npos;
                 at = line.find("<a name=\"", at + 1)) {
                // The 9 is the length of the opening text searched for, so the name runs from
                // there to the next quote.
                const std::size_t end = line.find('"', at + 9);
                if (end != std::string::npos)
                    anchors[line.substr(at + 9, end - at - 9)] = {c, &line};
            }
    auto href = [&](const std::string& anchor) -> std::string {
        auto found = anchors.find(anchor);
        // An anchor that was never placed gives a link that leads nowhere, rather than leaving the
        // placeholder bytes in the text.
        if (found == anchors.end()) return "#";
        return "chapter:" + PercentEncoded(book.chapters[found->second.first].name) + "#" + anchor;
    };
    // Back links from the notes first: they name the chapters of the references.
    for (std::size_t m = 0; m < links.noteTargets.size(); ++m) {
        // If reference 0 points at target 4, the line with anchor "n4" gets a link back to "r0".
        // Both anchors must have reached the chapters, or no back link is written.
        auto note = anchors.find("n" + std::to_string(links.noteTargets[m]));
        const std::string back = "r" + std::to_string(m);
        if (note == anchors.end() || !anchors.count(back)) continue;
        *note->second.second += " <a href=\"" + href(back) + "\">&#8617;</a>";
    }
    for (ImportedChapter& chapter : book.chapters)
        for (std::string& line : chapter.lines) {
            std::size_t at = line.find('\x01');
            while (at != std::string::npos) {
                const std::size_t end = line.find('\x01', at + 1);
                if (end == std::string::npos) break;
                // A placeholder around 4 asks for "n4" and becomes, say, "chapter:Part%202#n4".
                const std::string target = href("n" + line.substr(at + 1, end - at - 1));
                line.replace(at, end - at + 1, target);
                // The search goes on past the new address, so text just put in is not read again.
                at = line.find('\x01', at + target.size());
            }
        }
}

} // namespace vlm::import

namespace vlm {

// Points the picture tags and the cover at another folder. The text searched for includes the
// slash after the folder, so moving "pics" leaves "pics2/" alone, and the search resumes after
// each replacement, so a new path that contains the old one is not replaced twice.
void MovePictureReferences(ImportedBook& book, const std::string& fromFolder,
                           const std::string& toFolder) {
    if (book.pictures.empty() || fromFolder == toFolder) return;
    // Only the importer writes "<img": a '<' of the book's own text is escaped.
    const std::string from = "<img src=\"" + import::PictureSource(fromFolder, "");
    const std::string to = "<img src=\"" + import::PictureSource(toFolder, "");
    for (ImportedChapter& chapter : book.chapters)
        for (std::string& line : chapter.lines)
            for (std::size_t at = line.find(from); at != std::string::npos;
                 at = line.find(from, at + to.size()))
                line.replace(at, from.size(), to);
    // The cover is compared with the folder's name as it is, not URL-encoded as in the tags. The
    // slash stays with the rest: "old/cover.jpg" becomes "new" plus "/cover.jpg".
    const std::string cover = book.Property("Cover");
    if (cover.starts_with(fromFolder + "/"))
        book.SetProperty("Cover", toFolder + cover.substr(fromFolder.size()));
}

} // namespace vlm
