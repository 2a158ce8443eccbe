// The modal dialogue: a red box centred on screen column 40 with its top on
// row 9, that asks a question and puts the screen back exactly as it was.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace lexidor {

// The longest answer a box gives back.
constexpr int kMaxAnswerLength = 20;

// Shows `prompt` and reads the answer: for max_length 1 one key, giving "Y"
// or "N" (Escape gives "N"); otherwise a line of up to max_length characters
// (at most kMaxAnswerLength), possibly empty. The hardware cursor shows
// while the box is open. Afterwards the screen, the cursor position and the
// whole-screen window are as before, the background is NormalBackground and
// the cursor is hidden.
void PromptBox(Console& console, std::string_view prompt, std::string& answer,
               int max_length);

// Waits for y, Y, n, N or Escape; every other code is swallowed. Nothing is
// echoed.
void ReadKeyAnswer(Console& console, std::string& answer);

// A line editor at the cursor: codes 32 to 127 are appended as typed while
// fewer than max_length are held, Backspace takes the last one back, Enter
// ends; everything else is ignored. The two codes of an extended key are
// handled as any other two codes.
void ReadLineAnswer(Console& console, std::string& answer, int max_length);

// Shows `message` in a box of the same kind, wrapped at blanks to fit the
// screen, until any key is pressed; then puts the screen back. For failures
// that the user must hear of.
void ShowMessageBox(Console& console, std::string_view message);

}  // namespace lexidor
