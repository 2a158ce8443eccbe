// Many words' texts without a record each, for a Save given them without a
// Word List: every text one after another in one buffer, and a view of
// each, which InWordListOrder puts in the order in which a Word List
// holding them would hand them over.
//
// A Word List holds its entries in ascending byte order and no two alike
// (but for duplicates the dictionary itself holds, which a Save stores
// once all the same), so the views are sorted and each text comes once.
// The views always point into the buffer: where adding a text makes it
// move, they move with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word_lines.h"
#include "words/word_rule.h"

namespace lexidor {

struct WordTexts {
  std::string Text;                     // every text, one after another
  std::vector<std::string_view> Views;  // of each text in Text, in the order added
  // How many views from the first on are known to be in ascending order,
  // no two alike: told as each text comes, while it is in the cache, so
  // that InWordListOrder need not read a sorted file's texts again.
  size_t Ascending = 0;
  // The first 16 bytes of the last view as two numbers while Ascending
  // counts them all (zeros while there is none), so that each text is read
  // once to tell.
  std::array<uint64_t, 2> LastKeys{};
  // Whether every view's text is of the dictionary's symbols alone and at
  // most 255 bytes long, as the words of a word file are: InWordListOrder
  // sorts those by codes of their characters, any others by comparison.
  bool WordsOnly = true;
};

void AddText(WordTexts& texts, std::string_view text);

// Adds, for every remaining line of an open word file, the word it is
// (CheckWord): the whole line, upper-cased, its apostrophes plain. A line
// that is no word is left out, and counted in `left_out` when given; the
// reader's LineLength, where set, must exceed the longest word's bytes, so
// that a line it cuts is refused as too long.
void AddWordFileWords(WordFileReader& reader, WordTexts& texts, LeftOutLines* left_out);

// The views of every text, ascending, each text once, taken out of
// `texts`, whose Text stays where they point.
std::vector<std::string_view> InWordListOrder(WordTexts& texts);

}  // namespace lexidor
