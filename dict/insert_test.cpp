#include "dict/insert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "dict/lookup.h"
#include "dict/user_words.h"
#include "dict/word_batch.h"
#include "testing/dict/dictionary_fixture.h"
#include "testing/dict/trie_text.h"
#include "testing/platform/sha256_text.h"

namespace lexidor {
namespace {

constexpr uint8_t L = LastSibling;
constexpr uint8_t E = EndOfWord;

// A main section holding CAT and DOGS, as a reset leaves a dictionary.
std::vector<TrieNode> MainNodes() {
  return {MakeNode('C', 0, 3), MakeNode('D', L, 5), MakeNode('A', L, 4),    MakeNode('T', E | L, 0),
          MakeNode('O', L, 6), MakeNode('G', L, 7), MakeNode('S', E | L, 0)};
}

std::vector<uint8_t> MainImage() {
  std::vector<uint8_t> image;
  AppendTestSection(image, true, MainNodes());
  return image;
}

std::multiset<std::string> UserWords(Engine& engine) {
  std::multiset<std::string> words;
  EnumerateUserWords(engine, [&](std::string_view w) { words.emplace(w); });
  return words;
}

// The used area ends with a childless node that ends a word, and the room
// test kept a free slot.
void ExpectSoundEnd(Engine& engine) {
  for (const Section& section : engine.SectionList) {
    if (section.Header.MainFlag != 0) continue;
    ASSERT_LE(section.Header.UsedCount, section.Header.Capacity - 1);
    TrieNode last;
    ReadNode(engine, section, section.Header.UsedCount, last);
    ASSERT_EQ(ChildOf(last), 0);
    ASSERT_TRUE(last.Flags & EndOfWord);
  }
}

// The default alphabet of random words: the apostrophe and the hyphen sort
// before the letters as bytes but after them as letter codes.
constexpr std::string_view kAlphabet = "ABCDE'-";

// Random words of 2 to 7 characters over a small alphabet, so that they
// share beginnings, in ascending order.
std::vector<std::string> RandomWords(unsigned seed, int count,
                                     std::string_view alphabet = kAlphabet) {
  std::mt19937 random(seed);
  std::set<std::string> words;
  while (static_cast<int>(words.size()) < count) {
    std::string word(2 + random() % 6, ' ');
    for (char& c : word) c = alphabet[random() % alphabet.size()];
    words.insert(word);
  }
  return {words.begin(), words.end()};
}

// Each byte in each place of words of every length up to 31, where four or
// eight letters are taken at once and the last of them overlap: a to z
// stored upper case, the 32 symbols as they are, any other byte as A; past
// 30 characters nothing. StoredWordPadded tells the words of A to Z alone
// and leaves zeros after each word.
TEST(StoredWord, EveryByteInEveryPlace) {
  for (size_t length = 1; length <= 31; ++length) {
    for (size_t place = 0; place < length; ++place) {
      for (unsigned b = 0; b < 256; ++b) {
        std::string word(length, 'M');
        word[place] = static_cast<char>(b);
        char c = AsciiUpper(static_cast<char>(b));
        std::string expected(length, 'M');
        expected[place] = SymbolCode(c) < 0 ? 'A' : c;
        expected.resize(std::min<size_t>(length, 30));
        ASSERT_EQ(StoredWord(word), expected) << length << ' ' << place << ' ' << b;
        PaddedWord padded;
        bool letters = length <= 30 && b >= 'A' && b <= 'Z';
        ASSERT_EQ(StoredWordPadded(word, padded), letters) << length << ' ' << place << ' ' << b;
        ASSERT_TRUE(std::all_of(padded.Text.begin() + padded.Size, padded.Text.end(),
                                [](char z) { return z == 0; }));
      }
    }
  }
  EXPECT_EQ(StoredWord(std::string(31, 'q')), std::string(30, 'Q'));
  EXPECT_EQ(StoredWord("don't-stop"), "DON'T-STOP");
}

TEST(InsertUserWord, WorkedExampleNodeForNode) {
  struct Step {
    const char* word;
    std::vector<std::string> nodes;
    int32_t word_count;
  } steps[] = {
      {"BAT", {"B 3", "A LE 0", "A L 4", "T LE 0"}, 2},
      {"BATS", {"B 3", "A LE 0", "A L 4", "T LE 5", "S LE 0"}, 3},
      {"BOT", {"B 3", "A LE 0", "O 7", "A L 5", "T LE 6", "S LE 0", "T LE 0"}, 4},
      {"DOG",
       {"D 9", "B 4", "A LE 0", "O 8", "A L 6", "T LE 7", "S LE 0", "T LE 0", "O L 10", "G LE 0"},
       5},
      {"BA",
       {"D 9", "B 4", "A LE 0", "O 8", "A LE 6", "T LE 7", "S LE 0", "T LE 0", "O L 10", "G LE 0"},
       6},
  };
  for (bool subtree : {true, false}) {
    OpenTestDictionary dict(MainImage());
    for (const Step& step : steps) {
      ASSERT_TRUE(InsertUserWord(dict.engine, step.word, subtree)) << step.word;
      ASSERT_EQ(dict.engine.SectionList.size(), 2u);
      const Section& user = dict.engine.SectionList.front();
      EXPECT_EQ(UsedNodes(dict.engine, user), step.nodes) << step.word << subtree;
      EXPECT_EQ(user.Header.WordCount, step.word_count) << step.word;
    }
    EXPECT_EQ(UserWords(dict.engine),
              (std::multiset<std::string>{"BA", "BAT", "BATS", "BOT", "DOG"}));
  }
}

TEST(InsertUserWord, BothRenumberingsAgreeForAscendingWords) {
  struct Case {
    unsigned seed;
    std::string_view alphabet;
    bool cheap;  // whether the cheap walk is honoured throughout
  } cases[] = {
      {1, kAlphabet, true},
      {2, kAlphabet, true},
      // The first word begins with A and extends the placeholder, so that a
      // letter later goes in front of run 2, the placeholder's child run.
      {3, "ABC", true},
      // A character outside the 32 symbols is stored as A, so words in
      // ascending bytes no longer arrive in ascending order as stored.
      {11, "ABCDE1@", false},
      {13, "ABCDE10", false},
  };
  for (const Case& c : cases) {
    unsigned seed = c.seed;
    std::vector<std::string> words = RandomWords(seed, 400, c.alphabet);
    OpenTestDictionary subtree(MainImage()), whole(MainImage());
    for (const std::string& word : words) {
      bool added = InsertUserWord(subtree.engine, word, true);
      ASSERT_EQ(InsertUserWord(whole.engine, word, false), added) << word;
      ASSERT_EQ(subtree.bytes(), whole.bytes()) << "seed " << seed << " " << word;
    }
    // More than one section filled, and the cheap walk ran where it can.
    EXPECT_GT(subtree.engine.SectionList.size(), 2u);
    if (c.cheap) {
      for (const Section& section : subtree.engine.SectionList)
        EXPECT_TRUE(section.Header.MainFlag != 0 || section.AscendingSinceCreated) << seed;
    }
  }
}

// Thousands of words in several orders, over the full alphabet and over a
// small one whose words share long beginnings, pinned byte for byte: every
// user section, every shift in front of a run and every renumbering must
// come out exactly as the format's insertion lays them out. The halves go
// in with a close and an open between them, so the second half also fills
// user sections made before the open.
TEST(InsertUserWord, ManyWordsInEveryOrderKeepTheirBytes) {
  std::vector<std::string> ascending = RandomWords(21, 2000, "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-");
  for (const std::string& word : RandomWords(22, 1500)) ascending.push_back(word);
  std::sort(ascending.begin(), ascending.end());
  ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  // Fisher-Yates by hand: std::shuffle's order is the library's own.
  std::vector<std::string> shuffled = ascending;
  std::mt19937 random(23);
  for (size_t i = shuffled.size() - 1; i > 0; --i)
    std::swap(shuffled[i], shuffled[random() % (i + 1)]);

  constexpr char kAscending[] = "3179fe7b59ddb75ebc2ea27200378294b0309b65f34cc2cdc76b2225346fd0c9";
  constexpr char kDescending[] = "1b15b52447ddc9cd93a8675b96302ff4d6c776e0deaea1b38c9ea60b428d24c2";
  constexpr char kShuffled[] = "e230b30892ac138d8fc70a22d74c5fe638e403081e54463a8cc96e441baac059";
  struct Case {
    const char* name;
    const std::vector<std::string>* words;
    bool subtree;
    bool reset_between;  // RemoveUserWords after the first half, as a Save does
    bool batch;          // the words after the reset in one batch, as a Save inserts them
    const char* sha256;
  } cases[] = {
      {"ascending, cheap walk", &ascending, true, false, false, kAscending},
      {"ascending, whole section", &ascending, false, false, false, kAscending},
      {"descending", &descending, true, false, false, kDescending},
      {"shuffled", &shuffled, true, false, false, kShuffled},
      {"shuffled, whole section", &shuffled, false, false, false, kShuffled},
      // The reset leaves the main stock alone, so the result is the first.
      {"shuffled, then reset and ascending", &shuffled, true, true, false, kAscending},
      {"shuffled, then reset and a batch", &shuffled, true, true, true, kAscending},
  };
  for (const Case& c : cases) {
    OpenTestDictionary dict(MainImage());
    const std::vector<std::string>& words = *c.words;
    size_t half = words.size() / 2;
    for (size_t i = 0; i < half; ++i) InsertUserWord(dict.engine, words[i], c.subtree);
    FlushAndClose(dict.engine);
    ASSERT_TRUE(dict.Reopen()) << c.name;
    if (c.reset_between) {
      RemoveUserWords(dict.engine);
      WordBatch batch;
      StartWordBatch(dict.engine, batch);
      for (const std::string& word : ascending) {
        if (c.batch)
          InsertInBatch(dict.engine, batch, word);
        else
          InsertUserWord(dict.engine, word, c.subtree);
      }
      EndWordBatch(dict.engine, batch);
    } else {
      for (size_t i = half; i < words.size(); ++i) InsertUserWord(dict.engine, words[i], c.subtree);
    }
    EXPECT_GT(dict.engine.SectionList.size(), 10u) << c.name;
    FlushAndClose(dict.engine);
    EXPECT_FALSE(dict.engine.IoFailed) << c.name;
    EXPECT_EQ(Sha256Text(dict.bytes()), c.sha256) << c.name;
  }
}

TEST(InsertUserWord, AnyOrderKeepsEveryWordReachable) {
  for (bool subtree : {false, true}) {  // asked for, but not honoured out of order
    for (unsigned seed : {4u, 5u, 6u}) {
      std::vector<std::string> words = RandomWords(seed, 300);
      std::shuffle(words.begin(), words.end(), std::mt19937(seed));
      OpenTestDictionary dict(MainImage());
      std::multiset<std::string> added;
      for (const std::string& word : words) {
        if (InsertUserWord(dict.engine, word, subtree)) added.insert(word);
        ASSERT_NO_FATAL_FAILURE(ExpectSoundEnd(dict.engine)) << word;
      }
      for (const std::string& word : words)
        ASSERT_TRUE(LookupWord(dict.engine, word)) << word << " seed " << seed;
      EXPECT_EQ(UserWords(dict.engine), added) << "seed " << seed;
      EXPECT_FALSE(dict.engine.FileDamaged);
    }
  }
}

TEST(InsertUserWord, AscendingWordsKeepTheLastNodeSound) {
  OpenTestDictionary dict(MainImage());
  for (const std::string& word : RandomWords(7, 300)) {
    InsertUserWord(dict.engine, word, true);
    ASSERT_NO_FATAL_FAILURE(ExpectSoundEnd(dict.engine)) << word;
  }
}

TEST(InsertUserWord, WordsThatCountAsPresentAreNotAdded) {
  for (const char* word : {"", "Q", "7", "CAT", "cat", "DOGS", "CAT'S", "cat's'S"}) {
    OpenTestDictionary dict(MainImage());
    std::vector<uint8_t> before = dict.bytes();
    EXPECT_FALSE(InsertUserWord(dict.engine, word, true)) << word;
    EXPECT_FALSE(dict.engine.DictionaryModified) << word;
    EXPECT_EQ(dict.engine.SectionList.size(), 1u) << word;
    FlushAndClose(dict.engine);
    EXPECT_EQ(dict.bytes(), before) << word;
  }
  OpenTestDictionary dict(MainImage());
  EXPECT_TRUE(InsertUserWord(dict.engine, "DOG'S", true));  // only DOGS is stored
  EXPECT_TRUE(InsertUserWord(dict.engine, "bat", true));
  EXPECT_FALSE(InsertUserWord(dict.engine, "BAT", true));
  EXPECT_FALSE(InsertUserWord(dict.engine, "BAT'S", true));
  EXPECT_EQ(UserWords(dict.engine), (std::multiset<std::string>{"BAT", "DOG'S"}));
}

TEST(InsertUserWord, ACharacterOutsideTheSymbolsIsStoredAsA) {
  OpenTestDictionary dict(MainImage());
  ASSERT_TRUE(InsertUserWord(dict.engine, "AAC", true));
  ASSERT_TRUE(InsertUserWord(dict.engine, "A1B", true));
  EXPECT_FALSE(InsertUserWord(dict.engine, "A@B", true));  // looked up as AAB
  // A1B went down the A that AAC begins with, so both are found and the
  // run under it holds one A.
  for (const char* word : {"AAC", "AAB", "A1B"}) EXPECT_TRUE(LookupWord(dict.engine, word)) << word;
  EXPECT_EQ(UserWords(dict.engine), (std::multiset<std::string>{"AAB", "AAC"}));
  EXPECT_EQ(dict.engine.SectionList.front().Header.UsedCount, 4);  // A A C, then B
}

TEST(InsertUserWord, FirstWordWithAExtendsThePlaceholder) {
  OpenTestDictionary dict(MainImage());
  ASSERT_TRUE(InsertUserWord(dict.engine, "AXE", true));
  EXPECT_EQ(UsedNodes(dict.engine, dict.engine.SectionList.front()),
            (std::vector<std::string>{"A LE 2", "X L 3", "E LE 0"}));
}

TEST(InsertUserWord, FirstWordGoesInFrontOfThePlaceholder) {
  OpenTestDictionary dict(MainImage());
  ASSERT_TRUE(InsertUserWord(dict.engine, "OX", true));
  EXPECT_EQ(UsedNodes(dict.engine, dict.engine.SectionList.front()),
            (std::vector<std::string>{"O 3", "A LE 0", "X LE 0"}));
}

TEST(InsertUserWord, LongWordsAreCutTo30AndUpperCased) {
  OpenTestDictionary dict(MainImage());
  std::string word = "zyxwvutsrqponmlkjihgfedcbazyxwvuts";  // 34
  std::string stored = "ZYXWVUTSRQPONMLKJIHGFEDCBAZYXW";
  ASSERT_TRUE(InsertUserWord(dict.engine, word, true));
  EXPECT_EQ(UserWords(dict.engine), std::multiset<std::string>{stored});
  EXPECT_EQ(dict.engine.SectionList.front().Header.UsedCount, 1 + 30);
  EXPECT_FALSE(InsertUserWord(dict.engine, stored + "QQQQQ", true));
}

// Which section receives a word of 3 letters, by the room each one has.
TEST(InsertUserWord, RoomTestAndChoiceOfSection) {
  struct Layout {
    bool main;
    int32_t capacity;  // a main section is CAT and DOGS; a user section the
                       // placeholder alone
    int32_t used = 1;  // of a user section
  };
  struct Case {
    const char* what;
    std::vector<Layout> sections;  // in file order
    int receiver;  // in file order; -1: a new section; -2: none, the file is damaged
  } cases[] = {
      {"room equal to the length is passed over", {{true, 7}, {false, 1 + 3}}, -1},
      {"one slot more is taken", {{true, 7}, {false, 1 + 4}}, 1},
      {"the section nearer the head", {{true, 7}, {false, 50}, {false, 50}}, 2},
      {"never a main section", {{false, 50}, {true, 500}}, 0},
      {"a full section is skipped", {{true, 7}, {false, 50}, {false, 4}}, 1},
      {"a UsedCount below 1 is damage", {{true, 7}, {false, 50}, {false, 50, 0}}, -2},
      {"a negative one too", {{true, 7}, {false, 50, -3}}, -2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image;
    for (const Layout& s : c.sections) {
      if (s.main)
        AppendSection(image, TestHeader(true, 7, s.capacity), MainNodes());
      else
        AppendSection(image, TestHeader(false, s.used, s.capacity), {MakeNode('A', L | E, 0)});
    }
    OpenTestDictionary dict(image);
    if (c.receiver == -2) {
      EXPECT_FALSE(InsertUserWord(dict.engine, "XYZ", true)) << c.what;
      EXPECT_TRUE(dict.engine.FileDamaged) << c.what;
      EXPECT_EQ(dict.bytes(), image) << c.what;
      continue;
    }
    ASSERT_TRUE(InsertUserWord(dict.engine, "XYZ", true)) << c.what;
    std::vector<const Section*> in_file_order;
    for (const Section& s : dict.engine.SectionList)
      in_file_order.insert(in_file_order.begin(), &s);
    size_t expected = c.receiver < 0 ? c.sections.size() : static_cast<size_t>(c.receiver);
    ASSERT_EQ(in_file_order.size(), c.sections.size() + (c.receiver < 0 ? 1 : 0)) << c.what;
    for (size_t i = 0; i < in_file_order.size(); ++i) {
      const SectionHeader& h = in_file_order[i]->Header;
      bool received = h.UsedCount == 1 + 3;
      EXPECT_EQ(received, i == expected) << c.what << ", section " << i;
    }
    EXPECT_TRUE(LookupWord(dict.engine, "XYZ"));
  }
}

TEST(InsertUserWord, NothingWithoutAnOpenDictionary) {
  Engine engine;
  InitEngine(engine);
  EXPECT_FALSE(InsertUserWord(engine, "WORD", true));
  EXPECT_FALSE(engine.DictionaryModified);
  EXPECT_FALSE(engine.IoFailed);
}

TEST(InsertUserWord, ReadOnlyDictionaryIsNotWritten) {
  OpenTestDictionary dict(MainImage());
  ASSERT_TRUE(OpenDictionary(dict.engine, "D", OpenMode::ReadOnly));
  EXPECT_FALSE(InsertUserWord(dict.engine, "CAT", true));
  EXPECT_FALSE(dict.engine.IoFailed);  // present: nothing to write
  EXPECT_FALSE(InsertUserWord(dict.engine, "WORD", true));
  EXPECT_TRUE(dict.engine.IoFailed);
  EXPECT_FALSE(dict.engine.DictionaryModified);
  EXPECT_EQ(dict.bytes(), MainImage());
}

TEST(InsertUserWord, ADamagedFileIsReadButNeverWritten) {
  // A Capacity that the file cannot hold and child indices cannot reach
  // would put a new user section hundreds of megabytes on.
  std::vector<uint8_t> image = MainImage();
  SectionHeader header = TestHeader(true, 7, 0x05000007);
  HeaderBytes bytes = EncodeHeader(header);
  std::copy(bytes.begin(), bytes.end(), image.begin());
  OpenTestDictionary dict(image);
  ASSERT_TRUE(dict.engine.FileDamaged);
  EXPECT_TRUE(LookupWord(dict.engine, "DOGS"));
  EXPECT_FALSE(InsertUserWord(dict.engine, "BAT", true));
  RemoveUserWords(dict.engine);
  FlushAndClose(dict.engine);
  EXPECT_FALSE(dict.engine.DictionaryModified);
  EXPECT_EQ(dict.bytes(), image);
}

TEST(InsertUserWord, AWordCountAtItsLimitWrapsRound) {
  std::vector<uint8_t> image = MainImage();
  SectionHeader header = TestHeader(false, 1, 500);
  header.WordCount = INT32_MAX;
  AppendSection(image, header, {MakeNode('A', E | L, 0)});
  OpenTestDictionary dict(image);
  EXPECT_TRUE(InsertUserWord(dict.engine, "BAT", true));
  EXPECT_EQ(dict.engine.SectionList.front().Header.WordCount, INT32_MIN);
}

}  // namespace
}  // namespace lexidor
