/*
 * Turns what a user types into groups of search terms, and those groups into an FTS5 query string.
 * The parser walks the text once, cutting it into words and phrases, while a few flags carry the
 * effect of OR and NOT over to the next term. Required terms form groups joined by AND, with OR
 * inside a group; excluded terms are kept apart. The writer expects at least one required group,
 * which the parser ensures by failing otherwise.
 */
#include "core/fulltext/FullTextQuery.h"

#include <cstdint>

namespace vlm {

namespace {

// ASCII white space only, so no byte of a multi-byte UTF-8 character is taken for a space, and a
// no-break space does not end a word.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The code point of the UTF-8 sequence at `text[at]` and its length; a broken sequence
// is taken as one byte of its own.
std::pair<std::uint32_t, std::size_t> DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    if (at + length > text.size()) return {lead, 1};
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 80 9C starts as 2, becomes 0x80 and then 0x201C.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {lead, 1};
        code = code << 6 | (next & 0x3F);
    }
    return {code, length};
}

// Whether a term holds something the index keeps as a word: an ASCII letter or digit, or
// a character beyond ASCII other than the punctuation people paste with text (Latin-1
// signs, typographic quotes and dashes, the ellipsis).
bool HasWordCharacter(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = DecodeAt(text, at);
        at += length;
        if (code < 0x80) {
            // Setting bit 0x20 folds capitals onto small letters, so one range covers both: 0x41
            // becomes 0x61.
            if ((code >= '0' && code <= '9') || ((code | 0x20) >= 'a' && (code | 0x20) <= 'z'))
                return true;
            continue;
        }
        // The exceptions are ordinal signs, the micro sign, superscript digits and fractions,
        // which Unicode classes as letters or numbers.
        const bool latin1Sign = code >= 0xA0 && code <= 0xBF && code != 0xAA && code != 0xB5 &&
                                code != 0xBA && code != 0xB2 && code != 0xB3 && code != 0xB9 &&
                                code != 0xBC && code != 0xBD && code != 0xBE;
        const bool punctuation = (code >= 0x2000 && code <= 0x206F) || code == 0xD7 ||
                                 code == 0xF7 || (code >= 0x3000 && code <= 0x3003);
        if (!latin1Sign && !punctuation) return true;
    }
    return false;
}

bool IsQuote(std::string_view text, std::size_t at, std::size_t& length) {
    if (text[at] == '"') {
        length = 1;
        return true;
    }
    // Typographic double quotes, as some keyboards and pasted text give them.
    const auto [code, size] = DecodeAt(text, at);
    if (code == 0x201C || code == 0x201D || code == 0x201E || code == 0xAB || code == 0xBB) {
        length = size;
        return true;
    }
    return false;
}

// A double quote inside the term is doubled, as FTS5 strings require, and the star must stand
// outside the closing quote to mean a prefix: ab becomes "ab"*.
void AppendQuoted(std::string& out, const QueryTerm& term) {
    out += '"';
    for (char c : term.text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    if (term.prefix) out += '*';
}

} // namespace

Result<ParsedQuery> ParseFullTextQuery(std::string_view text) {
    ParsedQuery query;
    // orPending means the next term joins the last group, notPending that it is excluded.
    // lastWasRequired tells whether there is a term right before for OR to bind to.
    bool orPending = false, notPending = false, lastWasRequired = false;
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
            continue;
        }
        // NOT reaches only the next term, so its flag is used up here; a dash before the term has
        // the same effect.
        bool negated = notPending;
        notPending = false;
        if (text[at] == '-') {
            ++at;
            if (at == text.size() || IsSpace(text[at])) continue; // a lone dash
            negated = true;
        }
        QueryTerm term;
        bool keyword = false;
        if (std::size_t quote = 0; IsQuote(text, at, quote)) {
            at += quote;
            const std::size_t start = at;
            std::size_t end = text.size(), close = 0;
            // The first quote of any kind closes the phrase, whichever kind opened it. Without
            // one, end stays at the end of the text and the phrase takes all the rest, stars
            // included.
            for (std::size_t i = at; i < text.size(); ++i)
                if (IsQuote(text, i, close)) {
                    end = i;
                    break;
                }
            term.text = std::string(text.substr(start, end - start));
            at = end == text.size() ? end : end + close;
            while (at < text.size() && text[at] == '*') {
                term.prefix = true;
                ++at;
            }
        } else {
            const std::size_t start = at;
            // A quote ends a word as a space does, so ab"c d" gives the word ab and the phrase c
            // d.
            while (at < text.size() && !IsSpace(text[at]) && !IsQuote(text, at, quote))
                ++at;
            std::string_view word = text.substr(start, at - start);
            while (!word.empty() && word.back() == '*') {
                term.prefix = true;
                word.remove_suffix(1);
            }
            // Operators count only in capitals, unquoted, and with neither a negation nor a star:
            // -OR leaves out the word OR, and or is an ordinary word.
            if (!negated && !term.prefix) {
                if (word == "OR") {
                    // An OR with no required term before it is dropped, so a leading OR changes
                    // nothing.
                    orPending = lastWasRequired;
                    keyword = true;
                } else if (word == "NOT") {
                    notPending = true;
                    keyword = true;
                } else if (word == "AND") {
                    keyword = true;
                }
            }
            term.text = std::string(word);
        }
        if (keyword) continue;
        if (!HasWordCharacter(term.text) || negated) {
            if (negated && HasWordCharacter(term.text)) query.excluded.push_back(std::move(term));
            // An excluded or dropped term breaks the chain: in a -b OR c, the OR has nothing to
            // bind to, and c becomes a group of its own.
            orPending = lastWasRequired = false;
            continue;
        }
        // orPending is set only after a required term, so there is a last group to join. In a OR b
        // OR c all three end up in one group.
        if (orPending)
            query.required.back().push_back(std::move(term));
        else
            query.required.push_back({std::move(term)});
        orPending = false;
        lastWasRequired = true;
    }
    if (query.required.empty())
        return Fail(ErrorCode::BadArgument,
                    query.excluded.empty()
                        ? "There is nothing to search for: type a word or a \"phrase\"."
                        : "A search needs a word to find, not only words to leave out.");
    return query;
}

// For x a OR b -c this gives (("x") AND ("a" OR "b")) NOT ("c"). The outer parentheses, written
// only when something is excluded, make NOT apply to all the groups together.
std::string IndexQueryText(const ParsedQuery& query) {
    std::string out;
    if (!query.excluded.empty()) out += '(';
    for (std::size_t g = 0; g < query.required.size(); ++g) {
        if (g > 0) out += " AND ";
        out += '(';
        for (std::size_t t = 0; t < query.required[g].size(); ++t) {
            if (t > 0) out += " OR ";
            AppendQuoted(out, query.required[g][t]);
        }
        out += ')';
    }
    if (!query.excluded.empty()) {
        out += ") NOT (";
        // Joined by OR, so a chapter holding any one of the excluded terms is left out.
        for (std::size_t t = 0; t < query.excluded.size(); ++t) {
            if (t > 0) out += " OR ";
            AppendQuoted(out, query.excluded[t]);
        }
        out += ')';
    }
    return out;
}

} // namespace vlm
