// Word insertion into the user sections.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "dict/engine.h"
#include "dict/lookup.h"
#include "words/word_limits.h"

namespace lexidor {

// Stores the word as a user word unless LookupWord finds it; true when it
// was stored. A damaged file (Engine::FileDamaged) gets nothing.
// SubtreeRenumber asks for the cheaper renumbering, which the engine
// honours only where it is known to be correct.
bool InsertUserWord(Engine& engine, std::string_view word, bool SubtreeRenumber);

// The word as insertion stores it: cut to 30 characters, upper-cased, and
// every character outside the 32 symbols replaced by A.
std::string StoredWord(std::string_view word);

// StoredWord without an allocation, as a Save makes it for every word,
// into `padded`; true where that is `word` as it is (A to Z alone, at most
// 30 of them).
bool StoredWordPadded(std::string_view word, PaddedWord& padded);

}  // namespace lexidor
