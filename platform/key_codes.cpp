#include "platform/key_codes.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/cp437.h"

namespace lexidor {

namespace {

constexpr KeyCodes Character(uint8_t code) { return {1, {code, 0}}; }
constexpr KeyCodes Extended(uint8_t scan_code) { return {2, {0, scan_code}}; }

// Scan codes of the letter keys A to Z.
constexpr uint8_t kLetterScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct CursesKey {
  int key;
  KeyCodes codes;
};

}  // namespace

KeyCodes TranslateCharacter(char32_t ch) {
  switch (ch) {
    case '\r': return Character(13);
    case 127: case 8: return Character(8);
    default: break;
  }
  if (ch < 128) return Character(static_cast<uint8_t>(ch));
  uint8_t code;
  if (UnicodeToCp437(ch, &code)) return Character(code);
  return {};
}

KeyCodes TranslateAltCharacter(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return Extended(kLetterScanCodes[ch - 'a']);
  if (ch >= 'A' && ch <= 'Z') return Extended(kLetterScanCodes[ch - 'A']);
  return {};
}

KeyCodes TranslateCursesKey(int key) {
  // F1 to F10 are 59 to 68; terminals send Shift+F1 to Shift+F10 as F13
  // to F22.
  if (key >= KEY_F(1) && key <= KEY_F(10)) {
    return Extended(static_cast<uint8_t>(59 + key - KEY_F(1)));
  }
  if (key >= KEY_F(13) && key <= KEY_F(22)) {
    return Extended(static_cast<uint8_t>(84 + key - KEY_F(13)));
  }
  static constexpr CursesKey kKeys[] = {
      {KEY_UP, Extended(72)},     {KEY_DOWN, Extended(80)},
      {KEY_LEFT, Extended(75)},   {KEY_RIGHT, Extended(77)},
      {KEY_PPAGE, Extended(73)},  {KEY_NPAGE, Extended(81)},
      {KEY_HOME, Extended(71)},   {KEY_END, Extended(79)},
      {KEY_IC, Extended(82)},     {KEY_DC, Extended(83)},
      {KEY_F(11), Extended(133)}, {KEY_F(12), Extended(134)},
      {KEY_BTAB, Extended(15)},
      // The keypad's own keys, where the terminal tells them apart.
      {KEY_A1, Extended(71)},     {KEY_A3, Extended(73)},
      {KEY_B2, Extended(76)},     {KEY_C1, Extended(79)},
      {KEY_C3, Extended(81)},
      {KEY_ENTER, Character(13)}, {KEY_BACKSPACE, Character(8)},
  };
  for (const CursesKey& k : kKeys) {
    if (k.key == key) return k.codes;
  }
  return {};
}

}  // namespace lexidor
