// For tests: a Console on a ScriptedTerminal, with the full screen taken.
#pragma once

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

}  // namespace lexidor
