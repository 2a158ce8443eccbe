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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dict/engine.h"
#include "dict/lookup.h"
#include "dict/user_section.h"

namespace lexidor {

// Words that follow one another in WordBatch's: First, First + 1, ...
struct WordRun {
  uint32_t First = 0;
  uint32_t Count = 0;
};

// Where the batch's words lie from word Rank on, up to the next run's
// Rank: Source[Where], Source[Where + 1], ...; or, with kCopied set, the
// one word whose copy lies at Where less kCopied in Copies.
struct StoredRun {
  uint32_t Rank = 0;
  uint32_t Where = 0;
};

struct HeldSection {
  int32_t HeaderPos = 0;
  int32_t UsedCount = 1;  // the placeholder node
  // Its words, ascending, as runs of WordBatch's: the newest section
  // receives most words in a row, so that a run rather than a word each
  // spares a Save of 100,000 words a hundred fresh pages.
  std::vector<WordRun> Runs;
  uint32_t WordCount = 0;
};

struct WordBatch {
  bool Held = false;  // sections are held here, not in the image
  // The words a Save hands over (StartWordBatch's `source`), which outlive
  // the batch: a word inserted from there as StoredWord makes it is kept as
  // its place there, not copied.
  std::span<const std::string_view> Source;
  // Every word stored by the batch, ascending, as runs (StoredRun) of
  // places in Source, and copies where a word is not as given there: a
  // byte of its length, then its letters. Places instead of copies keep a
  // Save of 100,000 words 240 pages smaller, runs of them another hundred;
  // a batch whose places would outgrow the four bytes hands its words to
  // InsertUserWord.
  static constexpr uint32_t kCopied = uint32_t{1} << 31;
  std::vector<StoredRun> Stored;
  uint32_t StoredCount = 0;
  std::string Copies;
  // The last of them, and the word being inserted, in turn: a word that
  // is stored becomes the newest where it was made, without a copy.
  std::array<PaddedWord, 2> Padded;
  size_t Newest = 0;  // at Padded[Newest]
  // OnPaths[i]: LettersOnPaths of word i in the section it went to, as it came.
  std::vector<uint8_t> OnPaths;
  std::vector<HeldSection> Sections;  // in the order made; the last one is the newest
  // The sections but the newest by their free slots (0 to kRoomLimit),
  // each set by age: the newest with room for a word is the last of the
  // first set above the word's length.
  static constexpr int kRoomLimit = 31;
  std::vector<std::set<uint32_t>> ByRoom;
  std::array<uint8_t, kHeaderTextSize> HeaderText{};
  // The sections the words are looked up in while they are held, which
  // stay as they are until the held ones are written.
  SteadyLookup Steady;
};

// Readies a batch on the open engine, for words given as they are or as
// places in `source`. Sections are held only when the engine has no user
// section and can be written to; otherwise every word goes straight to
// InsertUserWord.
void StartWordBatch(Engine& engine, WordBatch& batch,
                    std::span<const std::string_view> source = {});

// InsertUserWord(engine, word, true), with its result.
bool InsertInBatch(Engine& engine, WordBatch& batch, std::string_view word);
// The same for the word at `place` in the batch's source.
bool InsertInBatch(Engine& engine, WordBatch& batch, size_t place);

// LookupWord(engine, word), with the words the batch holds.
bool LookupInBatch(Engine& engine, const WordBatch& batch, std::string_view word);

// Writes the held sections into the image and their records into
// SectionList, exactly as the insertions would have left them; the headers
// reach the image at FlushAndClose, as ever.
void EndWordBatch(Engine& engine, WordBatch& batch);

// How many of the first letters of `word` lie on a path of a user section
// already, when it shares its first `shared` letters with the greatest word
// there (0 for none): those, or the placeholder A.
size_t LettersOnPaths(std::string_view word, size_t shared);

constexpr size_t kUserSectionBytes = kNodeSize * size_t{kUserSectionCapacity};

// The node array of a section made by CreateUserSection that then received
// `words` (ascending, as StoredWord makes them, none of one letter) with
// InsertUserWord, on_paths[i] being LettersOnPaths of words[i] after words[i - 1]:
// nodes 1, 2, ... up to its UsedCount, as their bytes, at the start of
// `nodes`. Returns that UsedCount. The words must fit the section, as a
// held section's do.
int32_t LayOutUserSection(const Engine& engine, std::span<const std::string_view> words,
                          std::span<const uint8_t> on_paths,
                          std::span<uint8_t, kUserSectionBytes> nodes);

}  // namespace lexidor
