// For tests: a Console on a ScriptedTerminal, with the full screen taken.
#pragma once

#include <string>

#include "platform/scripted_terminal.h"
#include "screen/console.h"

namespace lexidor {

struct TestConsole {
  ScriptedTerminal terminal;
  Console console;
  explicit TestConsole(ColourScheme scheme = kColourScheme) {
    console.Backend = &terminal;
    console.Scheme = scheme;
    BeginConsole(console, nullptr);
  }
};

// `length` characters of the console's screen from (column, row), whole
// screen.
inline std::string ScreenText(const Console& console, int column, int row,
                              int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    text.push_back(static_cast<char>(console.Screen.At(c, row).Character));
  }
  return text;
}

}  // namespace lexidor
