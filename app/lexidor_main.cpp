// lexidor: keeps the user words of the dictionary TAVIN.DIC.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/start_up.h"
#include "platform/curses_terminal.h"
#include "platform/file.h"
#include "platform/signals.h"
#include "platform/terminal_restore.h"

namespace {

constexpr char kHelp[] =
    "Usage: lexidor\n"
    "\n"
    "Keeps the user words of the spelling dictionary TAVIN.DIC, looked for in\n"
    "the current directory and then in the directories named in PATH. It runs\n"
    "full-screen in a terminal of at least 80 x 24; press H inside for help.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Any other argument is ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("lexidor " LEXIDOR_VERSION);
      return 0;
    }
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("lexidor: needs a terminal: run it in one, with input and output not redirected\n",
               stderr);
    return 1;
  }
  lexidor::InstallSignalHandlers(lexidor::RestoreTerminalFromSignal);
  lexidor::CursesTerminal terminal;
  lexidor::App app;
  return lexidor::StartUp(app, terminal, lexidor::RealFileSystem(), std::getenv("PATH"));
}
