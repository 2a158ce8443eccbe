#include "dict/node_store.h"

#include <new>

#include "dict/dictionary.h"
#include "platform/exit_chain.h"

namespace lexidor {

namespace {

constexpr char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-./_*";

constexpr std::array<char, 256> MakeCodeToLetter() {
  std::array<char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = kSymbols[i % 32];
  return table;
}

// The node every failed or out-of-file read yields: it ends its run and
// leads nowhere.
TrieNode DeadEndNode() {
  TrieNode node;
  node.Flags = LastSibling;
  return node;
}

// Block position of the node's 32-node block: NodeBase + 96 * block number.
int64_t BlockPosition(const Section& section, NodeIndex index) {
  uint32_t block_first = static_cast<uint32_t>(index) & 0x00ffffe0u;
  return static_cast<int64_t>(section.NodeBase) + 3 * int64_t{block_first};
}

int SlotOf(int64_t block_pos) {
  return static_cast<int>((static_cast<uint32_t>(block_pos) >> 5) % kCacheSlots);
}

void EngineExitHook(void* context) {
  FlushAndClose(*static_cast<Engine*>(context));
}

}  // namespace

const std::array<char, 256> CodeToLetter = MakeCodeToLetter();

void InitEngine(Engine& engine) {
  if (engine.ExitToken == 0)
    engine.ExitToken = AddExitProcedure(EngineExitHook, &engine);
  engine.FileIsOpen = false;
  engine.SectionList.clear();
  engine.Index.Stale = true;

  engine.LetterToCode.fill(0);
  for (int i = 0; i < 256; ++i) {
    char c = CodeToLetter[i];
    if (c >= 'A' && c <= 'Z')
      engine.LetterToCode[static_cast<uint8_t>(c + 32)] = static_cast<uint8_t>(i % 32);
    engine.LetterToCode[static_cast<uint8_t>(c)] = static_cast<uint8_t>(i % 32);
  }

  // All 1024 buffers come in one allocation, so the cache is there whole or
  // not at all.
  engine.Cache.BlockPos.fill(-1);
  engine.Cache.Buffers.reset(
      new (std::nothrow) std::array<std::array<uint8_t, kCacheBlockBytes>, kCacheSlots>);
  engine.CacheEnabled = engine.Cache.Buffers != nullptr;
}

void ReleaseNodeCache(Engine& engine) {
  if (!engine.CacheEnabled) return;
  engine.CacheEnabled = false;
  engine.Cache.Buffers.reset();
}

int64_t NodeOffset(const Section& section, NodeIndex index) {
  return static_cast<int64_t>(section.NodeBase) + 3 * static_cast<int64_t>(index);
}

void ReadNode(Engine& engine, const Section& section, NodeIndex index,
              TrieNode& node) {
  int64_t offset = NodeOffset(section, index);
  if (!engine.DictionaryFile || offset < 0 ||
      offset + kNodeSize > engine.FileSize) {
    engine.FileDamaged = true;
    node = DeadEndNode();
    return;
  }

  std::array<uint8_t, kNodeSize> bytes;
  std::string err;
  if (engine.CacheEnabled) {
    int64_t block_pos = BlockPosition(section, index);
    int slot = SlotOf(block_pos);
    auto& buffer = (*engine.Cache.Buffers)[slot];
    if (engine.Cache.BlockPos[slot] != block_pos) {
      // A block that runs past the end of the file is read short; the rest
      // of the buffer is never used, since nodes outside the file are
      // caught above.
      size_t got = 0;
      engine.Cache.BlockPos[slot] = -1;
      if (block_pos < 0 ||
          !engine.DictionaryFile->ReadAt(block_pos, buffer.data(), buffer.size(),
                                         &got, &err)) {
        if (!err.empty()) NoteIoError(engine, err);
        node = DeadEndNode();
        return;
      }
      engine.Cache.BlockPos[slot] = block_pos;
    }
    size_t at = 3 * (static_cast<uint32_t>(index) % kCacheBlockNodes);
    bytes = {buffer[at], buffer[at + 1], buffer[at + 2]};
  } else {
    size_t got = 0;
    if (!engine.DictionaryFile->ReadAt(offset, bytes.data(), kNodeSize, &got, &err) ||
        got != kNodeSize) {
      NoteIoError(engine, err.empty() ? "read: short read" : err);
      node = DeadEndNode();
      return;
    }
  }
  node = UnpackNode(bytes);
}

void WriteNode(Engine& engine, const Section& section, NodeIndex index,
               TrieNode node) {
  int64_t block_pos = BlockPosition(section, index);
  engine.Cache.BlockPos[SlotOf(block_pos)] = -1;

  // Lookup's filters cache what the nodes say. A write inside the section's
  // own node array can change only its filter; one outside it (a damaged
  // section) may land in any section.
  if (section.Filter.State == LookupFilter::FilterState::Usable)
    engine.Index.Demoted.push_back(&section);
  section.Filter.State = LookupFilter::FilterState::Written;
  if (index < 1 || index > section.Header.Capacity) {
    for (const Section& other : engine.SectionList)
      other.Filter.State = LookupFilter::FilterState::Written;
    engine.Index.Stale = true;
  }

  int64_t offset = NodeOffset(section, index);
  std::array<uint8_t, kNodeSize> bytes = PackNode(node);
  std::string err;
  if (!engine.DictionaryFile) {
    NoteIoError(engine, "write: no dictionary is open");
    return;
  }
  if (!engine.DictionaryFile->WriteAt(offset, bytes.data(), kNodeSize, &err)) {
    NoteIoError(engine, err);
    return;
  }
  if (offset + kNodeSize > engine.FileSize) engine.FileSize = offset + kNodeSize;
}

NodeIndex ChildOf(TrieNode node) {
  return static_cast<NodeIndex>(node.Child[0] | node.Child[1] << 8 |
                                node.Child[2] << 16);
}

void SetChild(TrieNode& node, NodeIndex index) {
  uint32_t v = static_cast<uint32_t>(index);
  node.Child = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v >> 16)};
}

}  // namespace lexidor
