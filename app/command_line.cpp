#include "app/command_line.h"

#include <string_view>

namespace lexidor {

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  std::string error;  // the first thing wrong
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!options_ended) {
      if (arg == "--help") return {CommandLine::Action::Help, {}, {}};
      if (arg == "--version") return {CommandLine::Action::Version, {}, {}};
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      // A lone "-" is a file name, as "--" is not.
      if (arg.size() > 1 && arg[0] == '-') {
        if (error.empty()) error = "unknown option " + std::string(arg);
        continue;
      }
    }
    if (!line.Dictionary) {
      line.Dictionary = std::string(arg);
    } else if (error.empty()) {
      error = "one dictionary at most";
    }
  }
  if (!error.empty()) return {CommandLine::Action::Usage, {}, error};
  return line;
}

}  // namespace lexidor
