// lexidor-dict info FILE

#include "tools/command_dictionary.h"
#include "tools/commands.h"

namespace lexidor {

int InfoCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return kExitUsage;
  Engine engine;
  if (!OpenForCommand(engine, args[0], OpenMode::ReadOnly, err)) return kExitError;
  for (const Section* section : SectionsInFileOrder(engine)) {
    const SectionHeader& h = section->Header;
    out << SectionOffset(*section) << ' ' << (h.MainFlag ? "main" : "user") << " UsedCount "
        << h.UsedCount << " Capacity " << h.Capacity << " WordCount " << h.WordCount << '\n';
  }
  return CloseForCommand(engine, kExitOk, err);
}

}  // namespace lexidor
