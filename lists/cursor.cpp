#include "lists/cursor.h"

namespace lexidor {

namespace {

// The list's Current entry, or nullptr for an empty list.
WordEntry* CurrentEntry(WordList& list) {
  RepairCurrent(list);
  WordEntry* e = list.First;
  while (e && !e->Current) e = e->Next;
  return e;
}

void ShiftCursor(WordEntry* from, WordEntry* to) {
  from->Current = 0;
  to->Current = 1;
}

}  // namespace

void MoveUp(WordList& list) {
  RepairCurrent(list);
  WordEntry* before = nullptr;
  WordEntry* e = list.First;
  for (; e && !e->Current; e = e->Next) before = e;
  if (e && before) ShiftCursor(e, before);
}

void MoveDown(WordList& list) {
  WordEntry* current = CurrentEntry(list);
  if (current && current->Next) ShiftCursor(current, current->Next);
}

void PageUp(WordList& list) {
  RepairCurrent(list);
  // `trail` stays PageStep entries behind the walk, or at the first entry.
  WordEntry* trail = list.First;
  int passed = 0;
  WordEntry* e = list.First;
  for (; e && !e->Current; e = e->Next) {
    if (++passed > PageStep) trail = trail->Next;
  }
  if (e) ShiftCursor(e, trail);
}

void PageDown(WordList& list) {
  WordEntry* current = CurrentEntry(list);
  if (!current) return;
  WordEntry* to = current;
  for (int i = 0; i < PageStep && to->Next; ++i) to = to->Next;
  ShiftCursor(current, to);
}

void MoveHome(WordList& list) {
  for (WordEntry* e = list.First; e; e = e->Next) e->Current = 0;
  if (list.First) list.First->Current = 1;
}

void MoveEnd(WordList& list) {
  for (WordEntry* e = list.First; e; e = e->Next) e->Current = e->Next ? 0 : 1;
}

}  // namespace lexidor
