#include "dict/lookup.h"

#include <gtest/gtest.h>

#include "dict/test_fixture.h"

namespace lexidor {
namespace {

constexpr uint8_t L = LastSibling;
constexpr uint8_t E = EndOfWord;

// Main section: BA, CAT. User section: DO behind a first D that leads
// nowhere; EX under the first of two E nodes, EY under the second, where no
// lookup may find it. Another main section: thirty Z's.
std::vector<uint8_t> LookupImage() {
  std::vector<uint8_t> image;
  AppendTestSection(image, true,
                    {MakeNode('B', 0, 3), MakeNode('C', L, 4),  // root run
                     MakeNode('A', E | L, 0),                   // BA
                     MakeNode('A', L, 5),                       // CA
                     MakeNode('T', E | L, 0)});                 // CAT
  AppendTestSection(image, false,
                    {MakeNode('D', 0, 0), MakeNode('D', 0, 5), MakeNode('E', 0, 6),
                     MakeNode('E', L, 7),
                     MakeNode('O', E | L, 0),    // DO
                     MakeNode('X', E | L, 0),    // EX
                     MakeNode('Y', E | L, 0)});  // EY, hidden
  std::vector<TrieNode> zs;
  for (int i = 1; i < 30; ++i) zs.push_back(MakeNode('Z', L, i + 1));
  zs.push_back(MakeNode('Z', E | L, 0));
  AppendTestSection(image, true, zs);
  return image;
}

TEST(Lookup, Cases) {
  std::string z30(30, 'Z');
  struct Case {
    std::string word;
    bool present;
  } cases[] = {
      {"", true},  {"Q", true},  {"1", true},  {" ", true},
      {"CAT", true}, {"cat", true}, {"CaT", true}, {"BA", true},
      {"CA", false},           // only the beginning of CAT
      {"CATS", false},         // goes on past a childless node
      {"C", true},
      {"BAT", false}, {"AB", false}, {"ZZ", false},
      {"CAT'S", true}, {"cat's", true}, {"'S", true}, {"Q'S", true},
      {"CAT'S'S", true}, {"CA'S", false}, {"CAT'", false}, {"CATS'S", false},
      {"B1", true},            // a character outside the symbols acts as A
      {"DO", true},            // a first D that leads nowhere does not hide it
      {"EX", true}, {"EY", false},  // the first E's child run decides
      {z30, true}, {z30 + "QUITE ANOTHER TAIL", true},
      {z30.substr(1), false},
  };
  OpenTestDictionary t(LookupImage());
  for (const Case& c : cases) EXPECT_EQ(LookupWord(t.engine, c.word), c.present) << c.word;
  EXPECT_FALSE(t.engine.FileDamaged);
}

TEST(Lookup, SectionOrderDoesNotChangeTheAnswer) {
  // The same sections in the other order: the user section comes first.
  std::vector<uint8_t> image;
  AppendTestSection(image, false, {MakeNode('D', E | L, 2), MakeNode('O', E | L, 0)});
  AppendTestSection(image, true, {MakeNode('C', L, 2), MakeNode('A', L, 3),
                                  MakeNode('T', E | L, 0)});
  OpenTestDictionary t(image);
  for (const char* w : {"DO", "CAT", "CAT'S", "DO'S"}) EXPECT_TRUE(LookupWord(t.engine, w)) << w;
  for (const char* w : {"CA", "DOT", "DOTS'S"}) EXPECT_FALSE(LookupWord(t.engine, w)) << w;
}

TEST(Lookup, WithNoDictionaryOnlyShortWordsAndShortStemsArePresent) {
  Engine engine;
  InitEngine(engine);
  EXPECT_TRUE(LookupWord(engine, "A"));
  EXPECT_TRUE(LookupWord(engine, "A'S"));
  EXPECT_TRUE(LookupWord(engine, "'S'S"));
  EXPECT_FALSE(LookupWord(engine, "AB"));
  EXPECT_FALSE(LookupWord(engine, "AB'S"));
}

TEST(Lookup, ShortWordsReadNoNode) {
  // One header without nodes: reading node 1 would run past the end of the
  // file and mark it damaged.
  std::vector<uint8_t> image;
  AppendSection(image, TestHeader(true, 0, 0), {});
  OpenTestDictionary t(image);
  EXPECT_TRUE(LookupWord(t.engine, "A"));
  EXPECT_TRUE(LookupWord(t.engine, ""));
  EXPECT_FALSE(t.engine.FileDamaged);
  EXPECT_FALSE(LookupWord(t.engine, "AB"));
  EXPECT_TRUE(t.engine.FileDamaged);
}

TEST(Lookup, DamagedFilesEndAtTheEndOfTheFile) {
  // A root run without LastSibling, and a child index far outside the file.
  std::vector<uint8_t> image;
  AppendTestSection(image, true, {MakeNode('A', 0, 0), MakeNode('B', 0, kMaxChildIndex),
                                  MakeNode('C', 0, 2)});
  OpenTestDictionary t(image);
  EXPECT_FALSE(LookupWord(t.engine, "QQ"));
  EXPECT_FALSE(LookupWord(t.engine, "BB"));
  EXPECT_FALSE(LookupWord(t.engine, "CBBBBBBBBB"));  // C leads back into the run
  EXPECT_TRUE(t.engine.FileDamaged);
}

}  // namespace
}  // namespace lexidor
