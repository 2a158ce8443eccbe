// lexidor-dict: builds, inspects and edits dictionaries from the command line.
#include <iostream>

#include "platform/signals.h"
#include "tools/command.h"

int main(int argc, char** argv) {
  // A write past the file size limit fails with EFBIG and is reported; a
  // closed pipe still ends the program quietly, as it does any filter.
  lexidor::IgnoreFileSizeSignal();
  lexidor::CommandArgs args(argv + 1, argv + argc);
  int code = lexidor::RunLexidorDict(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout.good() ? code : lexidor::CommandError(std::cerr, "cannot write the output");
}
