// Many words' texts without a record each, for a Save given them without a
// Word List: every text one after another in one buffer, and a view of
// each, which InWordListOrder puts in the order in which a Word List
// holding them would hand them over.
//
// A Word List holds its entries in ascending byte order and no two alike
// (but for duplicates the dictionary itself holds, which a Save stores
// once all the same), so the views are sorted and each text comes once.
// The views always point into the buffers: where adding a text makes the
// one buffer move, they move with it. A word file read in stretches at once
// leaves each stretch's texts in a buffer of their own, which never moves.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word_lines.h"

namespace lexidor {

struct WordTexts {
  std::string Text;                     // every text added alone, one after another
  std::vector<std::string_view> Views;  // of each text, in the order added
  // How many views from the first on are known to be in ascending order,
  // no two alike: told as each text comes, while it is in the cache, so
  // that InWordListOrder need not read a sorted file's texts again.
  size_t Ascending = 0;
  // Each stretch's texts of word files read in stretches, in its Text.
  std::vector<std::unique_ptr<WordTexts>> Stretches;
  // The texts in their order, where InWordListOrder had to sort them.
  std::unique_ptr<char[]> Ordered;
};

void AddText(WordTexts& texts, std::string_view text);

// How a word file's lines are shared out among threads: the rest of a
// regular file of at least LeastBytes, read by a reader not polled, is
// read whole and cut into Stretches stretches of whole lines (0: a few for
// each thread, none where one thread is all there is), which the threads
// take one by one: Threads of them at most (0: as many as the processors
// allow). Any other is read line by line; so is one that fails to be read
// whole, whose reader then meets the failure as it reads. Below half a
// megabyte, starting the threads and the fresh pages of the whole read
// cost about what the threads spare.
struct WordFileSharing {
  size_t LeastBytes = 512 * 1024;
  size_t Stretches = 0;
  size_t Threads = 0;
};

// Adds, for every remaining line of an open word file, the word that
// AddWord would add to a Word List from it: FilterWord of the line's first
// `length` characters, nothing when none is left. `changed`, when given,
// counts the lines that the filter did more to than upper-case them (a
// character dropped, or the line cut: the reader's LineLength beyond
// `length` shows such a line). The words, the count and the reader after
// do not depend on how the lines are shared out.
void AddWordFileWords(WordFileReader& reader, size_t length, WordTexts& texts, size_t* changed,
                      const WordFileSharing& sharing = {});

// The views of every text, ascending, each text once, taken out of
// `texts`, whose Text and Stretches then hold what they point to; where
// they had to be sorted, Ordered holds a copy of the texts in their order
// instead, and the others are emptied.
std::vector<std::string_view> InWordListOrder(WordTexts& texts);

}  // namespace lexidor
