// The whole program, headless: lexidor's start-up, command loop and
// shutdown on a scripted terminal instead of a real one, in the current
// directory, so that bench/run can time a run from process start to exit.
//
//   headless KEYS
//
// KEYS are key codes as typed, one character each ("Q": quit at once;
// "SY": Save & Quit; "\x10L" then a file name and "\r": [L] into the
// Holding List). They come as a person types them, each once the program
// waits for it: no key is ever waiting, so loading a word file does not
// swallow the keys after it. Once they are used up the terminal answers
// Escape. Exits with the program's exit code; prints how many frames were
// presented.
#include <cstdio>
#include <cstdlib>

#include "app/start_up.h"
#include "platform/file.h"
#include "platform/scripted_terminal.h"

namespace {

class TypedKeys : public lexidor::ScriptedTerminal {
 public:
  bool KeyWaiting() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: headless KEYS\n", stderr);
    return 2;
  }
  TypedKeys terminal;
  terminal.PushText(argv[1]);
  lexidor::App app;
  int code = lexidor::StartUp(app, terminal, lexidor::RealFileSystem(), std::getenv("PATH"));
  std::printf("%zu frames\n", terminal.Presented().size());
  return code;
}
