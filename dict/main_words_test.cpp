#include "dict/main_words.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dict/builder.h"
#include "dict/test_fixture.h"

namespace lexidor {
namespace {

constexpr uint8_t L = LastSibling, E = EndOfWord;

std::vector<std::string> MainWords(const std::vector<uint8_t>& image, bool* damaged = nullptr) {
  OpenTestDictionary t(image);
  std::vector<std::string> words;
  EnumerateMainWords(t.engine, [&](std::string_view w) { words.emplace_back(w); });
  if (damaged) *damaged = t.engine.FileDamaged;
  return words;
}

void ExpectEveryWordOnceInOrder(const std::vector<std::string>& list) {
  std::vector<std::string> stored = PrepareWords(list).Words;
  for (TrieLayout layout : {LayOutPlainTrie, LayOutCompact}) {
    BuildOptions options;
    options.Layout = layout;
    std::vector<uint8_t> image;
    BuildReport report;
    std::string err;
    ASSERT_TRUE(BuildDictionaryImage(list, options, &image, &report, &err)) << err;
    bool damaged = true;
    EXPECT_EQ(MainWords(image, &damaged), stored);
    EXPECT_FALSE(damaged);
  }
}

TEST(EnumerateMainWords, EveryStoredWordOnceInAscendingOrder) {
  ExpectEveryWordOnceInOrder({"a", "I", "bat", "bats", "cat", "cats", "catsup", "dog", "do"});
}

TEST(EnumerateMainWords, EveryWordOfTheSystemWordList) {
  std::ifstream in("/usr/share/dict/american-english");
  if (!in) GTEST_SKIP() << "no /usr/share/dict/american-english (Debian package wamerican)";
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) words.push_back(line);
  ExpectEveryWordOnceInOrder(words);
}

TEST(EnumerateMainWords, UserSectionsAndRepeatsAcrossSectionsAreLeftOut) {
  std::vector<uint8_t> image;
  AppendTestSection(image, true, {MakeNode('B', L, 2), MakeNode('E', E | L, 0)});
  AppendTestSection(image, false, {MakeNode('U', L, 2), MakeNode('S', E | L, 0)});
  AppendTestSection(image, true, {MakeNode('A', L, 3), MakeNode('B', E | L, 4),
                                  MakeNode('T', E | L, 0), MakeNode('E', E | L, 0)});
  EXPECT_EQ(MainWords(image), (std::vector<std::string>{"BE", "AT"}));
}

TEST(EnumerateMainWords, DamagedSectionsEndTheWalk) {
  struct Case {
    const char* name;
    std::vector<TrieNode> nodes;
    std::vector<std::string> words;
  } cases[] = {
      // The child of T leads back to the root run: a cycle.
      {"cycle", {MakeNode('A', L, 2), MakeNode('T', E | L, 1)}, {"AT"}},
      // The child of C is C's own run, which has not ended yet.
      {"cycle into a run under way", {MakeNode('C', E, 1), MakeNode('D', E | L, 0)}, {"C", "D"}},
      // The run never ends with LastSibling.
      {"no LastSibling", {MakeNode('A', 0, 2), MakeNode('T', E, 0)}, {"AT", "T"}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image;
    AppendTestSection(image, true, c.nodes);
    bool damaged = false;
    EXPECT_EQ(MainWords(image, &damaged), c.words) << c.name;
    EXPECT_TRUE(damaged) << c.name;
  }

  // A chain of 40 letters, each the only child of the one before: the walk
  // ends after 30.
  std::vector<TrieNode> chain;
  for (NodeIndex i = 1; i < 40; ++i) chain.push_back(MakeNode('A', E | L, i + 1));
  chain.push_back(MakeNode('Z', E | L, 0));
  std::vector<uint8_t> image;
  AppendTestSection(image, true, chain);
  std::vector<std::string> words = MainWords(image);
  ASSERT_EQ(words.size(), 30u);
  EXPECT_EQ(words.back(), std::string(30, 'A'));
}

}  // namespace
}  // namespace lexidor
