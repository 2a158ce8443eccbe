// The node store: single trie nodes of a section, read and written by index,
// the two letter tables, and the optional cache of whole node blocks.
#pragma once

#include "dict/engine.h"

namespace lexidor {

// The 32 symbols in code order, repeated eight times, so that a whole Flags
// byte can index it: the LastSibling and EndOfWord bits do not change the
// letter found.
extern const std::array<char, 256> CodeToLetter;

// Readies the engine with no dictionary open: installs its exit hook, builds
// LetterToCode and, when the memory can be had, allocates the node cache.
void InitEngine(Engine& engine);

// Frees the cache and switches it off for good.
void ReleaseNodeCache(Engine& engine);

// Reads node `index` of `section`. A node that lies outside the file reads
// as a childless LastSibling node without EndOfWord, so every walk along a
// run ends there; the engine notes that the file is damaged.
void ReadNode(Engine& engine, const Section& section, NodeIndex index,
              TrieNode& node);

// Writes node `index` of `section` to the file at once.
void WriteNode(Engine& engine, const Section& section, NodeIndex index,
               TrieNode node);

// The 24-bit Child field as an unsigned number.
NodeIndex ChildOf(TrieNode node);

// Replaces Child with the low 24 bits of `index`; Flags stay.
void SetChild(TrieNode& node, NodeIndex index);

// The file offset of node `index`, computed without overflow.
int64_t NodeOffset(const Section& section, NodeIndex index);

}  // namespace lexidor
