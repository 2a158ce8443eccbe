#include "dict/word_batch.h"

#include <algorithm>
#include <limits>

#include "dict/dictionary.h"
#include "dict/insert.h"
#include "dict/lookup.h"
#include "dict/node_store.h"
#include "dict/user_section.h"

namespace lexidor {

namespace {

int32_t FreeSlots(const HeldSection& section) { return kUserSectionCapacity - section.UsedCount; }

int RoomBucket(const HeldSection& section) {
  return std::clamp(FreeSlots(section), 0, WordBatch::kRoomLimit);
}

// Word i of the batch.
std::string_view WordAt(const WordBatch& batch, size_t i) {
  size_t begin = i == 0 ? 0 : batch.Ends[i - 1];
  return std::string_view(batch.Text.data() + begin, batch.Ends[i] - begin);
}

// Whether the batch has stored the word. The batch looks up only words
// as StoredWord makes them, and their stems, so LookupEngineWord hands them over
// unchanged.
bool Holds(const WordBatch& batch, std::string_view word) {
  size_t count = batch.Ends.size();
  if (count == 0 || CompareWords(word, WordAt(batch, count - 1)) > 0) return false;
  // The first word not below `word`.
  size_t low = 0, high = count;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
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

    std::vector<std::string_view> words;
    words.reserve(held.Words.size());
    for (uint32_t i : held.Words) words.push_back(WordAt(batch, i));
    std::vector<uint8_t> bytes = LayOutUserSection(engine, words);
    bytes.reserve(kNodeSize * size_t{kUserSectionCapacity});
    while (bytes.size() < kNodeSize * size_t{kUserSectionCapacity})
      bytes.insert(bytes.end(), free_bytes.begin(), free_bytes.end());
    WriteNodeRange(engine, section, 1, bytes);

    section.Header.UsedCount = held.UsedCount;
    section.Header.WordCount = static_cast<int32_t>(1 + held.Words.size());
    section.AscendingSinceCreated = true;
    section.LastWord = words.empty() ? std::string() : std::string(words.back());
    engine.SectionList.push_front(std::move(section));
  }
  batch.Sections.clear();
  batch.ByRoom.clear();
  batch.Text.clear();
  batch.Ends.clear();
}

// LookupWord of a word as StoredWord makes it (already in the engine's
// form), with the batch's words. `above_all`: the word is known to lie
// above every word the batch holds, as the next of ascending words does,
// so that the batch is asked only about its stems.
bool LookupStored(Engine& engine, const WordBatch& batch, std::string_view stored,
                  bool above_all = false) {
  struct Asked {
    const WordBatch* Batch;
    std::string_view Above;  // the very view that LookupEngineWord asks about first
  } asked{&batch, above_all ? stored : std::string_view()};
  HeldElsewhere held{&asked, [](const void* context, std::string_view word) {
                       const Asked& a = *static_cast<const Asked*>(context);
                       if (word.data() == a.Above.data() && word.size() == a.Above.size())
                         return false;
                       return Holds(*a.Batch, word);
                     }};
  return LookupEngineWord(engine, stored, held);
}

}  // namespace

void StartWordBatch(Engine& engine, WordBatch& batch) {
  batch = WordBatch{};
  batch.Held = engine.FileIsOpen && !engine.ReadOnly && !engine.FileDamaged && !engine.IoFailed &&
               !engine.SectionList.empty() &&
               std::none_of(engine.SectionList.begin(), engine.SectionList.end(),
                            [](const Section& s) { return s.Header.MainFlag == 0; });
  batch.ByRoom.assign(WordBatch::kRoomLimit + 1, {});
}

bool LookupInBatch(Engine& engine, const WordBatch& batch, std::string_view word) {
  // StoredWord(word) is looked up as the word itself, letter code by
  // letter code, and is what the batch holds.
  return LookupStored(engine, batch, StoredWord(word));
}

