// lexidor-dict lookup FILE WORD...

#include "dict/lookup.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"
#include "tools/shown_text.h"

namespace lexidor {

int LookupCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return kExitUsage;
  Engine engine;
  if (!OpenForCommand(engine, args[0], OpenMode::ReadOnly, err)) return kExitError;
  int code = kExitOk;
  for (size_t i = 1; i < args.size(); ++i) {
    bool present = LookupWord(engine, args[i]);
    out << ShownText(args[i]) << (present ? ": present\n" : ": absent\n");
    if (!present) code = kExitNo;
  }
  return CloseForCommand(engine, code, err);
}

}  // namespace lexidor
