// lexidor-dict: builds, inspects and edits dictionaries from the command line.
#include <iostream>

#include "tools/command.h"

int main(int argc, char** argv) {
  lexidor::CommandArgs args(argv + 1, argv + argc);
  int code = lexidor::RunLexidorDict(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout.good() ? code : lexidor::CommandError(std::cerr, "cannot write the output");
}
