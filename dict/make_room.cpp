#include "dict/make_room.h"

#include <algorithm>
#include <vector>

#include "dict/node_store.h"

namespace lexidor {

namespace {

TrieNode GetNode(Engine& engine, const Section& section, NodeIndex i) {
  TrieNode node;
  ReadNode(engine, section, i, node);
  return node;
}

// The first node of the run that receives the new node. The used area is a
// sequence of whole runs and a new letter always goes to the first index of
// a run, so node p - 1 ends the run before; the walk back finds p, or 1 when
// p is 1 or 2.
NodeIndex RunStartBefore(Engine& engine, const Section& section, NodeIndex p) {
  NodeIndex i = p - 1;
  if (i <= 1) return 1;
  TrieNode node = GetNode(engine, section, i);
  while (!(node.Flags & LastSibling) && i != 1) {
    --i;
    node = GetNode(engine, section, i);
  }
  return i != 1 ? i + 1 : 1;
}

// Every used node but the last (the node moved to the new last slot never
// has children) whose Child is greater than p gets Child + 1.
void RenumberSection(Engine& engine, const Section& section, NodeIndex p) {
  for (NodeIndex i = 1; i <= section.Header.UsedCount; ++i) {
    TrieNode node = GetNode(engine, section, i);
    NodeIndex child = ChildOf(node);
    if (child > p) {
      SetChild(node, child + 1);
      WriteNode(engine, section, i, node);
    }
  }
}

// The same, for the run that starts at r and the runs below it.
void RenumberSubtree(Engine& engine, const Section& section, NodeIndex r, NodeIndex p) {
  if (r == 0 || r == FreeNodeMark) return;
  for (NodeIndex i = r;; ++i) {
    TrieNode node = GetNode(engine, section, i);
    NodeIndex child = ChildOf(node);
    if (child != 0 && child != FreeNodeMark) {
      if (child > p) {
        SetChild(node, child + 1);
        WriteNode(engine, section, i, node);
      }
      // The child run now starts one slot further on, or, when the child
      // index was p itself, names the new node; its old first node follows.
      RenumberSubtree(engine, section, child + 1, p);
    }
    if (node.Flags & LastSibling) return;
  }
}

}  // namespace

void MakeRoom(Engine& engine, Section& section, NodeIndex p, bool SubtreeRenumber) {
  int32_t used = section.Header.UsedCount;
  if (p <= used) {
    // Nodes p to UsedCount move up by one slot, in one move of their bytes.
    std::vector<uint8_t> moved(kNodeSize * static_cast<size_t>(used - p + 1));
    ReadNodeRange(engine, section, p, moved);
    WriteNodeRange(engine, section, p + 1, moved);
    WriteNode(engine, section, p, TrieNode{});

    NodeIndex r = RunStartBefore(engine, section, p);
    if (SubtreeRenumber)
      RenumberSubtree(engine, section, r, p);
    else
      RenumberSection(engine, section, p);
  }
  section.Header.UsedCount = used + 1;
}

}  // namespace lexidor
