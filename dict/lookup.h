// Word lookup across every section of the open dictionary.
#pragma once

#include <string_view>

#include "dict/engine.h"

namespace lexidor {

// True when the word counts as present: a word of fewer than two
// characters, a word stored in any section, or a word ending in "'S" whose
// stem counts as present.
bool LookupWord(Engine& engine, std::string_view word);

}  // namespace lexidor
