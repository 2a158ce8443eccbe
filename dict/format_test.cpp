#include "dict/format.h"

#include <gtest/gtest.h>

#include <string>

namespace lexidor {
namespace {

// Words that part before, at and after each multiple of 8 characters, where
// the comparison goes from whole numbers to single bytes, and words that
// end inside a number.
TEST(SharedLength, CountsTheCharactersTwoWordsBeginWith) {
  const std::string long_word = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-AB";
  for (size_t part = 0; part <= long_word.size(); ++part) {
    std::string other = long_word;
    if (part < other.size()) other[part] = '.';
    EXPECT_EQ(SharedLength(long_word, other), part) << part;
    EXPECT_EQ(SharedLength(long_word, long_word.substr(0, part)), part) << part;
    EXPECT_EQ(SharedLength(long_word.substr(0, part), long_word), part) << part;
  }
  EXPECT_EQ(SharedLength("", ""), 0u);
  // A byte above 0x7f differs from its neighbours in its high bit alone.
  EXPECT_EQ(SharedLength("ABCDEFG\x8e", "ABCDEFG\x0e"), 7u);
}

}  // namespace
}  // namespace lexidor
