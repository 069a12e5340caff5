#pragma once
// What the page view gets beyond the page the builder made: paragraphs set justified and
// words given soft hyphens (U+00AD, UTF-8 C2 AD) where they may break at a line's end.
//
// Only the page is changed: a section's text, its word counts, the full-text index and
// the find bar's counting all work on the text without soft hyphens, and the page view
// leaves them out of what is copied, found and remembered as a place. With both options
// off the page goes to the view exactly as built.
//
// Hyphenation points come from the hyphenation pattern files of the system (the
// "hyphen-*" packages: /usr/share/hyphen/hyph_<language>.dic, read by libhyphen). A
// language without a pattern file gets no hyphens.

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _HyphenDict;

namespace vlm {

// Where Debian's hyphen-* packages put their patterns.
inline constexpr std::string_view kSystemHyphenationFolder = "/usr/share/hyphen";

// One language's patterns. Not thread-safe; used on the thread that made it.
class Hyphenator {
public:
    // The patterns for `language` ("en", "en-US", "en_US", "de-1901"...): the file for the
    // language and region, else for the language alone; nullptr when there is none.
    static std::unique_ptr<Hyphenator>
    ForLanguage(std::string_view language,
                const std::string& folder = std::string(kSystemHyphenationFolder));
    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    // `word` (UTF-8 letters) with soft hyphens at its break points; words shorter than
    // kShortestHyphenated letters come back as they are.
    std::string Hyphenate(std::string_view word) const;
    static constexpr int kShortestHyphenated = 6;

private:
    explicit Hyphenator(_HyphenDict* dict) : m_dict(dict) {}
    _HyphenDict* m_dict;
};

// The pattern files already read, one per language asked for (absent ones remembered
// too, so a book in a language without patterns does not look for them on every page).
class HyphenatorCache {
public:
    explicit HyphenatorCache(std::string folder = std::string(kSystemHyphenationFolder))
        : m_folder(std::move(folder)) {}
    // nullptr when the language has no patterns.
    const Hyphenator* For(const std::string& language);

private:
    std::string m_folder;
    std::map<std::string, std::unique_ptr<Hyphenator>> m_loaded;
};

inline constexpr char kSoftHyphen[] = "\xC2\xAD";

struct TypesetOptions {
    bool justify = false;
    const Hyphenator* hyphenator = nullptr; // nullptr: no hyphens
};

// `page` (a whole HTML page as built) made ready for the view: plain paragraphs ("<P>")
// justified, and the words of the body's text (not of tags, entities, the head, style
// blocks or preformatted text) hyphenated. Returns the page unchanged when there is
// nothing to do.
std::string TypesetPage(std::string page, const TypesetOptions& options);

// `text` without soft hyphens.
std::string WithoutSoftHyphens(std::string_view text);

} // namespace vlm
