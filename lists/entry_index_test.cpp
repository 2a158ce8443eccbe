#include "lists/entry_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lists/word_list.h"

namespace lexidor {
namespace {

// The index beside a plain vector of the same pointers, which it must
// match read forwards, backwards and by lower_bound.
struct IndexAndModel {
  EntryIndex index;
  std::vector<WordEntry*> model;
  std::vector<std::unique_ptr<WordEntry>> entries;

  WordEntry* Make(const std::string& text) {
    entries.push_back(std::make_unique<WordEntry>());
    entries.back()->Text = text;
    return entries.back().get();
  }
  size_t ModelLowerBound(std::string_view text) const {
    return std::partition_point(
               model.begin(), model.end(),
               [&](const WordEntry* e) { return std::string_view(e->Text) < text; }) -
           model.begin();
  }
  // Inserts a word in front of its equals, as the lists do.
  void Insert(const std::string& text) {
    WordEntry* e = Make(text);
    EntryIndex::iterator placed = index.insert(index.lower_bound(text), e);
    ASSERT_EQ(*placed, e);
    size_t i = ModelLowerBound(text);
    model.insert(model.begin() + i, e);
    // The place returned is the very iterator a walk reaches, and the entry
    // after it is the next.
    ASSERT_TRUE(placed == std::next(index.begin(), static_cast<std::ptrdiff_t>(i)));
    if (i + 1 == model.size()) {
      ASSERT_TRUE(std::next(placed) == index.end());
    } else {
      ASSERT_EQ(*std::next(placed), model[i + 1]);
    }
  }
  void EraseAt(size_t i) {
    EntryIndex::iterator it = index.begin();
    std::advance(it, i);
    EntryIndex::iterator next = index.erase(it);
    model.erase(model.begin() + i);
    if (i == model.size()) {
      ASSERT_TRUE(next == index.end());
    } else {
      ASSERT_EQ(*next, model[i]);
    }
  }
  void Check(const std::string& context) {
    ASSERT_EQ(index.size(), model.size()) << context;
    ASSERT_EQ(index.empty(), model.empty()) << context;
    std::vector<WordEntry*> forwards(index.begin(), index.end());
    ASSERT_EQ(forwards, model) << context;
    std::vector<WordEntry*> backwards;
    for (auto it = index.end(); it != index.begin();) backwards.push_back(*--it);
    std::reverse(backwards.begin(), backwards.end());
    ASSERT_EQ(backwards, model) << context;
  }
};

std::string RandomWord(std::mt19937& rng) {
  // Few letters and short words, so that equal texts and shared
  // beginnings are common.
  std::string word(1 + rng() % 3, 'A');
  for (char& c : word) c = static_cast<char>('A' + rng() % 4);
  return word;
}

TEST(EntryIndex, MatchesASortedVectorThroughSplitsAndEmptiedBlocks) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    IndexAndModel t;
    // Grow far past one block, shrink to nothing, grow again.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 700; ++i) ASSERT_NO_FATAL_FAILURE(t.Insert(RandomWord(rng)));
      ASSERT_NO_FATAL_FAILURE(t.Check("grown, seed " + std::to_string(seed)));
      while (!t.model.empty()) {
        // Mostly at random, sometimes a run from the front, as a delete of
        // marked entries walks it.
        size_t i = rng() % 3 == 0 ? 0 : rng() % t.model.size();
        ASSERT_NO_FATAL_FAILURE(t.EraseAt(i));
        if (t.model.size() % 97 == 0) {
          ASSERT_NO_FATAL_FAILURE(t.Check("shrinking"));
        }
      }
      ASSERT_NO_FATAL_FAILURE(t.Check("emptied"));
    }
  }
}

TEST(EntryIndex, LowerBoundFindsTheFirstOfEqualTextsAcrossBlocks) {
  IndexAndModel t;
  // 200 equal texts span several blocks, between a lesser and a greater one.
  ASSERT_NO_FATAL_FAILURE(t.Insert("A"));
  for (int i = 0; i < 200; ++i) ASSERT_NO_FATAL_FAILURE(t.Insert("B"));
  ASSERT_NO_FATAL_FAILURE(t.Insert("C"));
  ASSERT_NO_FATAL_FAILURE(t.Check("equal texts"));
  for (std::string text : {"", "A", "AA", "B", "BA", "C", "D"}) {
    EntryIndex::iterator at = t.index.lower_bound(text);
    size_t i = t.ModelLowerBound(text);
    if (i == t.model.size()) {
      EXPECT_TRUE(at == t.index.end()) << text;
    } else {
      EXPECT_EQ(*at, t.model[i]) << text;
      EXPECT_EQ(std::distance(t.index.begin(), at), static_cast<std::ptrdiff_t>(i)) << text;
    }
  }
}

TEST(EntryIndex, InsertsAtTheEndAndTheFrontInRunsAsTheLoadDoes) {
  // Ascending words each put at the end, then descending ones each put in
  // front of the one placed before: the two orders a dictionary gives.
  IndexAndModel t;
  for (int i = 0; i < 300; ++i) {
    std::string text = "M" + std::to_string(1000 + i);
    WordEntry* e = t.Make(text);
    EXPECT_EQ(*t.index.insert(t.index.end(), e), e);
    t.model.push_back(e);
  }
  EntryIndex::iterator last = t.index.begin();
  for (int i = 299; i >= 0; --i) {
    std::string text = "A" + std::to_string(1000 + i);
    WordEntry* e = t.Make(text);
    last = t.index.insert(last, e);
    EXPECT_EQ(*last, e);
    t.model.insert(t.model.begin(), e);
  }
  ASSERT_NO_FATAL_FAILURE(t.Check("runs"));
  EntryIndex moved = std::move(t.index);
  EXPECT_TRUE(t.index.empty());
  EXPECT_EQ(moved.size(), 600u);
}

}  // namespace
}  // namespace lexidor
