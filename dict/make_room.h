// Node shifting: a free slot in the middle of a user section's node array.
//
// A sibling run must occupy consecutive slots, so a letter that goes in
// front of a run needs the run's first slot. MakeRoom moves every node from
// there to the end of the used area up by one and renumbers the child
// indices that pointed at moved nodes, so the trie still spells the same
// words.
#pragma once

#include "dict/engine.h"

namespace lexidor {

// Frees slot p (1 <= p <= UsedCount + 1) and adds 1 to UsedCount; the caller
// guarantees UsedCount + 1 <= Capacity. When p <= UsedCount, slot p is left
// all-zero (letter A, no flags, no children).
// SubtreeRenumber renumbers only the run that receives the new node and the
// runs below it, which is correct only when every word since the section was
// created came in ascending byte order; otherwise every used node is looked
// at.
void MakeRoom(Engine& engine, Section& section, NodeIndex p, bool SubtreeRenumber);

}  // namespace lexidor
