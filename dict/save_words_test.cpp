#include "dict/save_words.h"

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
      // Bytes above 127 sort after every letter, as unsigned bytes do.
      {{"\x8e", "Z", "ZZ", "Z"}, {"Z", "ZZ", "\x8e"}},
      // A word that begins another comes first; equal beginnings of 20
      // letters do not make two words one.
      {{"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTV"},
       {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTV"}},
  };
  for (const Case& c : cases) {
    SaveWords words;
    for (const std::string& text : c.added) AddSaveWord(words, text);
    EXPECT_EQ(InWordListOrder(words), c.order) << testing::PrintToString(c.added);
  }
}

}  // namespace
}  // namespace lexidor
