#include "dict/make_room.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dict/node_store.h"

namespace lexidor {

namespace {

// Nodes 1 to Last of the section as their bytes in the file, read in one
// go, moved and renumbered here and written back in one go from the first
// that changed: a shift costs one read and one write instead of one of each
// for every node behind the free slot. Until then the held bytes, not the
// file, say what those nodes hold. A node outside them (only a walk over
// unusual child indices reaches one) is read and written through the node
// store at once.
struct HeldNodes {
  NodeIndex Last = 0;
  NodeIndex FirstChanged = 0;
  std::vector<uint8_t> Bytes;  // node i at 3 * (i - 1)
};

bool Holds(const HeldNodes& held, NodeIndex i) { return i >= 1 && i <= held.Last; }

// Packed bytes, as the file keeps them, so that a node read back after a
// change has lost what the file cannot store, exactly as it would from the
// file.
TrieNode GetNode(Engine& engine, const Section& section, const HeldNodes& held, NodeIndex i) {
  TrieNode node;
  if (!Holds(held, i)) {
    ReadNode(engine, section, i, node);
    return node;
  }
  const uint8_t* at = held.Bytes.data() + kNodeSize * (i - 1);
  return UnpackNode({at[0], at[1], at[2]});
}

void PutNode(Engine& engine, const Section& section, HeldNodes& held, NodeIndex i, TrieNode node) {
  if (!Holds(held, i)) {
    WriteNode(engine, section, i, node);
    return;
  }
  std::array<uint8_t, kNodeSize> bytes = PackNode(node);
  std::copy(bytes.begin(), bytes.end(), held.Bytes.begin() + kNodeSize * (i - 1));
  held.FirstChanged = std::min(held.FirstChanged, i);
}

// The first node of the run that receives the new node. The used area is a
// sequence of whole runs and a new letter always goes to the first index of
// a run, so node p - 1 ends the run before; the walk back finds p, or 1 when
// p is 1 or 2.
NodeIndex RunStartBefore(Engine& engine, const Section& section, const HeldNodes& held,
                         NodeIndex p) {
  NodeIndex i = p - 1;
  if (i <= 1) return 1;
  TrieNode node = GetNode(engine, section, held, i);
  while (!(node.Flags & LastSibling) && i != 1) {
    --i;
    node = GetNode(engine, section, held, i);
  }
  return i != 1 ? i + 1 : 1;
}

// Every used node but the last (the node moved to the new last slot never
// has children) whose Child is greater than p gets Child + 1.
void RenumberSection(Engine& engine, const Section& section, HeldNodes& held, NodeIndex p) {
  for (NodeIndex i = 1; i <= section.Header.UsedCount; ++i) {
    TrieNode node = GetNode(engine, section, held, i);
    NodeIndex child = ChildOf(node);
    if (child > p) {
      SetChild(node, child + 1);
      PutNode(engine, section, held, i, node);
    }
  }
}

// The same, for the run that starts at r and the runs below it.
void RenumberSubtree(Engine& engine, const Section& section, HeldNodes& held, NodeIndex r,
                     NodeIndex p) {
  if (r == 0 || r == FreeNodeMark) return;
  for (NodeIndex i = r;; ++i) {
    TrieNode node = GetNode(engine, section, held, i);
    NodeIndex child = ChildOf(node);
    if (child != 0 && child != FreeNodeMark) {
      if (child > p) {
        SetChild(node, child + 1);
        PutNode(engine, section, held, i, node);
      }
      // The child run now starts one slot further on, or, when the child
      // index was p itself, names the new node; its old first node follows.
      RenumberSubtree(engine, section, held, child + 1, p);
    }
    if (node.Flags & LastSibling) return;
  }
}

}  // namespace

void MakeRoom(Engine& engine, Section& section, NodeIndex p, bool SubtreeRenumber) {
  int32_t used = section.Header.UsedCount;
  if (p <= used) {
    HeldNodes held;
    held.Last = used + 1;
    held.FirstChanged = p;
    held.Bytes.resize(kNodeSize * static_cast<size_t>(used + 1));
    ReadNodeRange(engine, section, 1, std::span(held.Bytes).first(kNodeSize * used));
    uint8_t* slot_p = held.Bytes.data() + kNodeSize * (p - 1);
    std::memmove(slot_p + kNodeSize, slot_p, kNodeSize * static_cast<size_t>(used - p + 1));
    std::fill(slot_p, slot_p + kNodeSize, 0);

    NodeIndex r = RunStartBefore(engine, section, held, p);
    if (SubtreeRenumber)
      RenumberSubtree(engine, section, held, r, p);
    else
      RenumberSection(engine, section, held, p);
    WriteNodeRange(engine, section, held.FirstChanged,
                   std::span(held.Bytes).subspan(kNodeSize * (held.FirstChanged - 1)));
  }
  section.Header.UsedCount = used + 1;
}

}  // namespace lexidor
