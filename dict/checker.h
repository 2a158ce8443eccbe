// The structural check of a dictionary file: everything the engine relies on
// and never verifies itself.
//
// The check reads each section's used nodes once and walks them without
// recursion, so a damaged file costs time and memory in proportion to its
// size, never more.
#pragma once

#include <string>
#include <vector>

#include "dict/dictionary.h"
#include "dict/engine.h"

namespace lexidor {

// Checks the chain of headers and every section of the open dictionary:
//   - each header's HeaderPos, Capacity and UsedCount, and that the file
//     holds what the headers claim;
//   - every child index inside the used nodes, every run ending with a
//     LastSibling node before the used area ends, no letter twice in a
//     run, no cycle;
//   - in user sections also: no run reachable twice, every used node
//     reachable, every childless used node with EndOfWord and Child 0, the
//     last used node childless, and WordCount equal to the words stored.
// Main sections may share runs, and only their reachable nodes are judged,
// so a main section whose UsedCount names the next free slot passes too.
// Faults come in file order, section by section, by node.
std::vector<Fault> CheckDictionary(Engine& engine);

// CheckDictionary without the cheap proof that passes most sound sections
// at a glance: every section judged node by node. The faults are the same;
// for the tests that hold the two to it.
std::vector<Fault> CheckDictionaryNodeByNode(Engine& engine);

// The check that every writer makes before it writes, made once for each
// opening (the engine's own changes keep a sound file sound): a fault marks
// the dictionary damaged, so that nothing is written from it. Empty when it
// may be written; else why not, "the dictionary is damaged (...); it was
// left as it is", naming the first fault where the check found it.
std::string CheckBeforeWriting(Engine& engine);

}  // namespace lexidor
