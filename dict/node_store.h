// The node store: single trie nodes of a section, read and written by index,
// the engine's copy of the letter table (dict/alphabet.h), and the optional cache of whole node
// blocks.
#pragma once

#include <span>

#include "dict/alphabet.h"
#include "dict/engine.h"

namespace lexidor {

// Readies the engine with no dictionary open: installs its exit hook, copies
// LetterToCode from the alphabet and, when the memory can be had, allocates the node cache.
void InitEngine(Engine& engine);

// Frees the cache and switches it off for good.
void ReleaseNodeCache(Engine& engine);

// Reads node `index` of `section`. A node that lies outside the section's
// node array (1 to Capacity) or outside the file reads as a childless
// LastSibling node without EndOfWord, so every walk along a run ends there,
// and no read reaches another section's bytes; the engine notes that the
// file is damaged.
void ReadNode(Engine& engine, const Section& section, NodeIndex index, TrieNode& node);

// Writes node `index` of `section` to the file at once.
void WriteNode(Engine& engine, const Section& section, NodeIndex index, TrieNode node);

// The bytes of nodes first, first + 1, ... (bytes.size() / 3 of them) in
// one read, each as ReadNode would read it: a node outside the section or
// the file as the childless LastSibling node, the file then noted as damaged. A failed read
// gives that node for every node it should have brought.
void ReadNodeRange(Engine& engine, const Section& section, NodeIndex first,
                   std::span<uint8_t> bytes);

// Writes the bytes of nodes first, first + 1, ... in one write, with
// everything that WriteNode does for each of them.
void WriteNodeRange(Engine& engine, const Section& section, NodeIndex first,
                    std::span<const uint8_t> bytes);

// Nodes read ahead of a scan along a run, so that the scan costs one read
// of the file for each run it enters (kAheadNodes nodes of it at a time)
// instead of one for every node. What it holds is only true while nothing
// is written: each scan makes its own and drops it at its first write.
constexpr int kAheadNodes = 16;
struct NodesAhead {
  NodeIndex First = 0;
  NodeIndex Count = 0;
  std::array<uint8_t, kAheadNodes * kNodeSize> Bytes;
};

// ReadNodeAhead at a node that `ahead` does not hold.
void ReadNodeAheadAnew(Engine& engine, const Section& section, NodesAhead& ahead, NodeIndex index,
                       TrieNode& node);

// Node `index` as ReadNode reads it, from `ahead` when it holds the node;
// otherwise `ahead` is filled from `index` on with as many nodes as the
// section and the file hold, up to kAheadNodes. With the cache on, or at a
// node that they do not hold, it is ReadNode itself. Inline: scans call it for
// every node they pass.
inline void ReadNodeAhead(Engine& engine, const Section& section, NodesAhead& ahead,
                          NodeIndex index, TrieNode& node) {
  if (index < ahead.First || index - ahead.First >= ahead.Count) {
    ReadNodeAheadAnew(engine, section, ahead, index, node);
    return;
  }
  const uint8_t* at = ahead.Bytes.data() + kNodeSize * (index - ahead.First);
  node = UnpackNode({at[0], at[1], at[2]});
}

// The 24-bit Child field as an unsigned number.
inline NodeIndex ChildOf(TrieNode node) {
  return static_cast<NodeIndex>(node.Child[0] | node.Child[1] << 8 | node.Child[2] << 16);
}

// Replaces Child with the low 24 bits of `index`; Flags stay.
inline void SetChild(TrieNode& node, NodeIndex index) {
  uint32_t v = static_cast<uint32_t>(index);
  node.Child = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v >> 16)};
}

// The file offset of node `index`, computed without overflow.
int64_t NodeOffset(const Section& section, NodeIndex index);

}  // namespace lexidor
