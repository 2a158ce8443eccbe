// For the tests of lexidor-dict's commands: running one as the program
// would, with its output caught.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/command.h"

namespace lexidor {

struct CommandRun {
  int code = 0;
  std::string out, err;
};

inline CommandRun RunTool(const CommandArgs& args) {
  std::ostringstream out, err;
  CommandRun run;
  run.code = RunLexidorDict(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace lexidor
