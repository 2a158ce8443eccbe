// Cursor moves: each moves the Current flag within one list and changes
// nothing else. A non-empty list that has no Current entry first gets its
// first entry as Current, and the move goes on from there.
#pragma once

#include "lists/word_list.h"

namespace lexidor {

// Entries that Page Up and Page Down move by.
constexpr int PageStep = 22;

void MoveUp(WordList& list);
void MoveDown(WordList& list);
void PageUp(WordList& list);
void PageDown(WordList& list);
void MoveHome(WordList& list);
void MoveEnd(WordList& list);

}  // namespace lexidor
