#include "platform/key_codes.h"

#include <gtest/gtest.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <vector>

namespace lexidor {
namespace {

std::vector<int> Codes(KeyCodes k) { return {k.Codes, k.Codes + k.Count}; }

TEST(KeyCodes, CursesKeys) {
  struct Case {
    int key;
    std::vector<int> codes;
  } cases[] = {
      {KEY_UP, {0, 72}},        {KEY_DOWN, {0, 80}},       {KEY_LEFT, {0, 75}},
      {KEY_RIGHT, {0, 77}},     {KEY_PPAGE, {0, 73}},      {KEY_NPAGE, {0, 81}},
      {KEY_HOME, {0, 71}},      {KEY_END, {0, 79}},        {KEY_IC, {0, 82}},
      {KEY_DC, {0, 83}},        {KEY_F(1), {0, 59}},       {KEY_F(6), {0, 64}},
      {KEY_F(10), {0, 68}},     {KEY_F(11), {0, 133}},     {KEY_F(12), {0, 134}},
      {KEY_F(13), {0, 84}},     {KEY_F(18), {0, 89}},      {KEY_F(22), {0, 93}},
      {KEY_BTAB, {0, 15}},      {KEY_A1, {0, 71}},         {KEY_C3, {0, 81}},
      {KEY_ENTER, {13}},        {KEY_BACKSPACE, {8}},
      // Keys the PC keyboard has no code for.
      {KEY_F(23), {}},          {KEY_F(0), {}},            {KEY_MOUSE, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(TranslateCursesKey(c.key)), c.codes) << keyname(c.key);
  }
}

TEST(KeyCodes, Characters) {
  struct Case {
    char32_t ch;
    std::vector<int> codes;
  } cases[] = {
      {U'a', {97}}, {U'Q', {81}}, {U' ', {32}}, {U'\r', {13}}, {127, {8}},
      {8, {8}},     {27, {27}},   {16, {16}},   {19, {19}},    {17, {17}},
      {23, {23}},   {U'\n', {10}}, {U'é', {130}}, {U'╔', {201}}, {U'中', {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(TranslateCharacter(c.ch)), c.codes) << static_cast<int>(c.ch);
  }
}

TEST(KeyCodes, AltLetters) {
  struct Case {
    char32_t ch;
    std::vector<int> codes;
  } cases[] = {
      {U'a', {0, 30}}, {U'A', {0, 30}}, {U'x', {0, 45}}, {U'q', {0, 16}},
      {U'm', {0, 50}}, {U'z', {0, 44}}, {U'S', {0, 31}}, {U'1', {}},
      {U'[', {}},      {U'O', {0, 24}}, {27, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(TranslateAltCharacter(c.ch)), c.codes) << static_cast<int>(c.ch);
  }
}

}  // namespace
}  // namespace lexidor
