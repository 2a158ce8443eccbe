// Finding words in a list: moving the cursor to a word by its text, and on
// through the words that begin with it. Both go by the list's ordered
// index and cost log n, never a walk; they move only the Current entry.
#pragma once

#include <string_view>

#include "lists/word_list.h"

namespace lexidor {

// Makes Current the first entry whose text is at or after `text` in the
// list's order, so that a beginning finds the first word it begins; the
// last entry when every text is before it. An empty list is left alone.
void FindWord(WordList& list, std::string_view text);

// Makes Current the next entry after the Current one that begins with
// `prefix`, wrapping from the last such entry to the first. Nothing moves
// when no entry begins with it or `prefix` is empty.
void FindNextWord(WordList& list, std::string_view prefix);

}  // namespace lexidor
