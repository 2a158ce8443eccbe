// Suggestions for a word that the dictionary lacks: its words within one
// edit of it (a letter inserted, dropped or replaced, two neighbours
// swapped, a missing space or hyphen between two words), and within two
// edits when one finds too few.
//
// They are found by walking the tries of every section with the rows of the
// edit distance to the word, leaving every run whose prefix is already too
// far from it: a bounded walk, not a scan of every word. They are ordered
// by the edits they need, fewest first, then by TypingCost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dict/engine.h"

namespace lexidor {

// When one edit finds fewer words than this, two edits are tried as well.
constexpr size_t kFewSuggestions = 3;

// The most nodes one walk of the sections reads: some seventy times what a
// word of wamerican needs at two edits, and few enough that a damaged file
// whose runs lead back up ends the walk within a fraction of a second.
constexpr int64_t kSuggestionBudget = 1 << 20;

// At most `limit` words of the dictionary (upper case, two letters or more;
// two words joined by a space or a hyphen for a missing one), best first,
// for `word` as the engine would look it up (cut to 30 characters, upper
// case). Only reads the dictionary; empty when nothing is near.
std::vector<std::string> SuggestWords(Engine& engine, std::string_view word, size_t limit);

}  // namespace lexidor
