// lexidor-dict words FILE

#include "dict/user_words.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"

namespace lexidor {

int WordsCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return kExitUsage;
  Engine engine;
  if (!OpenForCommand(engine, args[0], OpenMode::ReadOnly, err)) return kExitError;
  EnumerateUserWords(engine, [&](std::string_view word) { out << word << '\n'; });
  return CloseForCommand(engine, kExitOk, err);
}

}  // namespace lexidor
