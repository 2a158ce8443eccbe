#include "dict/word_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lexidor {
namespace {

using Views = std::vector<std::string_view>;

TEST(InWordListOrder, AscendingBytesEachTextOnce) {
  struct Case {
    std::vector<std::string> added;
    Views order;
  } cases[] = {
      {{}, {}},
      {{"B", "A-", "AB", "A'", "A", "B", "AB"}, {"A", "A'", "A-", "AB", "B"}},
      // Sorted already, equal texts side by side.
      {{"A", "A", "AB", "B", "B"}, {"A", "AB", "B"}},
      // Sorted up to a point only: what came before is sorted with the rest.
      {{"A", "A", "C", "D", "B", "A"}, {"A", "B", "C", "D"}},
      // Bytes above 127 sort after every letter, as unsigned bytes do.
      {{"\x8e", "Z", "ZZ", "Z"}, {"Z", "ZZ", "\x8e"}},
      // A word that begins another comes first; equal beginnings of 20
      // letters do not make two words one.
      {{"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTV"},
       {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTV"}},
      // A NUL byte sorts after the end of a text and before every letter.
      {{std::string("A\0B", 3), "A", std::string("A\0", 2), "AA"},
       {"A", std::string_view("A\0", 2), std::string_view("A\0B", 3), "AA"}},
  };
  for (const Case& c : cases) {
    WordTexts words;
    for (const std::string& text : c.added) AddText(words, text);
    EXPECT_EQ(InWordListOrder(words), c.order) << testing::PrintToString(c.added);
  }
}

// Enough texts to be sorted by several threads, drawn so that many share
// their first eight bytes and every first byte comes up, empty texts and
// NULs among them; the views must stay valid once the texts they were made
// from are gone.
TEST(InWordListOrder, ManyTextsInAnyOrder) {
  std::mt19937 random(1412);
  std::vector<std::string> drawn;
  for (int i = 0; i < 70000; ++i) {
    std::string text(random() % 13, 'Q');
    for (size_t k = 0; k < text.size(); ++k)
      text[k] = k < 6 && random() % 4 != 0 ? "ANTIDI"[k] : static_cast<char>(random() % 256);
    drawn.push_back(text);
  }
  std::vector<std::string> reference = drawn;
  std::sort(reference.begin(), reference.end(), [](const std::string& a, const std::string& b) {
    return std::string_view(a) < std::string_view(b);
  });
  reference.erase(std::unique(reference.begin(), reference.end()), reference.end());
  Views sorted;
  WordTexts words;
  {
    WordTexts added;
    for (const std::string& text : drawn) AddText(added, text);
    sorted = InWordListOrder(added);
    words = std::move(added);
  }
  ASSERT_EQ(sorted.size(), reference.size());
  for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], reference[i]) << i;
}

}  // namespace
}  // namespace lexidor
