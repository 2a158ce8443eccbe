#include "dict/checker.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "dict/builder.h"
#include "dict/insert.h"
#include "dict/node_store.h"
#include "dict/open_close.h"
#include "dict/section_image.h"
#include "testing/dict/dictionary_fixture.h"

namespace lexidor {
namespace {

constexpr uint8_t L = LastSibling, E = EndOfWord, LE = LastSibling | EndOfWord;

struct SectionPlan {
  uint8_t MainFlag = 0;
  int32_t UsedCount = 0;
  int32_t Capacity = 0;
  int32_t WordCount = 0;
  std::vector<TrieNode> Nodes;  // nodes 1 on; the slots after them are free slots
};

std::vector<uint8_t> MakeImage(const std::vector<SectionPlan>& sections) {
  std::vector<uint8_t> image;
  for (const SectionPlan& plan : sections) {
    SectionHeader header;
    header.HeaderText = StandardHeaderText();
    header.MainFlag = plan.MainFlag;
    header.UsedCount = plan.UsedCount;
    header.Capacity = plan.Capacity;
    header.WordCount = plan.WordCount;
    std::vector<TrieNode> nodes = plan.Nodes;
    nodes.resize(std::max<size_t>(nodes.size(), plan.Capacity), MakeNode('A', LE, FreeNodeMark));
    AppendSection(image, header, nodes);
  }
  return image;
}

// BAT, BATS, BOT, DOG and BA inserted into a new user section, as insertion
// leaves them: the root run D, B, A; ten nodes; six words with the
// placeholder's.
SectionPlan UserSection() {
  return {0,
          10,
          20,
          6,
          {MakeNode('D', 0, 9), MakeNode('B', 0, 4), MakeNode('A', LE, 0), MakeNode('O', 0, 8),
           MakeNode('A', LE, 6), MakeNode('T', LE, 7), MakeNode('S', LE, 0), MakeNode('T', LE, 0),
           MakeNode('O', L, 10), MakeNode('G', LE, 0)}};
}

// BAT and CAT in a compact main section: both first letters share the run
// at node 3.
SectionPlan MainSection() {
  return {1,
          4,
          6,
          2,
          {MakeNode('B', 0, 3), MakeNode('C', L, 3), MakeNode('A', L, 4), MakeNode('T', LE, 0)}};
}

using Checker = std::vector<Fault> (*)(Engine&);

// The faults `checker` finds in the bytes; `nodes_read`, when given, gets
// the nodes it read.
std::vector<std::string> Check(const std::vector<uint8_t>& image, Checker checker = CheckDictionary,
                               int64_t* nodes_read = nullptr) {
  MemoryFileSystem files;
  files.Put("D", image);
  Engine engine;
  engine.Files = &files;
  InitEngine(engine);
  std::vector<std::string> lines;
  if (!OpenDictionary(engine, "D", OpenMode::ReadOnly)) {
    lines.push_back("cannot open");
    return lines;
  }
  for (const Fault& fault : checker(engine)) lines.push_back(FormatFault(fault));
  if (nodes_read) *nodes_read = engine.NodesRead;
  return lines;
}

TEST(Checker, SoundFilesPass) {
  EXPECT_EQ(Check(MakeImage({MainSection(), UserSection()})), std::vector<std::string>{});

  // Up to 6 trailing bytes are no part of the chain.
  std::vector<uint8_t> trailing = MakeImage({MainSection()});
  trailing.insert(trailing.end(), 6, 0x1a);
  EXPECT_EQ(Check(trailing), std::vector<std::string>{});

  // A main section whose UsedCount names the next free slot.
  SectionPlan next_free = MainSection();
  next_free.UsedCount = 5;
  EXPECT_EQ(Check(MakeImage({next_free})), std::vector<std::string>{});

  // A main section cut behind its used nodes, as a Save of no words leaves
  // the last one.
  std::vector<uint8_t> cut = MakeImage({MainSection()});
  cut.resize(kHeaderSize + 3 * 4);
  EXPECT_EQ(Check(cut), std::vector<std::string>{});

  // A new user section holds only its placeholder node.
  EXPECT_EQ(Check(MakeImage({MainSection(), {0, 1, 500, 1, {MakeNode('A', LE, 0)}}})),
            std::vector<std::string>{});
}

TEST(Checker, EachFaultIsReported) {
  struct Case {
    const char* name;
    std::function<void(std::vector<SectionPlan>&)> damage_sections;
    std::function<void(std::vector<uint8_t>&)> damage_bytes;
    std::vector<std::string> faults;
  } cases[] = {
      {"HeaderPos",
       nullptr,
       [](auto& image) { image[86 + 18 + 82] = 7; },
       {"section 2: HeaderPos is 7, but the header lies at byte 104"}},
      {"Capacity",
       [](auto& s) {
         s[1].Capacity = 0;
         s[1].Nodes.clear();
       },
       nullptr,
       {"section 2: Capacity is 0"}},
      {"Capacity beyond child indices",
       nullptr,
       [](auto& image) {
         image.resize(86 + 18 + 86 + 30);  // the second section's array runs off the end
         image[86 + 18 + 73 + 2] = 2;      // Capacity 131072 + 20
       },
       {"section 2: Capacity 131092 exceeds 131071, the highest index a child can hold"}},
      {"UsedCount beyond Capacity",
       [](auto& s) { s[0].UsedCount = 7; },
       nullptr,
       {"section 1: UsedCount 7 exceeds Capacity 6"}},
      {"UsedCount zero",
       [](auto& s) { s[1].UsedCount = 0; },
       nullptr,
       {"section 2: UsedCount is 0: the root run at node 1 is not in use"}},
      {"child outside the used area",
       [](auto& s) {
         SetChild(s[0].Nodes[3], 5);
         s[0].UsedCount = 4;
       },
       nullptr,
       {"section 1, node 4: child index 5 lies outside the used nodes 1-4"}},
      {"run without LastSibling",
       [](auto& s) { s[0].Nodes[3].Flags &= ~L; },
       nullptr,
       {"section 1, node 4: the run has no LastSibling node before the used area ends"}},
      {"cycle in a main section",
       [](auto& s) { SetChild(s[0].Nodes[3], 3); },
       nullptr,
       {"section 1, node 4: the walk leads back to node 3, a cycle"}},
      {"cycle behind a main child index into the middle of a run",  // E leads to itself
       [](auto& s) {
         s[0] = {1,
                 5,
                 5,
                 0,
                 {MakeNode('A', 0, 3), MakeNode('B', L, 4), MakeNode('C', 0, 5),
                  MakeNode('D', LE, 0), MakeNode('E', L, 5)}};
       },
       nullptr,
       {"section 1, node 5: the walk leads back to node 5, a cycle"}},
      {"run reachable twice in a user section",
       [](auto& s) { SetChild(s[1].Nodes[0], 4); },  // D's run is B's O, A
       nullptr,
       {"section 2: WordCount is 6, but 5 words are stored",
        "section 2, node 2: its child run at node 4 is reached a second time",
        "section 2, node 9: nodes 9-10 are not reachable from the root run"}},
      {"runs overlap in a user section",
       [](auto& s) { s[1].Nodes[4].Flags &= ~L; },  // A's run runs on into its child
       nullptr,
       {"section 2, node 5: node 6 is reached a second time: runs overlap"}},
      {"letter twice in a user run",
       [](auto& s) { s[1].Nodes[2] = MakeNode('D', LE, 0); },  // the root run D, B, D
       nullptr,
       {"section 2, node 3: letter D stands a second time in the run from node 1"}},
      {"letter twice in a main run",
       [](auto& s) { s[0].Nodes[1] = MakeNode('B', L, 3); },  // B, B share their child run
       nullptr,
       {"section 1, node 2: letter B stands a second time in the run from node 1"}},
      {"childless node without EndOfWord",
       [](auto& s) { s[1].Nodes[9].Flags &= ~E; },
       nullptr,
       {"section 2: WordCount is 6, but 5 words are stored",
        "section 2, node 10: a node without children lacks EndOfWord"}},
      {"childless node without EndOfWord, the count kept",  // BO ends a word, BOG not
       [](auto& s) {
         s[1].Nodes[9].Flags &= ~E;
         s[1].Nodes[3].Flags |= E;
       },
       nullptr,
       {"section 2, node 10: a node without children lacks EndOfWord"}},
      {"childless node with FreeNodeMark",
       [](auto& s) { SetChild(s[1].Nodes[6], FreeNodeMark); },
       nullptr,
       {"section 2, node 7: a used node without children has Child 131000, not 0"}},
      {"last used node with children",
       [](auto& s) {
         s[1] = {0, 3, 20, 1, {MakeNode('B', L, 3), MakeNode('T', LE, 0), MakeNode('A', L, 2)}};
       },
       nullptr,
       {"section 2, node 3: the last used node has children"}},
      {"cycle of runs apart from the root run in a user section",  // B and C lead to each other
       [](auto& s) {
         s[1] = {0,
                 4,
                 20,
                 2,
                 {MakeNode('A', LE, 0), MakeNode('B', L, 3), MakeNode('C', 0, 2),
                  MakeNode('D', LE, 0)}};
       },
       nullptr,
       {"section 2: WordCount is 2, but 1 words are stored",
        "section 2, node 2: nodes 2-4 are not reachable from the root run"}},
      {"FreeNodeMark among the indices of a long user section",  // a chain of A's, then Z
       [](auto& s) {
         s[1] = {0, FreeNodeMark + 1, FreeNodeMark + 1, 1, {}};
         for (NodeIndex i = 1; i <= FreeNodeMark; ++i)
           s[1].Nodes.push_back(MakeNode('A', L, i + 1));
         s[1].Nodes.push_back(MakeNode('Z', LE, 0));
       },
       nullptr,
       {"section 2: WordCount is 1, but 0 words are stored",
        "section 2, node 130999: a node without children lacks EndOfWord",
        "section 2, node 130999: a used node without children has Child 131000, not 0",
        "section 2, node 131000: nodes 131000-131001 are not reachable from the root run"}},
      {"WordCount",
       [](auto& s) { s[1].WordCount = 5; },
       nullptr,
       {"section 2: WordCount is 5, but 6 words are stored"}},
      {"stale UsedCount",
       [](auto& s) { s[1].UsedCount = 12; },
       nullptr,
       {"section 2, node 11: nodes 11-12 are not reachable from the root run"}},
      {"file cut inside the used area",
       nullptr,
       [](auto& image) { image.resize(image.size() - 3 * 15); },
       {"section 2: the file ends after node 5, inside the used area"}},
      {"file cut inside the free slots",
       nullptr,
       [](auto& image) { image.resize(image.size() - 3 * 5); },
       {"section 2: the file ends after node 15 of 20"}},
      {"incomplete header after the last section",
       nullptr,
       [](auto& image) { image.insert(image.end(), 40, 0); },
       {"file: the 40 bytes after the last section hold no complete header"}},
  };
  for (const Case& c : cases) {
    std::vector<SectionPlan> sections = {MainSection(), UserSection()};
    if (c.damage_sections) c.damage_sections(sections);
    std::vector<uint8_t> image = MakeImage(sections);
    if (c.damage_bytes) c.damage_bytes(image);
    EXPECT_EQ(Check(image), c.faults) << c.name;
  }
}

TEST(Checker, UnusualSoundLayoutsPass) {
  // The full walk judges these, not the pass in index order; each one is
  // sound, and so is the main section of MainSection() before it.
  struct Case {
    const char* name;
    SectionPlan section;
  } cases[] = {
      {"main run shared by a node after it",  // AT and BAT: B's A leads back to T
       {1,
        4,
        4,
        2,
        {MakeNode('A', 0, 3), MakeNode('B', L, 4), MakeNode('T', LE, 0), MakeNode('A', L, 3)}}},
      {"cycle among unreachable main nodes",
       {1,
        6,
        6,
        2,
        {MakeNode('B', 0, 3), MakeNode('C', L, 3), MakeNode('A', L, 4), MakeNode('T', LE, 0),
         MakeNode('X', L, 6), MakeNode('Y', L, 5)}}},
      {"main child index into the middle of a run",  // BT and CAT: B's run is C's A, T from T
       {1,
        4,
        4,
        2,
        {MakeNode('B', 0, 4), MakeNode('C', L, 3), MakeNode('A', E, 0), MakeNode('T', LE, 0)}}},
      {"user child run before its parent node",  // XAT and XN
       {0,
        4,
        20,
        2,
        {MakeNode('X', L, 3), MakeNode('T', LE, 0), MakeNode('A', 0, 2), MakeNode('N', LE, 0)}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(MakeImage({MainSection(), c.section})), std::vector<std::string>{}) << c.name;
}

TEST(Checker, WhatInsertionWritesPasses) {
  // Random words, in random and in ascending order, fill several user
  // sections behind a compact main section; the check finds nothing, with
  // the headers in memory and as written back.
  std::mt19937 random(11);
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) {
    std::string w;
    for (int n = 2 + static_cast<int>(random() % 8); n > 0; --n)
      w += static_cast<char>('A' + random() % 6);
    words.push_back(w);
  }
  std::vector<uint8_t> image;
  BuildReport report;
  std::string err;
  ASSERT_TRUE(BuildDictionaryImage({"ABBA", "CAFE", "DEAF", "FACE"}, {}, &image, &report, &err));
  for (bool ascending : {false, true}) {
    if (ascending) std::sort(words.begin(), words.end());
    OpenTestDictionary t(image);
    for (const std::string& w : words) InsertUserWord(t.engine, w, ascending);
    ASSERT_GT(t.engine.SectionList.size(), 2u);
    EXPECT_EQ(CheckDictionary(t.engine).size(), 0u);
    FlushAndClose(t.engine);
    EXPECT_EQ(Check(*t.files.Get("D")), std::vector<std::string>{});
  }
}

// Words of 2 to 9 letters from the first `letters` of the alphabet.
std::vector<std::string> RandomWords(std::mt19937& random, int count, int letters) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string w;
    for (int n = 2 + static_cast<int>(random() % 8); n > 0; --n)
      w += static_cast<char>('A' + random() % letters);
    words.push_back(w);
  }
  return words;
}

// What the writers leave: a compact main section, whose shared runs are
// named from before and after them, then user sections filled by
// insertion, some in a Save's ascending order and some in any order.
std::vector<uint8_t> WrittenDictionary() {
  std::mt19937 random(5);
  std::vector<uint8_t> image;
  BuildReport report;
  std::string err;
  EXPECT_TRUE(BuildDictionaryImage(RandomWords(random, 3000, 6), {}, &image, &report, &err));
  OpenTestDictionary t(image);
  std::vector<std::string> saved = RandomWords(random, 300, 20);
  std::sort(saved.begin(), saved.end());
  for (const std::string& w : saved) InsertUserWord(t.engine, w, true);
  for (const std::string& w : RandomWords(random, 300, 20)) InsertUserWord(t.engine, w, false);
  EXPECT_GT(t.engine.SectionList.size(), 4u);
  FlushAndClose(t.engine);
  return *t.files.Get("D");
}

TEST(Checker, TheCheapProofPassesWhatTheWritersWrite) {
  // Every section passes at a glance: no node is read a second time for a
  // walk.
  std::vector<uint8_t> image = WrittenDictionary();
  OpenTestDictionary t(image);
  int64_t used = 0;
  for (const Section& section : t.engine.SectionList) used += section.Header.UsedCount;
  int64_t read = 0;
  EXPECT_EQ(Check(image, CheckDictionary, &read), std::vector<std::string>{});
  EXPECT_EQ(read, used);
}

TEST(Checker, TheCheapProofAgreesWithTheWalk) {
  // Damage of every kind the proof must see through: bytes flipped, a
  // child index copied from another node (a run named twice, a cycle),
  // a LastSibling flag turned over.
  const std::vector<uint8_t> sound = WrittenDictionary();
  OpenTestDictionary t(sound);
  std::vector<const Section*> sections;
  for (const Section& section : t.engine.SectionList) sections.push_back(&section);
  std::mt19937 random(3);
  int damaged = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> image = sound;
    const Section& section = *sections[random() % sections.size()];
    auto node = [&] {
      return image.data() + NodeOffset(section, 1 + random() % section.Header.UsedCount);
    };
    switch (round % 3) {
      case 0: node()[random() % 3] = static_cast<uint8_t>(random()); break;
      case 1: {
        uint8_t* from = node();
        uint8_t* to = node();
        to[0] = from[0];
        to[1] = from[1];
        to[2] = static_cast<uint8_t>((to[2] & ~1) | (from[2] & 1));
        break;
      }
      case 2: node()[2] ^= LastSibling << 1; break;
    }
    std::vector<std::string> faults = Check(image);
    EXPECT_EQ(faults, Check(image, CheckDictionaryNodeByNode)) << "round " << round;
    if (!faults.empty()) ++damaged;
  }
  EXPECT_GT(damaged, 100);
}

