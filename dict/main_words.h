// The words of the main sections, for listing them.
#pragma once

#include "dict/user_words.h"

namespace lexidor {

// Hands every word stored in a main section to `callback`, each once:
// sections in file order, each walked depth first, the nodes of a run in
// stored order, a word before its extensions; one-letter words included.
// Runs may be shared, as in the compact layout, so a run is walked once for
// every path that reaches it. A damaged file cannot make the walk loop: a
// child run already on the path is not entered again, a path ends after 30
// letters (the longest word a lookup matches) and a run at the end of the
// used area; the engine notes such a file as damaged.
void EnumerateMainWords(Engine& engine, const UserWordCallback& callback);

}  // namespace lexidor
