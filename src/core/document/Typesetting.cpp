#include "core/document/Typesetting.h"

#include <hyphen.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace vlm {

namespace {
constexpr std::size_t kLongestWord = 100; // bytes; longer runs are no words to break

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the UTF-8 letter at `at`, or 0 when the byte there starts no letter:
// ASCII letters, and characters of other scripts, but not the Latin-1 signs (no-break
// space, guillemets...) nor the general punctuation (dashes, curly quotes).
std::size_t LetterAt(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return IsAsciiLetter(c) ? 1 : 0;
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (c == 0xC2) return 0;                                       // U+0080..U+00BF
    if (c == 0xC3 && (second == 0x97 || second == 0xB7)) return 0; // times, divide
    if (c == 0xE2 && (second == 0x80 || second == 0x81)) return 0; // U+2000..U+207F
    return length;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (at + prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from) {
    for (std::size_t at = from; at + lowerNeedle.size() <= text.size(); ++at)
        if (StartsWithNoCase(text, at, lowerNeedle)) return at;
    return std::string_view::npos;
}

// The element whose content is copied as it is: nothing in it is text to break.
bool IsVerbatimElement(std::string_view name) {
    return name == "pre" || name == "style" || name == "script" || name == "title" ||
           name == "head";
}
} // namespace

std::unique_ptr<Hyphenator> Hyphenator::ForLanguage(std::string_view language,
                                                    const std::string& folder) {
    // "en-US", "en_us", "EN": a language of two or three letters and an optional region
    // of two. Nothing else names a file, so a book's text cannot point elsewhere.
    std::string lang, region;
    std::size_t at = 0;
    while (at < language.size() && IsAsciiLetter(static_cast<unsigned char>(language[at])))
        lang += char(std::tolower(static_cast<unsigned char>(language[at++])));
    if (lang.size() < 2 || lang.size() > 3) return nullptr;
    if (at < language.size() && language[at] != '-' && language[at] != '_') return nullptr;
    if (at < language.size()) {
        ++at;
        while (at < language.size() && IsAsciiLetter(static_cast<unsigned char>(language[at])))
            region += char(std::toupper(static_cast<unsigned char>(language[at++])));
        if (region.size() != 2) region.clear();
    }
    std::vector<std::string> names;
    if (!region.empty()) names.push_back("hyph_" + lang + "_" + region + ".dic");
    names.push_back("hyph_" + lang + ".dic");
    for (const std::string& name : names) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        if (HyphenDict* dict = hnj_hyphen_load(path.c_str()))
            return std::unique_ptr<Hyphenator>(new Hyphenator(dict));
    }
    return nullptr;
}

Hyphenator::~Hyphenator() {
    hnj_hyphen_free(m_dict);
}

std::string Hyphenator::Hyphenate(std::string_view word) const {
    // Where each character starts, and the word in small letters, as the patterns are.
    std::vector<std::size_t> starts;
    std::string lower(word);
    for (std::size_t at = 0; at < word.size();) {
        starts.push_back(at);
        const std::size_t length = std::max<std::size_t>(LetterAt(word, at), 1);
        if (length == 1) lower[at] = char(std::tolower(static_cast<unsigned char>(word[at])));
        at += length;
    }
    if (int(starts.size()) < kShortestHyphenated || word.size() > kLongestWord)
        return std::string(word);
    std::vector<char> hyphens(word.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    const int failed = hnj_hyphen_hyphenate3(m_dict, lower.data(), int(lower.size()),
                                             hyphens.data(), nullptr, &rep, &pos, &cut, 2, 3, 2, 2);
    const bool nonStandard = rep != nullptr;
    if (rep) {
        for (std::size_t i = 0; i < lower.size(); ++i)
            std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    // A break that changes letters (old German "ck" to "k-k") cannot be a soft hyphen.
    if (failed || nonStandard) return std::string(word);
    // The points count characters for patterns in UTF-8, bytes for the others.
    const bool byCharacter = m_dict->utf8 != 0;
    std::string out;
    out.reserve(word.size() + 16);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : word.size();
        out.append(word.substr(starts[i], end - starts[i]));
        const std::size_t point = byCharacter ? i : end - 1;
        if (i + 1 < starts.size() && point < hyphens.size() && (hyphens[point] - '0') % 2 == 1)
            out += kSoftHyphen;
    }
    return out;
}

const Hyphenator* HyphenatorCache::For(const std::string& language) {
    auto found = m_loaded.find(language);
    if (found == m_loaded.end())
        found = m_loaded.emplace(language, Hyphenator::ForLanguage(language, m_folder)).first;
    return found->second.get();
}

std::string TypesetPage(std::string page, const TypesetOptions& options) {
    if (!options.justify && !options.hyphenator) return page;
    const std::string_view in(page);
    std::string out;
    out.reserve(page.size() + page.size() / 8);
    // The head is copied as it is; the body's text is set.
    std::size_t at = FindNoCase(in, "<body", 0);
    if (at == std::string_view::npos) at = 0;
    out.append(in.substr(0, at));
    while (at < in.size()) {
        const char c = in[at];
        if (c == '<') {
            const std::size_t close = in.find('>', at);
            if (close == std::string_view::npos) {
                out.append(in.substr(at));
                break;
            }
            const std::string_view tag = in.substr(at, close + 1 - at);
            if (options.justify && (tag == "<P>" || tag == "<p>")) {
                out += "<P align=\"justify\">";
                at = close + 1;
                continue;
            }
            std::string name;
            for (std::size_t i = at + 1;
                 i < close && IsAsciiLetter(static_cast<unsigned char>(in[i])); ++i)
                name += char(std::tolower(static_cast<unsigned char>(in[i])));
            std::size_t end = close + 1;
            if (IsVerbatimElement(name)) {
                const std::size_t closing = FindNoCase(in, "</" + name, end);
                end = closing == std::string_view::npos ? in.size() : closing;
            }
            out.append(in.substr(at, end - at));
            at = end;
        } else if (c == '&') {
            // An entity is no part of a word: copied whole.
            const std::size_t semicolon = in.find(';', at);
            const std::size_t end = semicolon != std::string_view::npos && semicolon - at <= 10
                                        ? semicolon + 1
                                        : at + 1;
            out.append(in.substr(at, end - at));
            at = end;
        } else if (std::size_t length = LetterAt(in, at); length > 0) {
            std::size_t end = at;
            while (end < in.size() && (length = LetterAt(in, end)) > 0)
                end += length;
            const std::string_view word = in.substr(at, end - at);
            if (options.hyphenator)
                out += options.hyphenator->Hyphenate(word);
            else
                out.append(word);
            at = end;
        } else {
            out += c;
            ++at;
        }
    }
    return out;
}

std::string WithoutSoftHyphens(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, kSoftHyphen) == 0) {
            ++at;
            continue;
        }
        out += text[at];
    }
    return out;
}

} // namespace vlm
