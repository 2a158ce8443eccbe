// Word lookup across every section of the open dictionary.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dict/engine.h"
#include "words/word_limits.h"

namespace lexidor {

// True when the word counts as present: a word of fewer than two
// characters, a word stored in any section, or a word ending in "'S" whose
// stem counts as present.
bool LookupWord(Engine& engine, std::string_view word);

// Whether any section holds `word`, already in the form EngineWordIn
// gives it and of two letters or more: LookupWord without the "'S" rule.
bool FoundInSections(Engine& engine, std::string_view word);

// The "'S" rule over `found`, which answers for a word in engine form of
// two letters or more: LookupWord of a word already in that form, where
// `found` is FoundInSections or a caller's own that asks it too.
template <typename Found>
bool LookupEngineWord(std::string_view word, const Found& found) {
  // A word absent from every section counts as present when its stem
  // without the final "'S" does, applied again to the stem.
  for (;;) {
    if (word.size() < 2) return true;
    if (found(word)) return true;
    if (!word.ends_with("'S")) return false;
    word.remove_suffix(2);
  }
}

// A word in engine form at the start of kPaddedSize bytes, those after it
// zero: what a Save makes of each word, so that it and lookup compare and
// copy the word eight bytes at a time, with no branch on its length, which
// follows no pattern. Twice the room of the longest word takes the zeros
// after any word as one piece.
constexpr size_t kPaddedSize = 64;
static_assert(kPaddedSize / 2 >= kMaxEngineWord);
struct PaddedWord {
  std::array<char, kPaddedSize> Text{};
  size_t Size = 0;
  std::string_view View() const { return {Text.data(), Size}; }
};

// Copies `n` bytes (at most 32) as two overlapping pieces of a fixed size,
// where a copy of the exact length is a call of memcpy.
inline void CopyInPieces(char* to, const char* from, size_t n) {
  auto pieces = [&](auto size) {
    std::memcpy(to, from, size);
    std::memcpy(to + n - size, from + n - size, size);
  };
  if (n >= 16)
    pieces(std::integral_constant<size_t, 16>{});
  else if (n >= 8)
    pieces(std::integral_constant<size_t, 8>{});
  else if (n >= 4)
    pieces(std::integral_constant<size_t, 4>{});
  else if (n > 0)
    pieces(std::integral_constant<size_t, 1>{}), to[n / 2] = from[n / 2];
}

// How many of their first `limit` characters (at most kMaxEngineWord) `a`
// and `b` share, where both have kMaxEngineWord bytes to read. Consecutive
// words of a Save mostly part in their first eight.
inline size_t SharedAtMost(const char* a, const char* b, size_t limit) {
  for (size_t at : {size_t{0}, size_t{8}, size_t{16}, kMaxEngineWord - 8}) {
    uint64_t x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    if (x == y) continue;
    // The first byte in memory is the low one, or the high one.
    int first = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                           : std::countl_zero(x ^ y);
    return std::min(at + static_cast<size_t>(first) / 8, limit);
  }
  return limit;
}

// Lookup in sections that stay as they are, as a Save's many words ask
// it: while SectionList and every node are unchanged since
// StartSteadyLookup, FoundSteadily answers as FoundInSections, the same
// sections read in the same order, without bringing the index up to date
// for each word.
struct SteadyLookup {
  std::vector<const Section*> Sections;  // SectionList, head first
};

// Makes the filters that FoundInSections would make at its next lookups.
void StartSteadyLookup(Engine& engine, SteadyLookup& steady);

// For the first `size` characters of `word`, two or more.
bool FoundSteadily(Engine& engine, const SteadyLookup& steady, const PaddedWord& word, size_t size);

}  // namespace lexidor
