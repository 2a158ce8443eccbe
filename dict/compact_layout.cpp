// The compact layout of a main section: a minimal acyclic automaton.
//
// A run is the list of its nodes' letters, EndOfWord bits and child runs.
// Two runs that list the same are interchangeable, since a lookup that
// enters either one matches the same word endings, so each distinct run is
// stored once and every node that leads to it points at that one copy.
// Built bottom-up, equal runs are found by their lists alone: the child runs
// they name are already unique.
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "dict/builder.h"
#include "dict/node_store.h"
#include "dict/section_image.h"

namespace lexidor {

namespace {

constexpr uint32_t kNoRun = UINT32_MAX;

struct RunNode {
  char Letter;
  bool EndsWord;
  uint32_t Below;  // the run of the node's children, kNoRun for none
};

struct Automaton {
  std::vector<std::vector<RunNode>> Runs;              // by run number
  std::unordered_map<std::string, uint32_t> RunByKey;  // a run's list as bytes
};

uint32_t Register(Automaton& a, std::vector<RunNode> run) {
  std::string key;
  key.reserve(run.size() * 6);
  for (const RunNode& n : run) {
    key.push_back(n.Letter);
    key.push_back(n.EndsWord ? 1 : 0);
    for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<char>(n.Below >> shift));
  }
  auto [it, added] = a.RunByKey.try_emplace(std::move(key), static_cast<uint32_t>(a.Runs.size()));
  if (added) a.Runs.push_back(std::move(run));
  return it->second;
}

// The run below a prefix of `depth` letters: `words` are the sorted words
// longer than the prefix that share it. Recursion is as deep as the longest
// word, at most 30.
uint32_t BuildRun(Automaton& a, std::span<const std::string> words, size_t depth) {
  std::vector<RunNode> run;
  for (size_t at = 0; at < words.size();) {
    char letter = words[at][depth];
    size_t end = at;
    while (end < words.size() && words[end][depth] == letter) ++end;
    bool ends_word = words[at].size() == depth + 1;
    size_t below = at + (ends_word ? 1 : 0);
    run.push_back(
        {letter, ends_word,
         below < end ? BuildRun(a, words.subspan(below, end - below), depth + 1) : kNoRun});
    at = end;
  }
  return Register(a, std::move(run));
}

}  // namespace

// The distinct runs go in consecutive slots breadth first from the root run
// at node 1, each where it is first reached.
std::vector<TrieNode> LayOutCompact(std::span<const std::string> words) {
  std::vector<TrieNode> nodes;  // node i in nodes[i - 1]
  if (words.empty()) return nodes;
  Automaton a;
  uint32_t root = BuildRun(a, words, 0);

  std::vector<uint32_t> order = {root};  // runs in slot order
  std::vector<bool> placed(a.Runs.size(), false);
  placed[root] = true;
  for (size_t k = 0; k < order.size(); ++k) {
    for (const RunNode& n : a.Runs[order[k]]) {
      if (n.Below == kNoRun || placed[n.Below]) continue;
      placed[n.Below] = true;
      order.push_back(n.Below);
    }
  }
  std::vector<NodeIndex> first_node(a.Runs.size(), 0);
  NodeIndex next = 1;
  for (uint32_t r : order) {
    first_node[r] = next;
    next += static_cast<NodeIndex>(a.Runs[r].size());
  }
  for (uint32_t r : order) {
    for (const RunNode& n : a.Runs[r])
      nodes.push_back(MakeNode(n.Letter, n.EndsWord ? EndOfWord : 0,
                               n.Below == kNoRun ? 0 : first_node[n.Below]));
    nodes.back().Flags |= LastSibling;
  }
  return nodes;
}

}  // namespace lexidor