bool InsertInBatch(Engine& engine, WordBatch& batch, std::string_view word) {
  if (!batch.Held) return InsertUserWord(engine, word, true);
  std::array<char, kMaxEngineWord> buffer;
  std::string_view copy = StoredWordIn(word, buffer);
  // A lookup that runs off the end of the file here would, one word at a
  // time, run on through the zeros in front of the sections made behind it
  // to the end of its own node array, never matching: false and damaged
  // either way.
  // The newest word held, which the word follows and shares a beginning
  // with, as it does with the newest word of the section it goes to.
  size_t newest_shared = 0;
  int order = 1;
  if (!batch.Ends.empty()) {
    std::string_view newest = WordAt(batch, batch.Ends.size() - 1);
    newest_shared = SharedLength(copy, newest);
    order = CompareWordsAfter(copy, newest, newest_shared);
  }
  if (LookupStored(engine, batch, copy, order > 0)) return false;
  if (engine.FileDamaged) return false;

  int64_t chosen = SectionWithRoom(batch, copy.size());
  int64_t header_pos = chosen < 0 ? NextHeaderPos(engine, batch) : 0;
  // Out of order, or a section that CreateUserSection refuses: the engine
  // itself takes over.
  if (order < 0 || header_pos < 0 ||
      batch.Text.size() + copy.size() > std::numeric_limits<uint32_t>::max()) {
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
  // The letters already on a path of the section: those the word shares
  // with the greatest word there, or the placeholder A.
  size_t shared = copy[0] == 'A' ? 1 : 0;
  if (!section.Words.empty()) {
    uint32_t before = section.Words.back();
    shared = std::max(shared, before + 1 == batch.Ends.size()
                                  ? newest_shared
                                  : SharedLength(copy, WordAt(batch, before)));
  }
  section.UsedCount += static_cast<int32_t>(copy.size() - shared);
  section.Words.push_back(static_cast<uint32_t>(batch.Ends.size()));
  batch.Text += copy;
  batch.Ends.push_back(static_cast<uint32_t>(batch.Text.size()));
  if (!newest) batch.ByRoom[RoomBucket(section)].insert(static_cast<uint32_t>(chosen));
  return true;
}

void EndWordBatch(Engine& engine, WordBatch& batch) { WriteHeldSections(engine, batch); }

std::vector<uint8_t> LayOutUserSection(const Engine& engine,
                                       const std::vector<std::string_view>& words) {
  // The trie of the words and the placeholder A, its nodes in pre-order,
  // which is the order of the letters that lead to them; a node's children
  // come in ascending order, as the sorted words give them.
  struct Node {
    int32_t Parent;  // -1: in the root run
    int32_t Rank;    // among its siblings, ascending
    int32_t Children = 0;
    NodeIndex Run = 0;  // the first index of its child run
    uint8_t Flags;      // the letter's code, and EndOfWord where a word ends
  };
  // A word adds a node for each letter it does not share with the word
  // before: never more nodes than letters.
  size_t letters = 1, longest = 1;
  for (std::string_view word : words) {
    letters += word.size();
    longest = std::max(longest, word.size());
  }
  std::vector<Node> nodes;
  nodes.reserve(letters);
  // path[d]: the node of letter d of the word before, up to its length.
  std::vector<int32_t> path(longest);
  int32_t root_children = 0;
  int32_t placeholder_rank = 0;
  std::string_view before;
  auto add = [&](std::string_view word) {
    for (size_t d = SharedLength(before, word); d < word.size(); ++d) {
      int32_t parent = d == 0 ? -1 : path[d - 1];
      int32_t& count = parent < 0 ? root_children : nodes[parent].Children;
      auto flags = static_cast<uint8_t>(engine.LetterToCode[static_cast<uint8_t>(word[d])] |
                                        (d + 1 == word.size() ? EndOfWord : 0));
      path[d] = static_cast<int32_t>(nodes.size());
      nodes.push_back({parent, count++, 0, 0, flags});
    }
    before = word;
  };
  bool placed = false;
  auto place_placeholder = [&] {
    placeholder_rank = root_children;
    add("A");
    placed = true;
  };
  for (std::string_view word : words) {
    if (!placed && word > "A") place_placeholder();
    add(word);
  }
  if (!placed) place_placeholder();

  // Runs lie in the order of their letters: the root run first, then the
  // child run of each node in pre-order.
  NodeIndex next = 1 + root_children;
  for (Node& node : nodes) {
    node.Run = next;
    next += node.Children;
  }

  std::vector<uint8_t> bytes(kNodeSize * static_cast<size_t>(next - 1));
  for (const Node& node : nodes) {
    NodeIndex first, count, at;
    if (node.Parent < 0) {
      // Newest first, the placeholder last: it was there before any word.
      first = 1;
      count = root_children;
      if (node.Rank == placeholder_rank)
        at = count - 1;
      else
        at = count - 2 - (node.Rank > placeholder_rank ? node.Rank - 1 : node.Rank);
    } else {
      const Node& parent = nodes[node.Parent];
      first = parent.Run;
      count = parent.Children;
      at = count - 1 - node.Rank;
    }
    TrieNode packed;
    packed.Flags = node.Flags;
    if (at == count - 1) packed.Flags |= LastSibling;
    SetChild(packed, node.Children == 0 ? 0 : node.Run);
    std::array<uint8_t, kNodeSize> out = PackNode(packed);
    std::copy(out.begin(), out.end(), bytes.begin() + kNodeSize * (first + at - 1));
  }
  return bytes;
}

}  // namespace lexidor
