// lexidor-dict reset FILE

#include "dict/user_words.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"

namespace lexidor {

int ResetCommand(const CommandArgs& args, std::ostream&, std::ostream& err) {
  if (args.size() != 1) return kExitUsage;
  Engine engine;
  if (!OpenForCommand(engine, args[0], OpenMode::ReadWrite, err)) return kExitError;
  RemoveUserWords(engine);
  if (!engine.FileIsOpen && !engine.IoFailed)
    return CommandError(err, args[0] + ": cannot be opened again after the reset");
  return FlushForCommand(engine, kExitOk, err);
}

}  // namespace lexidor
