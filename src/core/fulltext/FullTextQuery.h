#pragma once
// What the user types into the text search, made into a query for the index.
//
//   words          every word must occur in the chapter (letter case and accents ignored)
//   "a phrase"     the words one after the other; an unclosed quote runs to the end
//   prefix*        any word that begins so (also "a phr"*)
//   a OR b         either; OR binds the two terms beside it: `x a OR b` is x and (a or b)
//   -word, NOT w   the chapter must not hold it (also -"a phrase")
// AND between terms is allowed and changes nothing. Every other character is an
// ordinary one: parentheses, NEAR, colons and stray stars are no syntax here, and a term
// with no letter or digit in it is left out. Each term reaches the index as a quoted
// string, so nothing the user types can change what the query does.

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/Error.h"

namespace vlm {

struct QueryTerm {
    std::string text;    // a word or the words of a phrase, as typed
    bool prefix = false; // ended in '*'
};

struct ParsedQuery {
    std::vector<std::vector<QueryTerm>> required; // each inner list: any of its terms
    std::vector<QueryTerm> excluded;
};

// The terms of `userText`; BadArgument with a message fit for the user when nothing in
// it can be searched for ("", "*", a lone "-") or when it only names words to leave out.
Result<ParsedQuery> ParseFullTextQuery(std::string_view userText);

// The query in the index's own syntax (quoted strings joined by AND, OR and NOT).
std::string IndexQueryText(const ParsedQuery& query);

} // namespace vlm
