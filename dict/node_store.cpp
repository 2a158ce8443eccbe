#include "dict/node_store.h"

#include <algorithm>
#include <new>

#include "dict/dictionary.h"
#include "platform/exit_chain.h"

namespace lexidor {

namespace {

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

// The highest index of a node that both the section's node array and the
// file hold, below 1 when they hold none. A node past it belongs to another
// section or to nothing, and reads as a dead end: a run whose LastSibling
// node is missing (zero-filled bytes hold none) ends with its own array
// instead of scanning every section behind it.
int64_t LastNodeHeld(const Engine& engine, const Section& section) {
  if (!engine.DictionaryFile) return 0;
  int64_t in_file = (engine.FileSize - NodeOffset(section, 0)) / kNodeSize - 1;
  return std::min<int64_t>(in_file, section.Header.Capacity);
}

int SlotOf(int64_t block_pos) {
  return static_cast<int>((static_cast<uint32_t>(block_pos) >> 5) % kCacheSlots);
}

void EngineExitHook(void* context) { FlushAndClose(*static_cast<Engine*>(context)); }

}  // namespace

void InitEngine(Engine& engine) {
  if (engine.ExitToken == 0) engine.ExitToken = AddExitProcedure(EngineExitHook, &engine);
  engine.FileIsOpen = false;
  engine.SectionList.clear();
  engine.Index.Stale = true;

  engine.LetterToCode = kLetterToCode;

  // All 1024 buffers come in one allocation, so the cache is there whole or
  // not at all.
  engine.Cache.BlockPos.fill(-1);
  engine.Cache.Buffers.reset(new (std::nothrow)
                                 std::array<std::array<uint8_t, kCacheBlockBytes>, kCacheSlots>);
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

void ReadNode(Engine& engine, const Section& section, NodeIndex index, TrieNode& node) {
  int64_t offset = NodeOffset(section, index);
  if (index < 1 || index > LastNodeHeld(engine, section)) {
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
      // of the buffer is never used, since nodes outside the file and the
      // section are caught above.
      size_t got = 0;
      engine.Cache.BlockPos[slot] = -1;
      if (block_pos < 0 ||
          !engine.DictionaryFile->ReadAt(block_pos, buffer.data(), buffer.size(), &got, &err)) {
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

void ReadNodeRange(Engine& engine, const Section& section, NodeIndex first,
                   std::span<uint8_t> bytes) {
  int64_t count = static_cast<int64_t>(bytes.size() / kNodeSize);
  // The nodes that the section and the file hold are one run of them,
  // [begin, end) counted from `first`.
  int64_t begin = std::clamp<int64_t>(1 - int64_t{first}, 0, count);
  int64_t end = std::clamp<int64_t>(LastNodeHeld(engine, section) - first + 1, begin, count);
  if (begin > 0 || end < count) engine.FileDamaged = true;
  int64_t offset = NodeOffset(section, first);

  bool read = false;
  if (end > begin) {
    size_t want = static_cast<size_t>(kNodeSize * (end - begin));
    size_t got = 0;
    std::string err;
    read = engine.DictionaryFile->ReadAt(offset + kNodeSize * begin,
                                         bytes.data() + kNodeSize * begin, want, &got, &err) &&
           got == want;
    if (!read) NoteIoError(engine, err.empty() ? "read: short read" : err);
  }
  if (!read) end = begin;
  const std::array<uint8_t, kNodeSize> dead_end = PackNode(DeadEndNode());
  auto fill = [&](int64_t from, int64_t to) {
    for (int64_t k = from; k < to; ++k)
      std::copy(dead_end.begin(), dead_end.end(), bytes.begin() + kNodeSize * k);
  };
  fill(0, begin);
  fill(end, count);
}

void ReadNodeAheadAnew(Engine& engine, const Section& section, NodesAhead& ahead, NodeIndex index,
                       TrieNode& node) {
  // Only nodes that the section and the file hold are read ahead, so that
  // a scan notes damage where it leaves them and not before.
  int64_t offset = NodeOffset(section, index);
  int64_t held = index < 1 ? 0 : LastNodeHeld(engine, section) - index + 1;
  ahead.Count = 0;
  if (engine.CacheEnabled || held < 1) {
    ReadNode(engine, section, index, node);
    return;
  }
  // Every run that a scan enters costs one of these reads: straight to the
  // file, since the nodes it asks for are all there.
  size_t want = kNodeSize * static_cast<size_t>(std::min<int64_t>(held, kAheadNodes));
  size_t got = 0;
  std::string err;
  if (!engine.DictionaryFile->ReadAt(offset, ahead.Bytes.data(), want, &got, &err) || got != want) {
    NoteIoError(engine, err.empty() ? "read: short read" : err);
    node = DeadEndNode();
    return;
  }
  ahead.First = index;
  ahead.Count = static_cast<NodeIndex>(want / kNodeSize);
  node = UnpackNode({ahead.Bytes[0], ahead.Bytes[1], ahead.Bytes[2]});
}

void WriteNode(Engine& engine, const Section& section, NodeIndex index, TrieNode node) {
  WriteNodeRange(engine, section, index, PackNode(node));
}

void WriteNodeRange(Engine& engine, const Section& section, NodeIndex first,
                    std::span<const uint8_t> bytes) {
  auto count = static_cast<NodeIndex>(bytes.size() / kNodeSize);
  if (count == 0) return;
  int64_t last = int64_t{first} + count - 1;
  for (int64_t i = first; i <= last; i = (i | (kCacheBlockNodes - 1)) + 1)
    engine.Cache.BlockPos[SlotOf(BlockPosition(section, static_cast<NodeIndex>(i)))] = -1;

  // Lookup's filters cache what the nodes say. A write inside the section's
  // own node array can change only its filter; one outside it (a damaged
  // section) may land in any section.
  if (section.Filter.State == LookupFilter::FilterState::Usable)
    engine.Index.Demoted.push_back(&section);
  section.Filter.State = LookupFilter::FilterState::Written;
  section.Filter.PathRuns.clear();
  if (first < 1 || last > section.Header.Capacity) {
    for (const Section& other : engine.SectionList) {
      other.Filter.State = LookupFilter::FilterState::Written;
      other.Filter.PathRuns.clear();
    }
    engine.Index.Stale = true;
  }

  int64_t offset = NodeOffset(section, first);
  std::string err;
  if (!engine.DictionaryFile) {
    NoteIoError(engine, "write: no dictionary is open");
    return;
  }
  if (!engine.DictionaryFile->WriteAt(offset, bytes.data(), bytes.size(), &err)) {
    NoteIoError(engine, err);
    return;
  }
  int64_t end = offset + static_cast<int64_t>(bytes.size());
  if (end > engine.FileSize) engine.FileSize = end;
}

}  // namespace lexidor
