#include "dict/insert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "dict/lookup.h"
#include "dict/make_room.h"
#include "dict/node_store.h"
#include "dict/section_image.h"
#include "dict/user_section.h"
#include "words/alphabet.h"
#include "words/word_limits.h"

namespace lexidor {

namespace {

// Whether the cheap renumbering stays correct once `word` is in the
// section: the section was made in this run and every word since came in
// ascending byte order.
bool StaysAscending(const Section& section, const std::string& word) {
  return section.AscendingSinceCreated && (section.LastWord.empty() || word > section.LastWord);
}

// Looks for the remainder's first letter in the run that starts at n. When
// found, the letter leaves the remainder, m is the node and `node` its
// contents; a word that ends there gets EndOfWord. The remainder holds
// only the 32 symbols, so comparing characters is comparing codes.
bool FindLetter(Engine& engine, const Section& section, NodeIndex n, std::string_view& remainder,
                NodeIndex& m, TrieNode& node) {
  for (NodeIndex i = n;; ++i) {
    ReadNode(engine, section, i, node);
    if (CodeToLetter[node.Flags] == remainder.front()) {
      remainder.remove_prefix(1);
      if (remainder.empty()) {
        node.Flags |= EndOfWord;
        WriteNode(engine, section, i, node);
      }
      m = i;
      return true;
    }
    if (node.Flags & LastSibling) return false;
  }
}

// Stores the remainder as a chain: its first letter at p, in front of the
// run that starts there (or at the end of the used area), each further
// letter as a run of its own at the end. Returns p. Node p never gets
// LastSibling here: in front of a run the run's old first node follows it.
NodeIndex AppendChain(Engine& engine, Section& section, NodeIndex p, std::string_view& remainder,
                      bool SubtreeRenumber) {
  MakeRoom(engine, section, p, SubtreeRenumber);
  int32_t& used = section.Header.UsedCount;

  auto code = [&](char c) { return engine.LetterToCode[static_cast<uint8_t>(c)]; };
  TrieNode node;
  node.Flags = code(remainder[0]);
  SetChild(node, used + 1);
  WriteNode(engine, section, p, node);
  for (size_t k = 1; k < remainder.size(); ++k) {
    ++used;
    node.Flags = code(remainder[k]) | LastSibling;
    SetChild(node, used + 1);
    WriteNode(engine, section, used, node);
  }

  NodeIndex last = remainder.size() == 1 ? p : used;
  ReadNode(engine, section, last, node);
  node.Flags |= EndOfWord;
  if (last != p) node.Flags |= LastSibling;
  SetChild(node, 0);
  WriteNode(engine, section, last, node);

  remainder = {};
  return p;
}

void InsertIntoSection(Engine& engine, Section& section, const std::string& word,
                       bool SubtreeRenumber) {
  std::string_view remainder = word;
  NodeIndex n = 1;
  while (!remainder.empty()) {
    NodeIndex m = 0;
    TrieNode node;
    if (!FindLetter(engine, section, n, remainder, m, node)) {
      AppendChain(engine, section, n, remainder, SubtreeRenumber);
      return;
    }
    if (remainder.empty()) return;  // a stored beginning, now a word
    NodeIndex child = ChildOf(node);
    if (child != 0 && child != FreeNodeMark) {
      n = child;
      continue;
    }
    // Node m leads nowhere yet: the rest goes behind the used area, where
    // nothing moves, and becomes reachable only with the write of node m.
    NodeIndex t =
        AppendChain(engine, section, section.Header.UsedCount + 1, remainder, SubtreeRenumber);
    ReadNode(engine, section, m, node);
    SetChild(node, t);
    WriteNode(engine, section, m, node);
    ReadNode(engine, section, t, node);
    node.Flags |= LastSibling;
    WriteNode(engine, section, t, node);
  }
}

}  // namespace

// A character outside the 32 symbols is looked up as A and read back as A,
// so it must also be stored as A; a node of its own, put in front of a run
// that holds an A, would hide every word below that older A from lookup.
namespace {

// What StoredWord makes of each byte.
constexpr std::array<char, 256> kStoredChar = [] {
  std::array<char, 256> table{};
  for (size_t b = 0; b < table.size(); ++b) {
    char c = AsciiUpper(static_cast<char>(b));
    table[b] = SymbolCode(c) < 0 ? 'A' : c;
  }
  return table;
}();

}  // namespace

bool StoredWordPadded(std::string_view word, PaddedWord& padded) {
  size_t n = std::min(word.size(), kMaxEngineWord);
  const char* from = word.data();
  char* to = padded.Text.data();
  std::memset(to, 0, kPaddedSize);
  // The word as eight-byte pieces, each made in a register and stored
  // whole, so that a read of a piece takes it from its store at once. It
  // is read in the longest pieces that fit, the last overlapping the one
  // before, and looked at as it is read.
  bool letters = true;
  auto load = [&]<typename Bytes>(size_t at, Bytes bytes) {
    std::memcpy(&bytes, from + at, sizeof bytes);
    letters &= AllUpperLetters(bytes);
    return bytes;
  };
  auto store = [&](size_t k, uint64_t piece) { std::memcpy(to + 8 * k, &piece, sizeof piece); };
  constexpr bool kLittle = std::endian::native == std::endian::little;
  if (kLittle && n >= 8) {
    size_t whole = n / 8;
    for (size_t k = 0; k < whole; ++k) store(k, load(8 * k, uint64_t{}));
    // The last bytes of the last eight, moved to the start of their piece.
    if (size_t rest = n % 8) store(whole, load(n - 8, uint64_t{}) >> (8 * (8 - rest)));
  } else if (kLittle && n >= 4) {
    store(0, load(0, uint32_t{}) | uint64_t{load(n - 4, uint32_t{})} << (8 * (n - 4)));
  } else {
    for (size_t i = 0; i < n; ++i) {
      to[i] = from[i];
      letters &= from[i] >= 'A' && from[i] <= 'Z';
    }
  }
  padded.Size = n;
  if (letters && n == word.size()) return true;
  for (size_t i = 0; i < n; ++i) to[i] = kStoredChar[static_cast<uint8_t>(to[i])];
  return false;
}

std::string StoredWord(std::string_view word) {
  PaddedWord padded;
  StoredWordPadded(word, padded);
  return std::string(padded.View());
}

bool InsertUserWord(Engine& engine, std::string_view word, bool SubtreeRenumber) {
  if (!engine.FileIsOpen || engine.SectionList.empty()) return false;
  std::string copy = StoredWord(word);
  if (LookupWord(engine, copy)) return false;
  // A damaged file is read as far as it goes but never written to.
  if (engine.FileDamaged) return false;
  if (engine.ReadOnly) {
    NoteIoError(engine, "write: the dictionary is open for reading only");
    return false;
  }
  int64_t length = static_cast<int64_t>(copy.size());

  Section* section = nullptr;
  for (Section& candidate : engine.SectionList) {
    const SectionHeader& header = candidate.Header;
    if (header.MainFlag != 0) continue;
    if (int64_t{header.Capacity} - header.UsedCount > length) {
      section = &candidate;
      break;
    }
  }
  if (section) {
    engine.DictionaryModified = true;
  } else if (!(section = CreateUserSection(engine))) {
    return false;
  }

  // The promise of ascending order is the caller's; the section's own record
  // decides whether it can be kept. After an I/O error the image may not
  // hold what the walk of the cheap renumbering expects.
  bool ascending = StaysAscending(*section, copy);
  section->AscendingSinceCreated = ascending;
  section->LastWord = copy;
  InsertIntoSection(engine, *section, copy, SubtreeRenumber && ascending && !engine.IoFailed);
  // WordCount is a tally nothing reads; a damaged one wraps round rather
  // than overflow.
  section->Header.WordCount =
      static_cast<int32_t>(static_cast<uint32_t>(section->Header.WordCount) + 1u);
  return true;
}

}  // namespace lexidor
