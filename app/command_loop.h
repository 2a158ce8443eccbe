// The command loop: one key at a time, turned into a command on the active
// list, until the user quits or saves.
#pragma once

#include <cstdint>

#include "app/app.h"
#include "screen/console.h"

namespace lexidor {

// The command of a key: 16 to 23 for the cursor keys (Right, Left, Up,
// Down, Page Up, Page Down, Home, End), 0 for any other extended key and a
// lone code 0, else the key's character with a to z upper-cased.
using KeyCommand = uint8_t;

KeyCommand ReadCommandKey(Console& console);

// Runs until a confirmed Quit or a completed Save, then clears the screen.
// Both panels must have been drawn.
void CommandLoop(App& app);

}  // namespace lexidor
