#include "dict/lookup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "dict/node_store.h"
#include "words/word_limits.h"
#include "words/word_order.h"

namespace lexidor {

namespace {

// Whether `word`, from position `d` on (0-based here), is stored in the run
// that starts at `run` or below it, and the letter where that was decided.
// A matching node that neither ends the word nor leads further does not
// stop the scan; a matching node that leads into a child run does,
// whatever the child run answers. A run that never ends with LastSibling
// ends at the end of its node array or of the image, where ReadNode yields
// a LastSibling node. path[k] gets the run in which letter k, from `d` on,
// was sought.
struct RunMatch {
  bool Found = false;
  size_t Letter = 0;
};
RunMatch MatchRun(Engine& engine, const Section& section, std::string_view word, NodeIndex run,
                  size_t d, NodeIndex* path) {
  // Nodes 1 to `in_image` are three bytes of the image each, node i at
  // nodes + 3 * i; any other reads as ReadNode's dead end. Lookup passes a
  // few nodes for every word of a Save, so this loop is kept to the bytes.
  const auto in_image =
      static_cast<uint64_t>(std::max<int64_t>(LastNodeInImage(engine, section), 0));
  const uint8_t* nodes = in_image > 0 ? engine.Image.data() + NodeOffset(section, 0) : nullptr;
  const size_t final_letter = word.size() - 1;
  int64_t read = 0;
  bool found = false;
  for (;; ++d) {
    path[d] = run;
    // The third byte of a node is its flags above the child's top bit.
    auto letter = static_cast<uint8_t>(engine.LetterToCode[static_cast<uint8_t>(word[d])] << 1);
    bool last_letter = d == final_letter;
    NodeIndex next = 0;
    NodeIndex i = run;
    for (;; ++i) {
      if (static_cast<uint64_t>(int64_t{i} - 1) >= in_image) {  // below 1 or past in_image
        TrieNode dead_end;
        ReadDeadEnd(engine, dead_end);  // which ends the run unmatched
        break;
      }
      const uint8_t* at = nodes + kNodeSize * static_cast<ptrdiff_t>(i);
      uint8_t top = at[2];
      if ((top & (kLetterMask << 1)) == letter) {
        if (last_letter && (top & (EndOfWord << 1))) {
          found = true;
          break;
        }
        if (!last_letter) next = ChildOf(UnpackNode({at[0], at[1], top}));
        if (next != 0) break;
      }
      if (top & (LastSibling << 1)) break;
    }
    read += int64_t{i} - run + 1;
    if (found || next == 0) break;
    run = next;
  }
  engine.NodesRead += read;
  return {found, d};
}

using FilterState = LookupFilter::FilterState;

// Copies `word` into the filter's path; a padded word whole, in the
// pieces of eight that StoredWordPadded stores, so that each read of them
// takes its bytes from one store.
template <bool kPadded>
void KeepPathWord(LookupFilter& filter, std::string_view word) {
  char* to = filter.PathWord.data();
  auto piece = [&](size_t at, auto bytes) {
    std::memcpy(&bytes, word.data() + at, sizeof bytes);
    std::memcpy(to + at, &bytes, sizeof bytes);
  };
  static_assert(kMaxEngineWord == 30);
  if constexpr (kPadded)
    piece(0, uint64_t{}), piece(8, uint64_t{}), piece(16, uint64_t{}), piece(24, uint32_t{}),
        piece(28, uint16_t{});
  else
    CopyInPieces(to, word.data(), word.size());
  filter.PathWordLength = static_cast<uint8_t>(word.size());
}

// MatchRun from the root run, resuming along the path of the word searched
// before where the section's filter keeps it: down to the letter where the
// two words part, or the last letter of either, every step is the same.
// kPadded: the word lies at the start of a PaddedWord.
template <bool kPadded>
bool MatchSection(Engine& engine, const Section& section, std::string_view word) {
  LookupFilter& filter = section.Filter;
  if (filter.State != FilterState::Usable) {
    std::array<NodeIndex, kMaxEngineWord> unkept;
    return MatchRun(engine, section, word, 1, 0, unkept.data()).Found;
  }
  size_t resume = 0;
  NodeIndex run = 1;
  if (filter.PathDepths > 0) {
    std::string_view before(filter.PathWord.data(), filter.PathWordLength);
    size_t shared =
        kPadded ? SharedAtMost(word.data(), before.data(), std::min(word.size(), before.size()))
                : SharedLength(word, before);
    size_t deepest = size_t{filter.PathDepths} - 1;
    // The path and the miss stay as they are, and serve the words after
    // this one as they would serve it.
    if (filter.PathMissed && shared > deepest && word.size() > deepest + 1) return false;
    resume = std::min({shared, word.size() - 1, before.size() - 1, deepest});
    run = filter.PathRuns[resume];
  }
  KeepPathWord<kPadded>(filter, word);
  RunMatch match = MatchRun(engine, section, word, run, resume, filter.PathRuns.data());
  filter.PathDepths = static_cast<uint8_t>(match.Letter + 1);
  filter.PathMissed = !match.Found && match.Letter + 1 != word.size();
  return match.Found;
}

// Reads the root run and every run below it, as far as the section's node
// array and the file go, into the section's filter; leaves it Unusable when
// a run reaches outside them or a read fails, since what such a walk reads
// can change with writes elsewhere.
void MakeLookupFilter(Engine& engine, const Section& section) {
  LookupFilter& filter = section.Filter;
  filter.State = FilterState::Unusable;
  filter.PathDepths = 0;
  if (engine.IoFailed) return;
  auto inside = [&](NodeIndex i) {
    return i >= 1 && i <= section.Header.Capacity &&
           NodeOffset(section, i) + kNodeSize <= ImageSize(engine);
  };
  filter.Pairs.reset();
  filter.PairList.clear();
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
        auto pair =
            static_cast<uint16_t>((node.Flags & kLetterMask) * 32u + (below.Flags & kLetterMask));
        if (!filter.Pairs.test(pair)) filter.PairList.push_back(pair);
        filter.Pairs.set(pair);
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
// A filter made usable here moves the section into the index's pair lists
// at the next lookup.
bool MayHold(Engine& engine, const Section& section, unsigned pair) {
  LookupFilter& filter = section.Filter;
  switch (filter.State) {
    case FilterState::Written: filter.State = FilterState::Unknown; return true;
    case FilterState::Unknown:
      MakeLookupFilter(engine, section);
      if (filter.State != FilterState::Usable) return true;
      engine.Index.AnyPromoted = true;
      break;
    case FilterState::Usable: break;
    case FilterState::Unusable: return true;
  }
  return filter.Pairs.test(pair);
}

// Puts `entries` (ascending by place, none listed yet) into the pair lists
// of their filters: each list takes its share in one merge, so that many
// sections cost what the lists hold, not the product of the two.
void AddToPairs(LookupIndex& index, const std::vector<LookupIndex::Entry>& entries) {
  std::array<std::vector<LookupIndex::Entry>, 32 * 32> adding;
  for (const LookupIndex::Entry& entry : entries) {
    LookupFilter& filter = entry.second->Filter;
    filter.InPairs = true;
    filter.Place = entry.first;
    for (uint16_t pair : filter.PairList) adding[pair].push_back(entry);
  }
  for (size_t pair = 0; pair < adding.size(); ++pair) {
    if (adding[pair].empty()) continue;
    std::vector<LookupIndex::Entry>& list = index.ByPair[pair];
    auto old_end = static_cast<std::ptrdiff_t>(list.size());
    list.insert(list.end(), adding[pair].begin(), adding[pair].end());
    std::inplace_merge(list.begin(), list.begin() + old_end, list.end());
  }
}

void TakeFromPairs(LookupIndex& index, const Section* section) {
  LookupFilter& filter = section->Filter;
  LookupIndex::Entry entry{filter.Place, section};
  filter.InPairs = false;
  for (uint16_t pair : filter.PairList) {
    std::vector<LookupIndex::Entry>& list = index.ByPair[pair];
    auto at = std::lower_bound(list.begin(), list.end(), entry);
    if (at != list.end() && *at == entry) list.erase(at);
  }
  index.Unfiltered.insert(std::upper_bound(index.Unfiltered.begin(), index.Unfiltered.end(), entry),
                          entry);
}

// Brings the index up to the SectionList (see LookupIndex).
LookupIndex& CurrentIndex(Engine& engine) {
  LookupIndex& index = engine.Index;
  const std::list<Section>& sections = engine.SectionList;
  const Section* head = sections.empty() ? nullptr : &sections.front();
  // Nothing changed since the last lookup: the usual case, every word of a
  // Save.
  if (!index.Stale && sections.size() == index.Sections && head == index.Head &&
      index.Demoted.empty() && !index.AnyPromoted)
    return index;
  bool one_new_head = !index.Stale && index.Sections > 0 && sections.size() == index.Sections + 1 &&
                      &*std::next(sections.begin()) == index.Head &&
                      head->Filter.State != FilterState::Usable;
  if (index.Stale || (!one_new_head && (sections.size() != index.Sections || head != index.Head))) {
    index.Unfiltered.clear();
    for (std::vector<LookupIndex::Entry>& list : index.ByPair) list.clear();
    index.AnyPromoted = false;
    index.Demoted.clear();
    std::vector<LookupIndex::Entry> usable;
    int place = 0;
    for (auto it = sections.rbegin(); it != sections.rend(); ++it, ++place) {
      it->Filter.InPairs = false;
      if (it->Filter.State == FilterState::Usable)
        usable.emplace_back(place, &*it);
      else
        index.Unfiltered.emplace_back(place, &*it);
    }
    AddToPairs(index, usable);
  } else if (one_new_head) {
    head->Filter.InPairs = false;
    index.Unfiltered.emplace_back(static_cast<int>(index.Sections), head);
  }
  index.Stale = false;
  index.Sections = sections.size();
  index.Head = head;

  for (const Section* section : index.Demoted)
    if (section->Filter.InPairs) TakeFromPairs(index, section);
  index.Demoted.clear();
  // A section in Unfiltered whose filter is usable had it made since: it
  // moves into the pair lists, all of them in one pass.
  if (index.AnyPromoted) {
    std::vector<LookupIndex::Entry> promoted;
    std::erase_if(index.Unfiltered, [&](const LookupIndex::Entry& entry) {
      const LookupFilter& filter = entry.second->Filter;
      if (filter.State != FilterState::Usable || filter.InPairs) return false;
      promoted.push_back(entry);
      return true;
    });
    AddToPairs(index, promoted);
    index.AnyPromoted = false;
  }
  return index;
}

// The pair of letter codes that a word of two letters or more begins with,
// as filters and the index keep them.
unsigned PairOf(const Engine& engine, std::string_view word) {
  return engine.LetterToCode[static_cast<uint8_t>(word[0])] * 32u +
         engine.LetterToCode[static_cast<uint8_t>(word[1])];
}

}  // namespace

// The sections in SectionList order, less those whose filters show they
// cannot hold the word.
bool FoundInSections(Engine& engine, std::string_view word) {
  const LookupIndex& index = CurrentIndex(engine);
  unsigned pair = PairOf(engine, word);
  const std::vector<LookupIndex::Entry>& filtered = index.ByPair[pair];
  const std::vector<LookupIndex::Entry>& unfiltered = index.Unfiltered;
  size_t f = filtered.size(), u = unfiltered.size();
  while (f > 0 || u > 0) {
    bool from_filtered = u == 0 || (f > 0 && filtered[f - 1].first > unfiltered[u - 1].first);
    const Section& section = *(from_filtered ? filtered[--f] : unfiltered[--u]).second;
    if (!from_filtered && !MayHold(engine, section, pair)) continue;
    if (MatchSection<false>(engine, section, word)) return true;
  }
  return false;
}

void StartSteadyLookup(Engine& engine, SteadyLookup& steady) {
  steady.Sections.clear();
  for (const Section& section : engine.SectionList) {
    steady.Sections.push_back(&section);
    FilterState& state = section.Filter.State;
    if (state == FilterState::Written) state = FilterState::Unknown;
    if (state != FilterState::Unknown) continue;
    MakeLookupFilter(engine, section);
    if (state == FilterState::Usable) engine.Index.AnyPromoted = true;
  }
}

bool FoundSteadily(Engine& engine, const SteadyLookup& steady, const PaddedWord& word,
                   size_t size) {
  std::string_view text(word.Text.data(), size);
  unsigned pair = PairOf(engine, text);
  for (const Section* section : steady.Sections) {
    const LookupFilter& filter = section->Filter;
    if (filter.State == FilterState::Usable && !filter.Pairs.test(pair)) continue;
    if (MatchSection<true>(engine, *section, text)) return true;
  }
  return false;
}

bool LookupWord(Engine& engine, std::string_view word) {
  std::array<char, kMaxEngineWord> buffer;
  return LookupEngineWord(EngineWordIn(word, buffer),
                          [&](std::string_view w) { return FoundInSections(engine, w); });
}

}  // namespace lexidor
