#include "tools/shown_text.h"

#include <gtest/gtest.h>

namespace lexidor {
namespace {

TEST(ShownText, ControlsAreEscapedAndTheRestKept) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"TAVIN.DIC", "TAVIN.DIC"},
      {"a\x1b[2Jb", "a\\x1B[2Jb"},                 // clears the screen
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},  // retitles the window
      {std::string("a\0b\n\t\x7f", 6), "a\\x00b\\x0A\\x09\\x7F"},
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J"},  // C1 CSI in UTF-8
      {"\x9b"
       "2J",
       "\\x9B2J"},  // C1 CSI as one byte
      {"caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x93\x96", "caf\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x93\x96"},
      {"\xe9t\xe9", "\xe9t\xe9"},  // Latin-1 letters
      {"\xc2", "\xc2"},            // a cut UTF-8 character
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace lexidor
