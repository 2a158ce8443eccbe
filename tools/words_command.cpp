// lexidor-dict words [--main] [--] FILE

#include "dict/main_words.h"
#include "dict/user_words.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"

namespace lexidor {

int WordsCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  std::string path;
  bool main = false;
  ArgumentReader reader;
  for (const std::string& arg : args) {
    ArgumentKind kind = ReadArgument(reader, arg);
    if (kind == ArgumentKind::EndOfOptions) continue;
    if (kind == ArgumentKind::Option && arg == "--main")
      main = true;
    else if (kind == ArgumentKind::Option || !path.empty())
      return kExitUsage;
    else
      path = arg;
  }
  if (path.empty()) return kExitUsage;
  Engine engine;
  if (!OpenForCommand(engine, path, OpenMode::ReadOnly, err)) return kExitError;
  auto print = [&](std::string_view word) { out << word << '\n'; };
  EnumerateUserWords(engine, print);
  std::string why;
  if (main && !EnumerateMainWords(engine, print, &why)) {
    CommandError(err, path + ": " + why);
    return CloseForCommand(engine, kExitError, err);
  }
  return CloseForCommand(engine, kExitOk, err);
}

}  // namespace lexidor
