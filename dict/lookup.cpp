#include "dict/lookup.h"

#include <string>

#include "dict/node_store.h"

namespace lexidor {

namespace {

// Whether `word`, from position `d` on (0-based here), is stored in the run
// that starts at `run` or below it. A matching node that neither ends the
// word nor leads further does not stop the scan; a matching node that leads
// into a child run does, whatever the child run answers. Recursion is as deep
// as the word is long, at most 30. A run that never ends with LastSibling
// ends at the end of the file, where ReadNode yields a LastSibling node.
bool MatchRun(Engine& engine, const Section& section, const std::string& word,
              NodeIndex run, size_t d) {
  uint8_t code = engine.LetterToCode[static_cast<uint8_t>(word[d])];
  bool last_letter = d + 1 == word.size();
  for (NodeIndex i = run;; ++i) {
    TrieNode node;
    ReadNode(engine, section, i, node);
    if ((node.Flags & kLetterMask) == code) {
      if (last_letter && (node.Flags & EndOfWord)) return true;
      NodeIndex child = ChildOf(node);
      if (!last_letter && child != 0)
        return MatchRun(engine, section, word, child, d + 1);
    }
    if (node.Flags & LastSibling) return false;
  }
}

using FilterState = LookupFilter::FilterState;

// Reads the root run and every run below it, as far as the section's node
// array and the file go, into the section's filter; leaves it Unusable when
// a run reaches outside them or a read fails, since what such a walk reads
// can change with writes elsewhere.
void MakeLookupFilter(Engine& engine, const Section& section) {
  LookupFilter& filter = section.Filter;
  filter.State = FilterState::Unusable;
  if (engine.IoFailed) return;
  auto inside = [&](NodeIndex i) {
    return i >= 1 && i <= section.Header.Capacity &&
           NodeOffset(section, i) + kNodeSize <= engine.FileSize;
  };
  filter.Pairs.reset();
  for (NodeIndex i = 1;; ++i) {
    if (!inside(i)) return;
    TrieNode node;
    ReadNode(engine, section, i, node);
    NodeIndex child = ChildOf(node);
    if (child != 0) {
      for (NodeIndex j = child;; ++j) {
        if (!inside(j)) return;
        TrieNode below;
        ReadNode(engine, section, j, below);
        filter.Pairs.set((node.Flags & kLetterMask) * 32u + (below.Flags & kLetterMask));
        if (below.Flags & LastSibling) break;
      }
    }
    if (node.Flags & LastSibling) break;
  }
  if (!engine.IoFailed) filter.State = FilterState::Usable;
}

// False when the filter shows that `word` (two letters or more) cannot be
// found in the section. A section written since its last lookup is searched
// without a filter, so that one being filled is not read whole every time.
bool MayHold(Engine& engine, const Section& section, const std::string& word) {
  LookupFilter& filter = section.Filter;
  switch (filter.State) {
    case FilterState::Written:
      filter.State = FilterState::Unknown;
      return true;
    case FilterState::Unknown:
      MakeLookupFilter(engine, section);
      if (filter.State != FilterState::Usable) return true;
      break;
    case FilterState::Usable:
      break;
    case FilterState::Unusable:
      return true;
  }
  unsigned first = engine.LetterToCode[static_cast<uint8_t>(word[0])];
  unsigned second = engine.LetterToCode[static_cast<uint8_t>(word[1])];
  return filter.Pairs.test(first * 32 + second);
}

}  // namespace

bool LookupWord(Engine& engine, std::string_view word) {
  std::string copy = EngineWord(word);

  // The "'S" rule: a word absent from every section counts as present when
  // its stem without the final "'S" does, applied again to the stem.
  for (;;) {
    if (copy.size() < 2) return true;
    for (const Section& section : engine.SectionList)
      if (MayHold(engine, section, copy) && MatchRun(engine, section, copy, 1, 0))
        return true;
    if (!copy.ends_with("'S")) return false;
    copy.resize(copy.size() - 2);
  }
}

}  // namespace lexidor
