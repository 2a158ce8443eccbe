#include "dict/word_batch.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "dict/insert.h"
#include "dict/lookup.h"
#include "dict/node_store.h"
#include "dict/open_close.h"
#include "dict/user_section.h"
#include "words/word_limits.h"
#include "words/word_order.h"

namespace lexidor {

namespace {

constexpr size_t kNoPlace = ~size_t{0};

// Starts the read of a text due soon, which would wait for memory alone:
// a Save's words lie scattered when its word file came out of order.
void FetchSoon(const char* text) { __builtin_prefetch(text); }

int32_t FreeSlots(const HeldSection& section) { return kUserSectionCapacity - section.UsedCount; }

int RoomBucket(const HeldSection& section) {
  return std::clamp(FreeSlots(section), 0, WordBatch::kRoomLimit);
}

// The run that holds word i of the batch.
std::vector<StoredRun>::const_iterator RunOf(const WordBatch& batch, uint32_t i) {
  return std::prev(
      std::upper_bound(batch.Stored.begin(), batch.Stored.end(), i,
                       [](uint32_t rank, const StoredRun& run) { return rank < run.Rank; }));
}

// Word i of the batch, which `run` holds.
std::string_view WordIn(const WordBatch& batch, const StoredRun& run, uint32_t i) {
  if (!(run.Where & WordBatch::kCopied)) return batch.Source[run.Where + (i - run.Rank)];
  const char* copy = batch.Copies.data() + (run.Where & ~WordBatch::kCopied);
  return std::string_view(copy + 1, static_cast<uint8_t>(copy[0]));
}

std::string_view WordAt(const WordBatch& batch, uint32_t i) {
  return WordIn(batch, *RunOf(batch, i), i);
}

// Word `index`, given at `place` or, for kNoPlace, copied, joins the words
// stored.
void AddToStored(WordBatch& batch, uint32_t index, size_t place, std::string_view copy) {
  std::vector<StoredRun>& runs = batch.Stored;
  ++batch.StoredCount;
  if (place == kNoPlace) {
    runs.push_back({index, static_cast<uint32_t>(batch.Copies.size()) | WordBatch::kCopied});
    batch.Copies += static_cast<char>(copy.size());
    batch.Copies += copy;
  } else if (runs.empty() || (runs.back().Where & WordBatch::kCopied) ||
             runs.back().Where + (index - runs.back().Rank) != place) {
    runs.push_back({index, static_cast<uint32_t>(place)});
  }
}

// Whether the batch has stored the word. The batch looks up only words
// as StoredWord makes them, and their stems, so LookupEngineWord hands them over
// unchanged.
bool Holds(const WordBatch& batch, std::string_view word) {
  uint32_t count = batch.StoredCount;
  if (count == 0 || CompareWords(word, WordAt(batch, count - 1)) > 0) return false;
  // The first word not below `word`.
  uint32_t low = 0, high = count;
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    if (CompareWords(WordAt(batch, mid), word) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return WordAt(batch, low) == word;
}

// The section that InsertUserWord would choose for a word of `length`
// letters: the newest with more free slots than that; -1 for none.
int64_t SectionWithRoom(const WordBatch& batch, size_t length) {
  if (batch.Sections.empty()) return -1;
  if (FreeSlots(batch.Sections.back()) > static_cast<int64_t>(length))
    return static_cast<int64_t>(batch.Sections.size()) - 1;
  int64_t best = -1;
  for (size_t room = length + 1; room <= WordBatch::kRoomLimit; ++room)
    if (!batch.ByRoom[room].empty()) best = std::max<int64_t>(best, *batch.ByRoom[room].rbegin());
  return best;
}

// Word `index`, above all words the section holds, goes into it.
void AddToRuns(HeldSection& section, uint32_t index) {
  if (section.Runs.empty() || section.Runs.back().First + section.Runs.back().Count != index)
    section.Runs.push_back({index, 0});
  ++section.Runs.back().Count;
  ++section.WordCount;
}

// Where CreateUserSection puts the next section: behind the section with
// the greatest NodeBase, a tie going to the one nearer the head; -1 where
// it would refuse.
int64_t NextHeaderPos(const Engine& engine, const WordBatch& batch) {
  int64_t pos;
  if (batch.Sections.empty()) {
    const Section& last = LastSectionInFile(engine);
    pos = SectionEnd(last.NodeBase, last.Header.Capacity);
  } else {
    pos = SectionEnd(NodeBaseOf(batch.Sections.back().HeaderPos), kUserSectionCapacity);
  }
  int64_t end = SectionEnd(NodeBaseOf(pos), kUserSectionCapacity);
  if (pos < 0 || end > std::numeric_limits<int32_t>::max()) return -1;
  return pos;
}

// A word's new letters are made in whole blocks of nodes, so that the loop
// that makes them does not turn on their count, which no branch predictor
// guesses; the nodes past the word's end are made again by the words after
// it.
constexpr int32_t kBlock = 8;
constexpr int32_t kTrieSlots = kUserSectionCapacity + 2 + kBlock;
static_assert(kUserSectionCapacity < (1 << 16));

// The trie of a section's words and the placeholder A, made word by word in
// ascending order, which is pre-order: node 0 stands for the root, the
// others are numbered as made. Each word adds a chain of nodes, its new
// letters, below the node where it parts from the word before.
struct SectionTrie {
  // Path[d]: the node of the d-th letter of the word before; Path[0] the root.
  int32_t Path[kMaxEngineWord + 1 + kBlock];
  int32_t Parent[kTrieSlots];
  int32_t Children[kTrieSlots];
  uint8_t Flags[kTrieSlots];        // LastSibling and EndOfWord: all but the letter
  uint8_t Along[kTrieSlots];        // how far into its chain
  const char* Letters[kTrieSlots];  // of a chain's first node: the chain's letters
};

// Adds the chain of `word`, whose first `shared` letters are on a path
// already, behind the `made` nodes so far; returns the nodes made then.
// The letters are looked up as the nodes are written, later.
int32_t AddWord(SectionTrie& trie, int32_t made, std::string_view word, size_t shared) {
  auto count = static_cast<int32_t>(word.size() - shared);
  int32_t first = made + 1;
  for (int32_t done = 0; done < count; done += kBlock) {
    int32_t n = first + done;
    // A chain's node is its parent's only child so far: the last of its run.
    for (int32_t i = 0; i < kBlock; ++i) {
      trie.Parent[n + i] = n + i - 1;
      trie.Children[n + i] = 1;
      trie.Flags[n + i] = LastSibling;
      trie.Along[n + i] = static_cast<uint8_t>(done + i);
      trie.Path[shared + 1 + done + i] = n + i;
    }
  }
  int32_t above = trie.Path[shared];
  int32_t last = made + count;
  assert(word.size() <= kMaxEngineWord && last <= kUserSectionCapacity);
  trie.Letters[first] = word.data() + shared;
  FetchSoon(word.data() + shared);  // read when the nodes are written
  trie.Parent[first] = above;
  int32_t siblings = trie.Children[above]++;
  trie.Flags[first] = siblings == 0 ? LastSibling : 0;
  trie.Children[last] = 0;
  trie.Flags[last] |= EndOfWord;
  return last;
}

// Puts the held sections into the image and SectionList, each as
// CreateUserSection and the insertions into it left it; from here on
// InsertUserWord does the work.
void WriteHeldSections(Engine& engine, WordBatch& batch) {
  if (!batch.Held) return;
  batch.Held = false;
  TrieNode free_slot;
  free_slot.Flags = engine.LetterToCode['A'] | EndOfWord | LastSibling;
  SetChild(free_slot, FreeNodeMark);
  const std::array<uint8_t, kNodeSize> free_bytes = PackNode(free_slot);

  std::vector<std::string_view> words;
  std::vector<uint8_t> on_paths;
  std::array<uint8_t, kUserSectionBytes> bytes;
  for (const HeldSection& held : batch.Sections) {
    Section section;
    section.Header.HeaderText = batch.HeaderText;
    section.Header.Capacity = kUserSectionCapacity;
    section.Header.UsedCount = 1;
    section.Header.WordCount = 1;
    section.Header.MainFlag = 0;
    section.Header.HeaderPos = held.HeaderPos;
    section.NodeBase = static_cast<int32_t>(NodeBaseOf(held.HeaderPos));
    // The header in the image keeps the counts of its creation until the
    // write-back at close.
    WriteHeader(engine, section);

    words.resize(held.WordCount);
    on_paths.resize(held.WordCount);
    size_t k = 0;
    for (WordRun run : held.Runs) {
      auto stored = RunOf(batch, run.First);
      for (uint32_t i = run.First; i < run.First + run.Count; ++i, ++k) {
        if (std::next(stored) != batch.Stored.end() && std::next(stored)->Rank == i) ++stored;
        words[k] = WordIn(batch, *stored, i);
        on_paths[k] = batch.OnPaths[i];
      }
    }
    int32_t used = LayOutUserSection(engine, words, on_paths, bytes);
    assert(used == held.UsedCount);
    for (size_t at = kNodeSize * static_cast<size_t>(used); at < bytes.size(); at += kNodeSize)
      std::copy(free_bytes.begin(), free_bytes.end(), bytes.begin() + at);
    WriteNodeRange(engine, section, 1, bytes);

    section.Header.UsedCount = held.UsedCount;
    section.Header.WordCount = static_cast<int32_t>(1 + held.WordCount);
    section.AscendingSinceCreated = true;
    section.LastWord = words.empty() ? std::string() : std::string(words.back());
    engine.SectionList.push_front(std::move(section));
  }
  batch.Sections.clear();
  batch.ByRoom.clear();
  batch.Stored.clear();
  batch.StoredCount = 0;
  batch.Copies.clear();
  batch.OnPaths.clear();
}

// LookupWord of a word as StoredWord makes it (already in the engine's
// form), with the batch's words. `above_all`: the word is known to lie
// above every word the batch holds, as the next of ascending words does,
// so that the batch is asked only about its stems.
bool LookupStored(Engine& engine, const WordBatch& batch, const PaddedWord& stored,
                  bool above_all = false) {
  return LookupEngineWord(stored.View(), [&](std::string_view word) {
    if (!(above_all && word.size() == stored.Size) && Holds(batch, word)) return true;
    return batch.Held ? FoundSteadily(engine, batch.Steady, stored, word.size())
                      : FoundInSections(engine, word);
  });
}

}  // namespace

void StartWordBatch(Engine& engine, WordBatch& batch, std::span<const std::string_view> source) {
  batch = WordBatch{};
  batch.Source = source;
  batch.Held = engine.FileIsOpen && !engine.ReadOnly && !engine.FileDamaged && !engine.IoFailed &&
               !engine.SectionList.empty() &&
               std::none_of(engine.SectionList.begin(), engine.SectionList.end(),
                            [](const Section& s) { return s.Header.MainFlag == 0; });
  batch.ByRoom.assign(WordBatch::kRoomLimit + 1, {});
  if (batch.Held) StartSteadyLookup(engine, batch.Steady);
}

bool LookupInBatch(Engine& engine, const WordBatch& batch, std::string_view word) {
  // StoredWord(word) is looked up as the word itself, letter code by
  // letter code, and is what the batch holds.
  PaddedWord stored;
  StoredWordPadded(word, stored);
  return LookupStored(engine, batch, stored);
}

namespace {

// InsertInBatch of `word`, which lies at `place` in the batch's source
// unless that is kNoPlace.
bool InsertWord(Engine& engine, WordBatch& batch, std::string_view word, size_t place) {
  if (!batch.Held) return InsertUserWord(engine, word, true);
  PaddedWord& stored = batch.Padded[1 - batch.Newest];
  // Kept as its place where it is as given there, else copied.
  bool as_given = StoredWordPadded(word, stored) && place < WordBatch::kCopied;
  std::string_view copy = stored.View();
  // The newest word held, which the word follows and shares a beginning
  // with, as it does with the newest word of the section it goes to. The
  // zeros after both words order a beginning before the longer word.
  const PaddedWord& before = batch.Padded[batch.Newest];
  size_t newest_shared =
      SharedAtMost(stored.Text.data(), before.Text.data(), std::min(stored.Size, before.Size));
  int order = static_cast<uint8_t>(stored.Text[newest_shared]) -
              static_cast<uint8_t>(before.Text[newest_shared]);
  if (batch.StoredCount == 0) order = 1;
  // A lookup that runs off the end of the file here would, one word at a
  // time, run on through the zeros in front of the sections made behind it
  // to the end of its own node array, never matching: false and damaged
  // either way.
  if (LookupStored(engine, batch, stored, order > 0)) return false;
  if (engine.FileDamaged) return false;

  int64_t chosen = SectionWithRoom(batch, copy.size());
  int64_t header_pos = chosen < 0 ? NextHeaderPos(engine, batch) : 0;
  // Out of order, or a section that CreateUserSection refuses: the engine
  // itself takes over.
  if (order < 0 || header_pos < 0 ||
      (!as_given && batch.Copies.size() + 1 + copy.size() > WordBatch::kCopied)) {
    WriteHeldSections(engine, batch);
    return InsertUserWord(engine, word, true);
  }

  engine.DictionaryModified = true;
  if (chosen < 0) {
    if (!batch.Sections.empty()) {
      auto older = static_cast<uint32_t>(batch.Sections.size() - 1);
      batch.ByRoom[RoomBucket(batch.Sections.back())].insert(older);
    } else {
      const Section* last = &engine.SectionList.front();
      for (const Section& section : engine.SectionList)
        if (section.NodeBase > last->NodeBase) last = &section;
      batch.HeaderText = last->Header.HeaderText;
    }
    HeldSection created;
    created.HeaderPos = static_cast<int32_t>(header_pos);
    batch.Sections.push_back(std::move(created));
    chosen = static_cast<int64_t>(batch.Sections.size()) - 1;
  }

  HeldSection& section = batch.Sections[static_cast<size_t>(chosen)];
  bool newest = chosen + 1 == static_cast<int64_t>(batch.Sections.size());
  if (!newest) batch.ByRoom[RoomBucket(section)].erase(static_cast<uint32_t>(chosen));
  // The letters the word shares with the greatest word of the section.
  uint32_t index = batch.StoredCount;
  size_t shared = 0;
  if (!section.Runs.empty()) {
    WordRun& last = section.Runs.back();
    uint32_t before = last.First + last.Count - 1;
    shared = before + 1 == index ? newest_shared : SharedLength(copy, WordAt(batch, before));
  }
  size_t on_paths = LettersOnPaths(copy, shared);
  section.UsedCount += static_cast<int32_t>(copy.size() - on_paths);
  AddToRuns(section, index);
  AddToStored(batch, index, as_given ? place : kNoPlace, copy);
  batch.Newest = 1 - batch.Newest;
  batch.OnPaths.push_back(static_cast<uint8_t>(on_paths));
  if (!newest) batch.ByRoom[RoomBucket(section)].insert(static_cast<uint32_t>(chosen));
  return true;
}

}  // namespace

bool InsertInBatch(Engine& engine, WordBatch& batch, std::string_view word) {
  return InsertWord(engine, batch, word, kNoPlace);
}

bool InsertInBatch(Engine& engine, WordBatch& batch, size_t place) {
  if (place + 1 < batch.Source.size()) FetchSoon(batch.Source[place + 1].data());
  return InsertWord(engine, batch, batch.Source[place], place);
}

void EndWordBatch(Engine& engine, WordBatch& batch) { WriteHeldSections(engine, batch); }

size_t LettersOnPaths(std::string_view word, size_t shared) {
  return shared == 0 && !word.empty() && word[0] == 'A' ? 1 : shared;
}

int32_t LayOutUserSection(const Engine& engine, std::span<const std::string_view> words,
                          std::span<const uint8_t> on_paths,
                          std::span<uint8_t, kUserSectionBytes> nodes) {
  SectionTrie trie;
  trie.Path[0] = 0;
  // The root's count starts at one, the place of the placeholder at the end
  // of the root run: the first letter of no word is its LastSibling.
  trie.Children[0] = 1;
  int32_t made = 0;
  size_t w = 0;
  for (; w < words.size() && !(words[w] > "A"); ++w)
    made = AddWord(trie, made, words[w], on_paths[w]);
  int32_t placeholder = made + 1;
  made = AddWord(trie, made, "A", 0);
  for (; w < words.size(); ++w) made = AddWord(trie, made, words[w], on_paths[w]);

  // Runs lie in the order of their letters: the root run first, then the
  // child run of each node as made. Each run is filled from its end, a
  // node's first child made last in it; so is the root run, where the
  // placeholder, which was there before any word, comes last of all: it
  // counts as the child of a stand-in whose run is that last place.
  // fill[n]: where the child of n made next goes, plus one.
  int32_t fill[kTrieSlots];
  int32_t roots = trie.Children[0] - 1;
  int32_t stand_in = made + 1;
  trie.Parent[placeholder] = stand_in;
  trie.Flags[placeholder] |= LastSibling;
  fill[0] = roots;
  fill[stand_in] = roots + 1;
  int32_t next_run = roots + 1;
  const uint8_t* codes = engine.LetterToCode.data();
  for (int32_t n = 1; n <= made; ++n) {
    int32_t children = trie.Children[n];
    int32_t at = --fill[trie.Parent[n]];
    // Node n's run if it has one, else 0, without a branch: which nodes are
    // leaves follows no pattern that a branch predictor could learn.
    auto child = static_cast<uint32_t>(next_run) & (0u - static_cast<uint32_t>(children != 0));
    next_run += children;
    fill[n] = next_run;
    uint8_t along = trie.Along[n];
    auto letter = static_cast<uint8_t>(trie.Letters[n - along][along]);
    // As PackNode packs it; the section's indices need no more than 16 bits.
    uint8_t* out = nodes.data() + kNodeSize * static_cast<size_t>(at - 1);
    out[0] = static_cast<uint8_t>(child);
    out[1] = static_cast<uint8_t>(child >> 8);
    out[2] = static_cast<uint8_t>((codes[letter] | trie.Flags[n]) << 1);
  }
  return made;
}

}  // namespace lexidor
