// The fixed main screen: a double-line frame in three columns, the Word List
// panel on the left, the Holding List panel on the right, and the title block
// and command legend in the middle.
#pragma once

#include "screen/active_list.h"
#include "screen/console.h"

namespace lexidor {

// Clears the screen and draws frame, titles, title block and legend in the
// current attribute, which it leaves as it was; only the cursor moves.
// Expects the whole screen as the window. Takes the full screen from the
// backend the first time; when that cannot be had it draws nothing, so no
// frame characters end up among the lines of the normal screen
// (BeginConsole, called first, tells why).
void DrawMainScreen(Console& console);

// Writes the active list's name on the top border blinking white (143), then
// the other one's in white (15); leaves the text colour at 15.
void DrawListTitles(Console& console, ActiveList active);

}  // namespace lexidor
