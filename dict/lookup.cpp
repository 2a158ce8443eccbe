#include "dict/lookup.h"

#include <string>

#include "dict/node_store.h"

namespace lexidor {

namespace {

// Whether `word`, from position `d` on (0-based here), is stored in the run
// that starts at `run` or below it. A matching node that neither ends the
// word nor leads further does not stop the scan; a matching node that leads
// into a child run does, whatever the child run answers. Recursion is as deep
// as the word is long, at most 30. A run that never ends with LastSibling
// ends at the end of the file, where ReadNode yields a LastSibling node.
bool MatchRun(Engine& engine, const Section& section, const std::string& word,
              NodeIndex run, size_t d) {
  uint8_t code = engine.LetterToCode[static_cast<uint8_t>(word[d])];
  bool last_letter = d + 1 == word.size();
  for (NodeIndex i = run;; ++i) {
    TrieNode node;
    ReadNode(engine, section, i, node);
    if ((node.Flags & kLetterMask) == code) {
      if (last_letter && (node.Flags & EndOfWord)) return true;
      NodeIndex child = ChildOf(node);
      if (!last_letter && child != 0)
        return MatchRun(engine, section, word, child, d + 1);
    }
    if (node.Flags & LastSibling) return false;
  }
}

}  // namespace

bool LookupWord(Engine& engine, std::string_view word) {
  std::string copy = EngineWord(word);

  // The "'S" rule: a word absent from every section counts as present when
  // its stem without the final "'S" does, applied again to the stem.
  for (;;) {
    if (copy.size() < 2) return true;
    for (const Section& section : engine.SectionList)
      if (MatchRun(engine, section, copy, 1, 0)) return true;
    if (!copy.ends_with("'S")) return false;
    copy.resize(copy.size() - 2);
  }
}

}  // namespace lexidor