TEST(Checker, LongChainNeedsNoRecursion) {
  // One word of the longest chain a section can hold: every node the only
  // child of the one before it.
  SectionPlan deep{1, kMaxChildIndex, kMaxChildIndex, 1, {}};
  for (NodeIndex i = 1; i < kMaxChildIndex; ++i) deep.Nodes.push_back(MakeNode('A', L, i + 1));
  deep.Nodes.push_back(MakeNode('Z', LE, 0));
  EXPECT_EQ(Check(MakeImage({deep})), std::vector<std::string>{});
  SetChild(deep.Nodes.back(), 1);
  EXPECT_EQ(
      Check(MakeImage({deep})),
      std::vector<std::string>{"section 1, node 131071: the walk leads back to node 1, a cycle"});
}

TEST(Checker, RandomDamageEndsWithFaultsAndNoCrash) {
  const std::vector<uint8_t> sound = MakeImage({MainSection(), UserSection()});
  std::mt19937 random(7);
  int damaged = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> image = sound;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < flips; ++k) image[random() % image.size()] = static_cast<uint8_t>(random());
    if (random() % 8 == 0) image.resize(random() % image.size());
    if (!Check(image).empty()) ++damaged;
  }
  EXPECT_GT(damaged, 0);
}

}  // namespace
}  // namespace lexidor
