#include "dict/alphabet.h"

#include <gtest/gtest.h>

namespace lexidor {
namespace {

// Every table answers for the same symbol with the same code: a word the
// Word List keeps is one the engine can store, and reads back letter for
// letter.
TEST(Alphabet, EveryTableAgreesOnEverySymbol) {
  ASSERT_EQ(kSymbols.size(), 32u);
  for (int code = 0; code < 32; ++code) {
    char c = kSymbols[code];
    EXPECT_EQ(SymbolCode(c), code) << c;
    EXPECT_EQ(kLetterToCode[static_cast<uint8_t>(c)], code) << c;
    for (int flags = 0; flags < 8; ++flags) EXPECT_EQ(CodeToLetter[flags * 32 + code], c);
    bool user_char = WordChars.find(c) != std::string_view::npos;
    EXPECT_EQ(user_char, code < 28) << c;
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_EQ(kLetterToCode[static_cast<uint8_t>(c)], c - 'a') << c;
    EXPECT_EQ(SymbolCode(c), -1) << c;  // stored upper case only
    EXPECT_TRUE(IsSymbolInEitherCase(c)) << c;
  }
  for (char c : kSymbols) EXPECT_TRUE(IsSymbolInEitherCase(c)) << c;
  EXPECT_EQ(std::string(kWordMarks) + std::string(kOtherSymbols), "'-./_*");
  for (char c : {' ', '0', '{', '\0', '\xff'}) {
    EXPECT_EQ(SymbolCode(c), -1) << int{c};
    EXPECT_FALSE(IsSymbolInEitherCase(c)) << int{c};
    EXPECT_EQ(kLetterToCode[static_cast<uint8_t>(c)], 0) << int{c};
  }
}

}  // namespace
}  // namespace lexidor
