// lexidor-dict reset FILE

#include "dict/user_words.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"

namespace lexidor {

int ResetCommand(const CommandArgs& args, std::ostream&, std::ostream& err) {
  if (args.size() != 1) return kExitUsage;
  // The reset cuts the copy in memory; the file is replaced once, whole.
  Engine engine;
  WorkingCopy copy;
  if (!OpenWorkingCopy(engine, copy, args[0], err)) return kExitError;
  RemoveUserWords(engine);
  if (!engine.FileIsOpen && !engine.IoFailed)
    return CommandError(err, args[0] + ": cannot be opened again after the reset");
  return ReplaceByWorkingCopy(engine, copy, kExitOk, err);
}

}  // namespace lexidor
