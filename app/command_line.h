// What the command line asks of lexidor: lexidor [--help | --version |
// DICTIONARY]. Read before anything touches the terminal, so that a
// mistyped option ends the program at once with the usage line.
#pragma once

#include <optional>
#include <string>

namespace lexidor {

constexpr char kUsageLine[] = "Usage: lexidor [--help | --version | DICTIONARY]";

struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action Do = Action::Run;
  // The dictionary file to open instead of the search; none: search.
  std::optional<std::string> Dictionary;
  // For Usage: what is wrong, as the line before the usage line.
  std::string Error;
};

// --help and --version win wherever they stand; "--" ends the options, so
// that a file whose name begins with "-" can be named.
CommandLine ReadCommandLine(int argc, const char* const* argv);

}  // namespace lexidor
