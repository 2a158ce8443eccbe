#include "dict/checker.h"

#include <algorithm>
#include <iterator>

#include "dict/node_store.h"
#include "dict/open_close.h"

namespace lexidor {

namespace {

struct SectionCheck {
  int Number = 0;
  bool User = false;
  NodeIndex Used = 0;           // nodes 1 to Used are judged
  std::vector<TrieNode> Nodes;  // Nodes[i] is node i; Nodes[0] is unused
  std::vector<Fault> Faults;
};

void Add(SectionCheck& check, NodeIndex node, std::string what) {
  check.Faults.push_back({check.Number, node, std::move(what)});
}

std::string Num(int64_t value) { return std::to_string(value); }

// Reads nodes 1 to check.Used in one go.
void LoadNodes(Engine& engine, const Section& section, SectionCheck& check) {
  std::vector<uint8_t> bytes(static_cast<size_t>(check.Used) * kNodeSize);
  ReadNodeRange(engine, section, 1, bytes);
  check.Nodes.resize(static_cast<size_t>(check.Used) + 1);
  for (NodeIndex i = 1; i <= check.Used; ++i) {
    size_t at = static_cast<size_t>(i - 1) * kNodeSize;
    check.Nodes[i] = UnpackNode({bytes[at], bytes[at + 1], bytes[at + 2]});
  }
}

bool Childless(const SectionCheck& check, NodeIndex child) {
  // In a user section FreeNodeMark means "no children", as insertion and
  // enumeration read it; in a main section it is an ordinary index.
  return child == 0 || (check.User && child == FreeNodeMark);
}

// A depth-first walk over the nodes, from node 1, along two kinds of edge:
// from a node to its child run, and from a node without LastSibling to the
// next node of its run. Every node is entered at most once, and the path
// lives on an explicit stack, so the walk is linear whatever the file holds.
// Returns the colour of every node: 0 not reached, 2 reached.
std::vector<uint8_t> WalkNodes(SectionCheck& check) {
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<uint8_t> colour(static_cast<size_t>(check.Used) + 1, kUnseen);
  struct Frame {
    NodeIndex Node;
    int Step;  // 0: child edge next, 1: sibling edge next, 2: leave
  };
  std::vector<Frame> path;

  auto enter = [&](NodeIndex to, NodeIndex from, bool as_child) {
    if (colour[to] == kUnseen) {
      colour[to] = kOnPath;
      path.push_back({to, 0});
    } else if (colour[to] == kOnPath) {
      Add(check, from, "the walk leads back to node " + Num(to) + ", a cycle");
    } else if (check.User) {
      Add(check, from,
          as_child ? "its child run at node " + Num(to) + " is reached a second time"
                   : "node " + Num(to) + " is reached a second time: runs overlap");
    }
  };

  colour[1] = kOnPath;
  path.push_back({1, 0});
  while (!path.empty()) {
    Frame& frame = path.back();
    NodeIndex i = frame.Node;
    const TrieNode& node = check.Nodes[i];
    if (frame.Step == 0) {
      frame.Step = 1;
      NodeIndex child = ChildOf(node);
      if (Childless(check, child)) continue;
      if (child > check.Used) {
        Add(check, i,
            "child index " + Num(child) + " lies outside the used nodes 1-" + Num(check.Used));
      } else {
        enter(child, i, true);
      }
    } else if (frame.Step == 1) {
      frame.Step = 2;
      if (node.Flags & LastSibling) continue;
      if (i == check.Used) {
        Add(check, i, "the run has no LastSibling node before the used area ends");
      } else {
        enter(i + 1, i, false);
      }
    } else {
      colour[i] = kDone;
      path.pop_back();
    }
  }
  return colour;
}

// Lookup takes the first node of a run that holds the letter, so a letter
// standing twice in one run hides every word below its second node. Runs
// are the slots from a start to the next LastSibling node; where several
// starts fall into one such span, the run from the lowest holds all the
// others, so scanning from it alone keeps the check linear.
void CheckRunLetters(SectionCheck& check, const std::vector<uint8_t>& colour) {
  std::vector<bool> starts(static_cast<size_t>(check.Used) + 1, false);
  starts[1] = true;
  for (NodeIndex i = 1; i <= check.Used; ++i) {
    NodeIndex child = ChildOf(check.Nodes[i]);
    if (colour[i] != 0 && !Childless(check, child) && child <= check.Used) starts[child] = true;
  }
  for (NodeIndex i = 1; i <= check.Used; ++i) {
    if (!starts[i]) continue;
    NodeIndex start = i;
    uint32_t seen = 0;
    for (;; ++i) {
      uint8_t code = check.Nodes[i].Flags & kLetterMask;
      if (seen & (1u << code))
        Add(check, i,
            std::string("letter ") + CodeToLetter[code] +
                " stands a second time in the run from node " + Num(start));
      seen |= 1u << code;
      if ((check.Nodes[i].Flags & LastSibling) || i == check.Used) break;
    }
  }
}

// What insertion keeps true of a user section, judged on its reached nodes.
void CheckUserSection(const Section& section, SectionCheck& check,
                      const std::vector<uint8_t>& colour) {
  int64_t words = 0;
  for (NodeIndex i = 1; i <= check.Used; ++i) {
    if (colour[i] == 0) {
      NodeIndex last = i;
      while (last < check.Used && colour[last + 1] == 0) ++last;
      Add(check, i,
          last == i ? "the node is not reachable from the root run"
                    : "nodes " + Num(i) + "-" + Num(last) + " are not reachable from the root run");
      i = last;
      continue;
    }
    const TrieNode& node = check.Nodes[i];
    if (node.Flags & EndOfWord) ++words;
    NodeIndex child = ChildOf(node);
    if (!Childless(check, child)) continue;
    if (!(node.Flags & EndOfWord)) Add(check, i, "a node without children lacks EndOfWord");
    if (child == FreeNodeMark)
      Add(check, i, "a used node without children has Child 131000, not 0");
  }
  if (check.Used == section.Header.UsedCount && !Childless(check, ChildOf(check.Nodes[check.Used])))
    Add(check, check.Used, "the last used node has children");
  if (words != section.Header.WordCount)
    Add(check, 0,
        "WordCount is " + Num(section.Header.WordCount) + ", but " + Num(words) +
            " words are stored");
}

// The cheap proof that a section is sound: one pass over its used nodes in
// index order, judging each on its own and counting how many nodes name
// each node as their child, then a proof over the runs as a whole. It
// answers true only where the full check would find no fault, and false at
// anything unusual (a child index into the middle of a run, say), fault or
// not, so that the full check then names the faults.
//
// In a user section, insertion puts every child run after its parent node:
// a forward child index for every node and exactly one naming each run but
// the root prove each node reached exactly once. In a main section, runs may
// be shared and named from anywhere: Kahn's order over the runs proves that
// no cycle is reached.
struct QuickScan {
  const uint8_t* Bytes = nullptr;  // node i at Bytes + 3 * i
  NodeIndex Used = 0;
  // Tally[i]: the nodes whose child index is i, less one in a user section
  // where node i begins a run other than the root's; Tally[0] takes the
  // childless nodes and those whose child index the proof refuses.
  int32_t* Tally = nullptr;
  int64_t Runs = 0;   // LastSibling nodes
  int64_t Words = 0;  // EndOfWord nodes (user sections)
};

// The buffers that the proofs of all sections share, so that a proof
// allocates only where its section is larger than those before.
struct ProofBuffers {
  std::vector<int32_t> Tally;
  std::vector<NodeIndex> Round;  // RunsFormNoCycle's queue
  std::vector<NodeIndex> Next;
};

// Node i's three bytes with the byte before them, which every section has
// (a header or a node lies there), as one number that the compiler reads in
// one load: the child index from bit 8, the flags from bit 25, and in the
// low byte the flags of node i - 1 shifted left by one.
uint32_t NodeBits(const QuickScan& scan, NodeIndex i) {
  const uint8_t* at = scan.Bytes + static_cast<size_t>(i) * kNodeSize - 1;
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

NodeIndex ChildBits(uint32_t bits) { return static_cast<NodeIndex>(bits >> 8 & kMaxChildIndex); }
uint32_t FlagBits(uint32_t bits) { return bits >> 25; }
bool AfterRunEnd(uint32_t bits) { return bits & LastSibling << 1; }

// The pass in index order. Which nodes end a run, end a word or have a child
// follows no pattern that a branch predictor could learn, so each node only
// adds to the counts and to the running verdict, judged once at the end: no
// letter twice between two LastSibling nodes, and each child index inside
// the used nodes and past the root run, in a user section past its own
// node, where a childless node needs EndOfWord.
template <bool kUser>
bool ScanNodes(QuickScan& scan) {
  const NodeIndex used = scan.Used;
  int32_t* tally = scan.Tally;
  uint32_t letters = 0;  // the codes since the last LastSibling node, one bit each
  uint32_t twice = 0;    // a letter met twice in a run: not 0
  uint32_t sound = 1;
  uint32_t runs = 0;
  uint32_t words = 0;
  // Unrolled: the loop's own steps are a large part of so short a body.
#pragma GCC unroll 4
  for (NodeIndex i = 1; i <= used; ++i) {
    uint32_t bits = NodeBits(scan, i);
    NodeIndex child = ChildBits(bits);
    uint32_t flags = FlagBits(bits);
    uint32_t letter = 1u << (flags & kLetterMask);
    uint32_t last = (flags & LastSibling) != 0;
    twice |= letters & letter;
    letters = (letters | letter) & (last - 1);
    runs += last;
    // One unsigned comparison each for i < child <= used and 2 <= child <= used.
    uint32_t named = kUser ? static_cast<uint32_t>(child - i - 1) < static_cast<uint32_t>(used - i)
                           : static_cast<uint32_t>(child - 2) < static_cast<uint32_t>(used - 1);
    tally[child & (0u - named)] += 1;
    if constexpr (kUser) {
      uint32_t ends_word = flags >> 6;  // EndOfWord, the top flag bit
      words += ends_word;
      // A childless node needs EndOfWord: ends_word > child only then.
      sound &= named | (ends_word > static_cast<uint32_t>(child));
      tally[i + 1] -= static_cast<int32_t>(last);
    } else {
      sound &= named | (child == 0);
    }
  }
  scan.Runs = runs;
  scan.Words = words;
  return sound && twice == 0 && letters == 0;  // no letters left: the last node ends a run
}

// After ScanNodes<true>: whether each run but the root's is the child run of
// exactly one node, and no child index names a node that begins no run.
bool EachRunNamedOnce(const QuickScan& scan) {
  uint32_t off = 0;
  for (NodeIndex i = 1; i <= scan.Used; ++i) off |= scan.Tally[i];
  return off == 0;
}

// A run's first pair in RunsFormNoCycle's queue is its first node; a pair
// that goes on with a run is marked so.
constexpr NodeIndex kGoesOn = NodeIndex{1} << 20;  // above every index

// Takes the pair of nodes at `entry`: counts the child runs of those of its
// nodes that lie in the run, queues those that have become due and, where
// the run goes on, its next pair. False where a run queued as a child does
// not begin after a LastSibling node.
bool TakePair(const QuickScan& scan, NodeIndex entry, NodeIndex* queue, size_t& queued) {
  NodeIndex i = entry & (kGoesOn - 1);
  int32_t* tally = scan.Tally;
  uint32_t in_run = 1;
  for (NodeIndex k = 0; k < 2; ++k) {
    uint32_t bits = NodeBits(scan, std::min(i + k, scan.Used));
    // One branch, taken only where the proof fails.
    if (k == 0 && ((entry & kGoesOn) == 0) & (i != 1) & !AfterRunEnd(bits)) return false;
    // Without a branch, as in ScanNodes; Tally[0] takes the childless nodes
    // and those past the run.
    NodeIndex child = ChildBits(bits) & (0u - in_run);
    queue[queued] = child;
    queued += (--tally[child] == 0) & (child != 0);
    in_run &= (FlagBits(bits) & LastSibling) == 0;
  }
  queue[queued] = (i + 2) | kGoesOn;
  queued += in_run;
  return true;
}

// After ScanNodes<false>, Kahn's order of the runs: from the root run on, a
// run is taken once every node naming it lies in a run taken. Each run taken
// is checked to begin after a LastSibling node, so runs taken never overlap
// and no node is counted twice. Where every run is taken, then, none lies on
// a cycle (it would wait for itself), each is reached, and every child index
// names the first node of a run. A run is taken two nodes at a time, so that
// no branch waits on where it ends, and the queue a round at a time, so that
// no read waits on the writes of the next round.
bool RunsFormNoCycle(const QuickScan& scan, ProofBuffers& buffers) {
  std::vector<NodeIndex>& round = buffers.Round;
  std::vector<NodeIndex>& next = buffers.Next;
  int64_t runs = 0;
  round.assign(1, 1);
  while (!round.empty()) {
    next.resize(3 * round.size());  // a pair queues at most three
    size_t queued = 0;
    for (NodeIndex entry : round) {
      runs += !(entry & kGoesOn);
      if (!TakePair(scan, entry, next.data(), queued)) return false;
    }
    next.resize(queued);
    std::swap(round, next);
  }
  return runs == scan.Runs;
}

// Whether the cheap proof holds for the section; see QuickScan.
bool ProvedSound(Engine& engine, const Section& section, const SectionCheck& check,
                 ProofBuffers& buffers) {
  // In a user section FreeNodeMark means "no children", so it must lie
  // outside the range of child indices that ScanNodes takes.
  if (check.User && check.Used >= FreeNodeMark) return false;
  buffers.Tally.assign(static_cast<size_t>(check.Used) + 2, 0);
  QuickScan scan;
  scan.Bytes = engine.Image.data() + NodeOffset(section, 0);
  scan.Used = check.Used;
  scan.Tally = buffers.Tally.data();
  engine.NodesRead += check.Used;
  if (!check.User) return ScanNodes<false>(scan) && RunsFormNoCycle(scan, buffers);
  bool last_childless =
      check.Used != section.Header.UsedCount || ChildBits(NodeBits(scan, check.Used)) == 0;
  return ScanNodes<true>(scan) && EachRunNamedOnce(scan) &&
         scan.Words == section.Header.WordCount && last_childless;
}

// Without `buffers`, the section is judged node by node, without the cheap
// proof.
void CheckSection(Engine& engine, const Section& section, int number, ProofBuffers* buffers,
                  std::vector<Fault>& faults) {
  const SectionHeader& header = section.Header;
  SectionCheck check;
  check.Number = number;
  check.User = header.MainFlag == 0;

  int64_t found_at = HeaderPosOf(section.NodeBase);
  if (header.HeaderPos != found_at)
    Add(check, 0,
        "HeaderPos is " + Num(header.HeaderPos) + ", but the header lies at byte " + Num(found_at));

  int64_t in_file = std::max<int64_t>(0, (ImageSize(engine) - NodeOffset(section, 1)) / kNodeSize);
  int64_t used = header.UsedCount;
  if (header.Capacity < 1) {
    Add(check, 0, "Capacity is " + Num(header.Capacity));
  } else if (header.Capacity > kMaxChildIndex) {
    Add(check, 0,
        "Capacity " + Num(header.Capacity) + " exceeds 131071, the highest index a child can hold");
  } else if (used < 1) {
    Add(check, 0, "UsedCount is " + Num(used) + ": the root run at node 1 is not in use");
  } else {
    if (used > header.Capacity)
      Add(check, 0, "UsedCount " + Num(used) + " exceeds Capacity " + Num(header.Capacity));
    if (used > kMaxChildIndex)
      Add(check, 0,
          "UsedCount " + Num(used) + " exceeds 131071, the highest index a child can hold");
    used = std::min<int64_t>(used, header.Capacity);
    if (used > in_file) {
      // The missing nodes would only bring faults that follow from this one.
      Add(check, 0, "the file ends after node " + Num(in_file) + ", inside the used area");
    } else {
      // A Save cuts the last main section behind its used nodes; the free
      // slots of a user section belong to the file.
      if (check.User && in_file < header.Capacity)
        Add(check, 0, "the file ends after node " + Num(in_file) + " of " + Num(header.Capacity));
      check.Used = static_cast<NodeIndex>(used);
    }
  }

  if (check.Used > 0 && !(buffers && ProvedSound(engine, section, check, *buffers))) {
    LoadNodes(engine, section, check);
    std::vector<uint8_t> colour = WalkNodes(check);
    CheckRunLetters(check, colour);
    if (check.User) CheckUserSection(section, check, colour);
  }
  std::stable_sort(check.Faults.begin(), check.Faults.end(),
                   [](const Fault& a, const Fault& b) { return a.Node < b.Node; });
  faults.insert(faults.end(), std::make_move_iterator(check.Faults.begin()),
                std::make_move_iterator(check.Faults.end()));
}

// CheckDictionary, or CheckDictionaryNodeByNode without `buffers`.
std::vector<Fault> CheckChain(Engine& engine, ProofBuffers* buffers) {
  std::vector<Fault> faults;
  if (!engine.FileIsOpen || engine.SectionList.empty()) {
    faults.push_back({0, 0, "the file holds no complete section header"});
    return faults;
  }
  int number = 0;
  // The section list runs from the last section in the file to the first.
  for (auto it = engine.SectionList.rbegin(); it != engine.SectionList.rend(); ++it)
    CheckSection(engine, *it, ++number, buffers, faults);

  // The chain ends where no more than the trailing bytes follow a node
  // array. When more follow, the walk of the chain stopped early: at a header it could not
  // read whole, or at a Capacity below 1 or above 131071 (reported above),
  // where it stops whatever follows.
  int64_t after = FileSizeSeen(engine) - ChainEnd(engine);
  int32_t last_capacity = engine.SectionList.front().Header.Capacity;
  if (last_capacity < 1) {
    if (after > 0)
      faults.push_back({0, 0,
                        "the " + Num(after) +
                            " bytes after the last header are not read: a Capacity "
                            "below 1 ends the chain"});
  } else if (last_capacity > kMaxChildIndex) {
    if (after > 0)
      faults.push_back({0, 0,
                        "the " + Num(after) +
                            " bytes after the last node array are not read: a Capacity "
                            "above 131071 ends the chain"});
  } else if (ChainGoesOn(ChainEnd(engine), FileSizeSeen(engine))) {
    faults.push_back(
        {0, 0, "the " + Num(after) + " bytes after the last section hold no complete header"});
  }
  return faults;
}

}  // namespace

std::vector<Fault> CheckDictionary(Engine& engine) {
  ProofBuffers buffers;
  return CheckChain(engine, &buffers);
}

std::vector<Fault> CheckDictionaryNodeByNode(Engine& engine) { return CheckChain(engine, nullptr); }

std::string CheckBeforeWriting(Engine& engine) {
  if (!engine.FileDamaged && !engine.CheckPassed) {
    std::vector<Fault> faults = CheckDictionary(engine);
    engine.CheckPassed = faults.empty();
    if (!faults.empty()) {
      engine.FileDamaged = true;
      engine.CheckFault = FormatFault(faults.front());
    }
  }
  if (!engine.FileDamaged) return "";
  std::string fault =
      engine.CheckFault.empty() ? "lexidor-dict check names the fault" : engine.CheckFault;
  return "the dictionary is damaged (" + fault + "); it was left as it is";
}

std::string FormatFault(const Fault& fault) {
  std::string where = fault.Section == 0 ? "file" : "section " + Num(fault.Section);
  if (fault.Node != 0) where += ", node " + Num(fault.Node);
  return where + ": " + fault.What;
}

}  // namespace lexidor
