#include "dict/user_section.h"

#include <cstdint>
#include <limits>

#include "dict/dictionary.h"
#include "dict/node_store.h"

namespace lexidor {

const Section& LastSectionInFile(const Engine& engine) {
  // The head is normally the last section; a tie keeps the one nearer the
  // head.
  const Section* last = &engine.SectionList.front();
  for (const Section& section : engine.SectionList)
    if (section.NodeBase > last->NodeBase) last = &section;
  return *last;
}

Section* CreateUserSection(Engine& engine) {
  if (!engine.FileIsOpen || engine.SectionList.empty()) return nullptr;

  const Section* last = &LastSectionInFile(engine);
  int64_t header_pos = SectionEnd(last->NodeBase, last->Header.Capacity);
  int64_t end = SectionEnd(NodeBaseOf(header_pos), kUserSectionCapacity);
  if (header_pos < 0 || end > std::numeric_limits<int32_t>::max()) {
    engine.FileDamaged = true;
    return nullptr;
  }

  engine.DictionaryModified = true;
  Section created = *last;
  created.Header.Capacity = kUserSectionCapacity;
  created.Header.UsedCount = 1;
  created.Header.WordCount = 1;
  created.Header.HeaderPos = static_cast<int32_t>(header_pos);
  created.Header.MainFlag = 0;
  created.NodeBase = static_cast<int32_t>(NodeBaseOf(header_pos));
  created.AscendingSinceCreated = true;
  created.LastWord.clear();
  WriteHeader(engine, created);

  TrieNode placeholder;
  placeholder.Flags = engine.LetterToCode['A'] | EndOfWord | LastSibling;
  WriteNode(engine, created, 1, placeholder);
  TrieNode free_slot = placeholder;
  SetChild(free_slot, FreeNodeMark);
  for (NodeIndex i = 2; i <= kUserSectionCapacity; ++i) WriteNode(engine, created, i, free_slot);

  engine.SectionList.push_front(std::move(created));
  return &engine.SectionList.front();
}

}  // namespace lexidor
