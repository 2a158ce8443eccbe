#include "dict/main_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "dict/node_store.h"

namespace lexidor {

namespace {

struct RunFrame {
  NodeIndex start;  // the run's first node
  NodeIndex next;   // the next node to read; 0 once the run has ended
  size_t depth;     // the letters that lead to the run
};

void WalkMainSection(Engine& engine, const Section& section,
                     std::unordered_set<std::string>& reported,
                     const UserWordCallback& callback) {
  const SectionHeader& header = section.Header;
  NodeIndex used = std::clamp(header.UsedCount, 0, std::max(header.Capacity, 0));
  std::array<char, kMaxEngineWord> path{};
  std::vector<RunFrame> runs;
  if (used > 0) runs.push_back({1, 1, 0});
  while (!runs.empty()) {
    RunFrame& run = runs.back();
    NodeIndex index = run.next;
    size_t depth = run.depth;
    // A run that has ended stays on the stack until the runs below its last
    // node are done, so that the stack holds every run on the path.
    if (index == 0) {
      runs.pop_back();
      continue;
    }
    if (index > used) {  // the run has no LastSibling node in the used area
      engine.FileDamaged = true;
      runs.pop_back();
      continue;
    }
    TrieNode node;
    ReadNode(engine, section, index, node);
    path[depth] = CodeToLetter[node.Flags];
    if (node.Flags & EndOfWord) {
      std::string word(path.data(), depth + 1);
      if (reported.insert(word).second) callback(word);
    }

    NodeIndex child = ChildOf(node);
    bool descend = child != 0 && depth + 1 < kMaxEngineWord;
    auto on_path = [&](const RunFrame& r) { return r.start == child; };
    if (descend && std::any_of(runs.begin(), runs.end(), on_path)) {
      engine.FileDamaged = true;  // a cycle
      descend = false;
    }
    run.next = node.Flags & LastSibling ? 0 : index + 1;
    if (descend) runs.push_back({child, child, depth + 1});
  }
}

}  // namespace

void EnumerateMainWords(Engine& engine, const UserWordCallback& callback) {
  std::unordered_set<std::string> reported;
  for (auto it = engine.SectionList.rbegin(); it != engine.SectionList.rend(); ++it)
    if (it->Header.MainFlag != 0) WalkMainSection(engine, *it, reported, callback);
}

}  // namespace lexidor
