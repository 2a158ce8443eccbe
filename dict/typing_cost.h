// How likely a word was typed for another: the cost of the edits that turn
// the typed word into the intended one, where the slips people make most
// (a key beside the right one, a letter doubled or not doubled, two
// neighbours swapped) cost less than other edits. Suggestions are ordered by
// it; the file holds no word frequencies, so nothing else ranks them.
//
// Words are in the engine's form (upper case); costs are whole numbers so
// that equal costs compare equal.
#pragma once

#include <string_view>

namespace lexidor {

constexpr int kLikelySlip = 10;    // neighbour key, doubled or undoubled, swap
constexpr int kNearSlip = 14;      // a vowel for a vowel; an extra letter beside its
                                   // key; an apostrophe or a hyphen left out
constexpr int kOtherEdit = 16;     // any other letter inserted, dropped or replaced
constexpr int kMissingSpace = 17;  // two words run together
constexpr int kMissingHyphen = 18;
constexpr int kFirstLetter = 2;  // added to an edit of the first letter, the one
                                 // most seldom mistyped

// Whether the keys of two letters touch on a QWERTY keyboard (A to Z,
// either case); false for anything else and for a letter with itself.
bool KeyboardNeighbours(char a, char b);

// The cheapest sequence of single edits (a letter inserted, dropped or
// replaced, two neighbours swapped) from `typed` to `intended`, each edit
// costed as above. 0 for equal words.
int TypingCost(std::string_view typed, std::string_view intended);

}  // namespace lexidor
