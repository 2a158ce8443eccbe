// Main sections made from a word list, as a dictionary image in memory.
//
// The builder stores every word of the list once, upper-cased, in tries of
// at most kMaxChildIndex nodes, so that every child index fits its 17 bits;
// a longer list gets as many main sections as it needs. Each section's
// UsedCount is the highest node index in use, the convention the engine
// keeps for its own user sections, and its Capacity equals UsedCount: a
// main section has no free slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dict/format.h"

namespace lexidor {

// Lays out the trie of `words` (sorted, unique, storable) in node slots:
// node i in element i - 1, the root run at node 1.
using TrieLayout = std::vector<TrieNode> (*)(std::span<const std::string> words);

// Every prefix its own node; the runs in breadth-first order, each in
// consecutive slots ending with its LastSibling node.
std::vector<TrieNode> LayOutPlainTrie(std::span<const std::string> words);

// Runs with equal futures stored once: a minimal acyclic automaton, which
// LookupWord reads like any trie. Runs are still consecutive slots ending
// with LastSibling, the root run at node 1, but a run may have many parents.
std::vector<TrieNode> LayOutCompact(std::span<const std::string> words);

struct BuildOptions {
  TrieLayout Layout = LayOutCompact;
  NodeIndex MaxSectionNodes = kMaxChildIndex;  // smaller only in tests
};

// The words a builder stores: upper case, 1 to 30 of the 32 symbols each,
// in ascending byte order without repeats.
struct PreparedWords {
  std::vector<std::string> Words;
  size_t Skipped = 0;     // a character outside the symbols, or too long
  size_t Duplicates = 0;  // the same word again, in any case
};

// Upper-cases a to z, then keeps the words that can be stored. Empty words
// are dropped without being counted.
PreparedWords PrepareWords(const std::vector<std::string>& words);

struct BuildReport {
  size_t WordsStored = 0;
  size_t WordsSkipped = 0;
  size_t Duplicates = 0;
  size_t Sections = 0;
  size_t Nodes = 0;
};

// Writes main sections holding `words` into `image`, which it replaces.
// Fails, with a message, when no word can be stored.
bool BuildDictionaryImage(const std::vector<std::string>& words, const BuildOptions& options,
                          std::vector<uint8_t>* image, BuildReport* report, std::string* err);

}  // namespace lexidor
