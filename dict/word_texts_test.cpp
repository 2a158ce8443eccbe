#include "dict/word_texts.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lexidor
