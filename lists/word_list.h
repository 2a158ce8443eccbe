// The two on-screen word lists: singly linked lists of WordEntry records in
// ascending byte order of their text.
#pragma once

#include <cstdint>
#include <string>

namespace lexidor {

struct WordEntry {
  uint8_t Marked = 0;
  uint8_t Current = 0;
  WordEntry* Next = nullptr;
  std::string Text;  // at most 20 characters
};

struct WordList {
  WordEntry* First = nullptr;  // owned: the list frees its entries
};

}  // namespace lexidor
