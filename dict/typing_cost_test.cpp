#include "dict/typing_cost.h"

#include <gtest/gtest.h>

namespace lexidor {
namespace {

TEST(KeyboardNeighbours, TouchingKeysOnlyEitherCase) {
  struct Case {
    char a, b;
    bool touch;
  } cases[] = {
      {'Q', 'W', true},  {'Q', 'A', true},  {'A', 'W', true},  {'A', 'Z', true},
      {'S', 'Z', true},  {'Z', 'X', true},  {'G', 'T', true},  {'G', 'Y', true},
      {'G', 'B', true},  {'G', 'V', true},  {'m', 'k', true},  {'P', 'L', true},
      {'Q', 'E', false}, {'Q', 'Z', false}, {'A', 'E', false}, {'G', 'U', false},
      {'G', 'N', false}, {'P', 'M', false}, {'A', 'A', false}, {'A', '\'', false},
      {'-', '=', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyboardNeighbours(c.a, c.b), c.touch) << c.a << ' ' << c.b;
    EXPECT_EQ(KeyboardNeighbours(c.b, c.a), c.touch) << c.b << ' ' << c.a;
  }
}

TEST(TypingCost, LikelySlipsCostLessThanOtherEdits) {
  struct Case {
    const char* typed;
    const char* intended;
    int cost;
  } cases[] = {
      {"TEST", "TEST", 0},
      {"TEDT", "TEST", kLikelySlip},   // D beside S
      {"TEKT", "TEST", kOtherEdit},    // K is not beside S
      {"TOST", "TEST", kNearSlip},     // a vowel for a vowel
      {"TSET", "TEST", kLikelySlip},   // swapped
      {"HELO", "HELLO", kLikelySlip},  // a letter not doubled
      {"HELLLO", "HELLO", kLikelySlip},
      {"TEAST", "TEST", kNearSlip},  // A beside S, the key hit with it
      {"TEPST", "TEST", kOtherEdit},
      {"TET", "TEST", kOtherEdit},  // dropped
      {"DONT", "DON'T", kNearSlip},
      {"WELLKNOWN", "WELL-KNOWN", kNearSlip},
      {"REST", "TEST", kLikelySlip + kFirstLetter},
      {"ETST", "TEST", kLikelySlip + kFirstLetter},
      {"RTEST", "TEST", kNearSlip + kFirstLetter},
      {"EST", "TEST", kOtherEdit + kFirstLetter},
      {"TSETT", "TEST", kLikelySlip + kLikelySlip},
      {"", "AB", 2 * kOtherEdit + kFirstLetter},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypingCost(c.typed, c.intended), c.cost) << c.typed << " for " << c.intended;
}

}  // namespace
}  // namespace lexidor
