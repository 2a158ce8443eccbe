// Many words inserted at once, as a Save inserts them: InsertUserWord for
// each word in turn, with SubtreeRenumber, and the same bytes at the end,
// computed without moving a node.
//
// Invariants: after the reset of a Save the dictionary holds no user
// section, so every word goes into a section made in this batch. While the
// words come in ascending order, each such section is held as the words it
// received, and its node array follows from them alone: its runs lie in the
// order of the letters that lead to them, each run lists its letters
// newest first, and the root run ends with the placeholder A. What
// InsertUserWord asks of the sections (is the word stored, which section
// has room) is answered from the words and the node counts. The first word
// out of order, or anything else the batch does not model, writes the held
// sections into the image as the insertions would have left them, and the
// batch goes on with InsertUserWord itself.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dict/engine.h"

namespace lexidor {

struct HeldSection {
  int32_t HeaderPos = 0;
  int32_t UsedCount = 1;        // the placeholder node
  std::vector<uint32_t> Words;  // indices of WordBatch's words, ascending
};

struct WordBatch {
  bool Held = false;  // sections are held here, not in the image
  // Every word stored by the batch, ascending, one after another in Text;
  // Ends[i] is where word i ends. Four bytes an end keep a Save of 100,000
  // words 100 pages smaller; a batch whose Text would outgrow them hands
  // its words to InsertUserWord.
  std::string Text;
  std::vector<uint32_t> Ends;
  std::vector<HeldSection> Sections;  // in the order made; the last one is the newest
  // The sections but the newest by their free slots (0 to kRoomLimit),
  // each set by age: the newest with room for a word is the last of the
  // first set above the word's length.
  static constexpr int kRoomLimit = 31;
  std::vector<std::set<uint32_t>> ByRoom;
  std::array<uint8_t, kHeaderTextSize> HeaderText{};
};

// Readies a batch on the open engine. Sections are held only when the
// engine has no user section and can be written to; otherwise every word
// goes straight to InsertUserWord.
void StartWordBatch(Engine& engine, WordBatch& batch);

// InsertUserWord(engine, word, true), with its result.
bool InsertInBatch(Engine& engine, WordBatch& batch, std::string_view word);

// LookupWord(engine, word), with the words the batch holds.
bool LookupInBatch(Engine& engine, const WordBatch& batch, std::string_view word);

// Writes the held sections into the image and their records into
// SectionList, exactly as the insertions would have left them; the headers
// reach the image at FlushAndClose, as ever.
void EndWordBatch(Engine& engine, WordBatch& batch);

// The node array of a section made by CreateUserSection that then received
// `words` (ascending, as StoredWord makes them, none of one letter) with
// InsertUserWord: nodes 1, 2, ... up to its UsedCount, as their bytes.
std::vector<uint8_t> LayOutUserSection(const Engine& engine,
                                       const std::vector<std::string_view>& words);

}  // namespace lexidor
