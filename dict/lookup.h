// Word lookup across every section of the open dictionary.
#pragma once

#include <string_view>
#include <vector>

#include "dict/engine.h"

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

bool FoundSteadily(Engine& engine, const SteadyLookup& steady, std::string_view word);

}  // namespace lexidor
