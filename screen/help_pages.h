// The three pages of help over the main screen: Enter turns the page,
// Escape leaves; the screen is put back exactly as it was.
#pragma once

#include "screen/console.h"

namespace lexidor {

// Leaves the whole screen as the window with the cursor at (1, 1), text
// colour 15 and background NormalBackground. The hardware cursor stays
// hidden.
void ShowHelp(Console& console);

}  // namespace lexidor
