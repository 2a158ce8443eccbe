#include "words/word_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/words/word_classes.h"
#include "words/alphabet.h"

namespace lexidor {
namespace {

// Every class of word, by both rules, with the reason of a refusal.
TEST(WordRule, EachClassIsStoredWholeOrRefused) {
  for (const WordClass& w : WordClasses()) {
    CheckedWord checked = CheckWord(w.Text);
    EXPECT_EQ(checked.Word, w.Stored) << w.Text;
    EXPECT_EQ(checked.Fault == WordFault::None, !w.Stored.empty()) << w.Text;
    EXPECT_EQ(WhyNotAWord(w.Text, checked), w.Why) << w.Text;
    EXPECT_EQ(ListWord(w.Text).Word, w.Listed) << w.Text;
  }
}

// Letters go eight or four at a time while they last, the last block
// overlapping those before: a byte that is no letter, at any place of a
// word of any length, is found, and a symbol is stored with the rest.
TEST(CheckWord, EveryByteAnywhereInARunOfLetters) {
  const std::string letters = "abcdefghijKLMNOPQRSTuvwxyzABCD";
  for (size_t length = 1; length <= letters.size(); ++length) {
    for (int b = 1; b < 256; ++b) {
      for (size_t at = 0; at < length; ++at) {
        std::string word = letters.substr(0, length);
        word[at] = static_cast<char>(b);
        CheckedWord checked = CheckWord(word);
        if (IsSymbolInEitherCase(static_cast<char>(b))) {
          std::string upper;
          for (char c : word) upper += AsciiUpper(c);
          EXPECT_EQ(checked.Word, upper) << b << " at " << at;
        } else {
          EXPECT_EQ(checked.Word, "") << b << " at " << at;
          EXPECT_EQ(checked.At, at) << b;
          // A lone byte beyond ASCII is a letter of another character set.
          bool letter = b >= 0x80 || (b >= '0' && b <= '9');
          EXPECT_EQ(checked.Fault, letter ? WordFault::ForeignLetter : WordFault::OtherCharacter)
              << b;
        }
      }
    }
  }
}

TEST(CheckWord, LengthCountsCharactersAsStored) {
  std::string thirty_apostrophes;
  for (int i = 0; i < 30; ++i) thirty_apostrophes += "\xE2\x80\x99";
  EXPECT_EQ(CheckWord(thirty_apostrophes).Word, std::string(30, '\''));
  EXPECT_EQ(CheckWord(thirty_apostrophes + "a").Fault, WordFault::TooLong);
  EXPECT_EQ(CheckWord("").Fault, WordFault::Empty);
  EXPECT_EQ(WhyNotAWord(""), "an empty word is no word");
  // A lone byte of another character set, or a cut sequence, is a letter
  // that cannot be told: refused, never dropped.
  EXPECT_EQ(CheckWord("na\xEFve").Fault, WordFault::ForeignLetter);
  EXPECT_EQ(CheckWord("O\xE2\x80").Fault, WordFault::ForeignLetter);
  EXPECT_EQ(CheckWord("a\xE2\x80\x94"
                      "b")
                .Fault,
            WordFault::OtherCharacter);  // an em dash
}

TEST(StoreCheckedWord, StoresTheWordOrTellsTheFault) {
  char out[8] = "-------";
  size_t length = 0, at = 0;
  EXPECT_EQ(StoreCheckedWord("it\xE2\x80\x99s", out, &length, &at), WordFault::None);
  EXPECT_EQ(std::string_view(out, length), "IT'S");
  EXPECT_EQ(StoreCheckedWord("caf\xC3\xA9", out, &length, &at), WordFault::ForeignLetter);
  EXPECT_EQ(at, 3u);
}

TEST(LeftOutLines, CountsByReasonAndNamesWhenAsked) {
  LeftOutLines left_out;
  left_out.Name = true;
  for (const char* line :
       {"caf\xC3\xA9", "4x", "a b", "", "fine", "abcdefghijklmnopqrstuvwxyzabcde"})
    CountLeftOut(left_out, line, CheckWord(line));
  EXPECT_EQ(LeftOutCount(left_out), 4u);
  EXPECT_EQ(LeftOutReasons(left_out),
            "2 with a letter or digit outside the alphabet, 1 with a blank, punctuation or "
            "control character, 1 longer than 30 letters");
  ASSERT_EQ(left_out.Named.size(), 4u);
  EXPECT_EQ(left_out.Named[1], "4x: 4 is not a letter of the dictionary");
}

}  // namespace
}  // namespace lexidor
