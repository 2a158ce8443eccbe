#include "lists/cursor.h"

#include <iterator>

namespace lexidor {

namespace {

// The list's Current entry, or nullptr for an empty list.
WordEntry* CurrentEntry(WordList& list) {
  RepairCurrent(list);
  return list.Cursor;
}

}  // namespace

void MoveUp(WordList& list) {
  WordEntry* current = CurrentEntry(list);
  // No backward links: the entry before is found by a walk.
  WordEntry* before = nullptr;
  for (WordEntry* e = list.First; e && e != current; e = e->Next) before = e;
  if (current && before) SetCurrent(list, before);
}

void MoveDown(WordList& list) {
  WordEntry* current = CurrentEntry(list);
  if (current && current->Next) SetCurrent(list, current->Next);
}

void PageUp(WordList& list) {
  WordEntry* current = CurrentEntry(list);
  if (!current) return;
  // `trail` stays PageStep entries behind the walk, or at the first entry.
  WordEntry* trail = list.First;
  int passed = 0;
  for (WordEntry* e = list.First; e != current; e = e->Next) {
    if (++passed > PageStep) trail = trail->Next;
  }
  SetCurrent(list, trail);
}

void PageDown(WordList& list) {
  WordEntry* current = CurrentEntry(list);
  if (!current) return;
  WordEntry* to = current;
  for (int i = 0; i < PageStep && to->Next; ++i) to = to->Next;
  SetCurrent(list, to);
}

void MoveHome(WordList& list) {
  if (list.First) SetCurrent(list, list.First);
}

void MoveEnd(WordList& list) {
  // The index holds the entries in the order of the links.
  if (!list.Index.empty()) SetCurrent(list, *std::prev(list.Index.end()));
}

}  // namespace lexidor
