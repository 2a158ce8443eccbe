// The words of a Save, gathered without a Word List: every text one after
// another in one buffer, then views of them in the order in which a Word
// List holding them would hand them to SafeSave.
//
// A Word List holds its entries in ascending byte order and no two alike,
// so the views are sorted and each text comes once. The views point into
// the buffer: adding a word afterwards may move it, so views are taken
// once every word is in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word_lines.h"

namespace lexidor {

struct SaveWords {
  std::string Text;          // every word's text, one after another
  std::vector<size_t> Ends;  // where each text ends in Text, in the order added
};

void AddSaveWord(SaveWords& words, std::string_view text);

// Adds, for every remaining line of an open word file, the word that
// AddWord would add to a Word List from it: FilterWord of the line's first
// `length` characters, nothing when none is left. `changed`, when given,
// counts the lines that the filter did more to than upper-case them (a
// character dropped, or the line cut: the reader's LineLength beyond
// `length` shows such a line).
void AddWordFileWords(WordFileReader& reader, size_t length, SaveWords& words, size_t* changed);

// Views of every text, ascending, each text once.
std::vector<std::string_view> InWordListOrder(const SaveWords& words);

}  // namespace lexidor
