// lexidor-dict insert FILE WORD... [--subtree]

#include <algorithm>

#include "dict/format.h"
#include "dict/insert.h"
#include "dict/lookup.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"
#include "tools/shown_text.h"

namespace lexidor {

int InsertCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> operands;
  bool subtree = false;
  ArgumentReader reader;
  for (const std::string& arg : args) {
    ArgumentKind kind = ReadArgument(reader, arg);
    // A word may begin with one dash: only "--..." is an option here.
    bool option = kind == ArgumentKind::Option && arg.starts_with("--");
    if (kind == ArgumentKind::EndOfOptions) {
      continue;
    } else if (option && arg == "--subtree") {
      subtree = true;
    } else if (option) {
      CommandError(err, "insert: unexpected argument '" + arg + "'");
      return kExitUsage;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() < 2) return kExitUsage;

  // Every word goes into a copy in memory; the file is replaced once, whole.
  Engine engine;
  WorkingCopy copy;
  if (!OpenWorkingCopy(engine, copy, operands[0], err)) return kExitError;
  int code = kExitOk;
  for (size_t i = 1; i < operands.size(); ++i) {
    const std::string& word = operands[i];
    if (std::string why = WhyNotADictionaryWord(word); !why.empty()) {
      CommandError(err, word + ": " + why + "; not added");
      code = word.empty() ? kExitError : std::max(code, kExitNo);
      continue;
    }
    bool added = InsertUserWord(engine, word, subtree);
    if (engine.IoFailed) break;  // said when the copy is put in place
    if (added) {
      out << ShownText(word) << ": added\n";
    } else if (LookupWord(engine, word)) {
      out << ShownText(word) << ": present\n";
    } else {
      code = CommandError(err, word +
                                   ": not added: no new user section fits behind the "
                                   "last section of " +
                                   operands[0]);
    }
  }
  return ReplaceByWorkingCopy(engine, copy, code, err);
}

}  // namespace lexidor
