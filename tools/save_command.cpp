// lexidor-dict save FILE WORDFILE

#include "app/safe_save.h"
#include "lists/word_file.h"
#include "lists/word_list.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"

namespace lexidor {

// Save & Quit without the screen: the word file goes into an empty Word
// List as [L] loads it, and the Word List is saved as [S] saves it.
int SaveCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return kExitUsage;
  const std::string& path = args[0];
  const std::string& word_path = args[1];

  WordList list;
  WordFileReader reader;
  std::string why;
  if (!OpenWordFile(reader, word_path == "-" ? "/dev/stdin" : word_path, &why))
    return CommandError(err, why);
  AddWordFile(reader, list, {});
  CloseWordFile(reader);

  Engine engine;
  if (!OpenForCommand(engine, path, OpenMode::ReadWrite, err)) return kExitError;
  if (!SafeSave(engine, list, {}, &why)) {
    CloseForCommand(engine, kExitError, err);
    return CommandError(err, path + ": not saved, the file is as it was: " + why);
  }
  size_t words = CountEntries(list);
  out << path << ": saved a Word List of " << words << (words == 1 ? " word\n" : " words\n");
  return CloseForCommand(engine, kExitOk, err);
}

}  // namespace lexidor
