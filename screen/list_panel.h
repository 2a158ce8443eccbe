// The two list panels inside the main screen's frame: the Current entry
// always on the middle row under the highlight bar, up to eleven entries
// before it above and eleven after it below.
#pragma once

#include <array>
#include <cstdint>

#include "lists/word_list.h"
#include "screen/console.h"

namespace lexidor {

// The character before a word, by its Marked flag: a blank, or the marker
// arrow.
constexpr std::array<uint8_t, 2> MarkerChars = {' ', 16};

constexpr int kWordListPanelLeft = 3;
constexpr int kHoldingListPanelLeft = 56;

// Redraws the whole panel whose left column is `left` (23 columns, screen
// rows 2 to 24). Leaves the whole screen as the window, the cursor at (1, 1)
// and the background NormalBackground.
void DrawListPanel(Console& console, const WordList& list, int left);

void DrawWordListPanel(Console& console, const WordList& list);
void DrawHoldingListPanel(Console& console, const WordList& list);

}  // namespace lexidor
