// Terminal keys as the PC keyboard reports them: a character code, or 0
// followed by the key's scan code for the extended keys.
#pragma once

#include <cstdint>

namespace lexidor {

// The codes one key press gives: none (a key the PC keyboard has no code
// for), one character code, or 0 and a scan code.
struct KeyCodes {
  int Count = 0;
  uint8_t Codes[2] = {0, 0};
  bool operator==(const KeyCodes&) const = default;
};

// A character typed: as it is for ASCII, Enter as 13, either Backspace
// (127 or 8) as 8, other characters by their code page 437 code.
KeyCodes TranslateCharacter(char32_t ch);

}  // namespace lexidor
