#include "tools/command.h"

#include "tools/commands.h"
#include "tools/shown_text.h"

namespace lexidor {

namespace {

void WriteUsage(std::ostream& out) {
  out << "usage: lexidor-dict COMMAND ARGS...\n\ncommands:\n";
  for (const Command& command : Commands())
    out << "  " << command.Name << ' ' << command.Usage << "\n      " << command.Summary << '\n';
}

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"build", "OUT --main WORDFILE [--user WORDFILE] [--plain-trie] [--force]",
       "write a new dictionary: main sections from a word file (one word a line), "
       "user words added from another",
       BuildCommand},
      {"info", "FILE", "list the sections: offset, kind, UsedCount, Capacity, WordCount",
       InfoCommand},
      {"words", "FILE [--main]",
       "list the user words, one a line; --main: then the main sections' words", WordsCommand},
      {"export", "--hunspell FILE NAME",
       "write NAME.dic and NAME.aff, with which hunspell and the programs that load "
       "its dictionaries accept every word of the dictionary",
       ExportCommand},
      {"lookup", "FILE WORD...", "say of each word whether it is present; exit 1 if any is absent",
       LookupCommand},
      {"dump", "FILE", "show every section's header and used nodes", DumpCommand},
      {"check", "FILE", "check the file's structure; print ok, or one line per fault and exit 1",
       CheckCommand},
      {"insert", "FILE WORD... [--subtree]",
       "add each word unless it is present; --subtree: the cheaper renumbering, "
       "where the order of the words allows it",
       InsertCommand},
      {"reset", "FILE", "remove the user words behind the last main section", ResetCommand},
      {"spell", "FILE [TEXTFILE...] [--unique | --lines]",
       "print the words of the texts (or standard input) that the dictionary lacks; "
       "--lines: the lines that hold them",
       SpellCommand},
      {"save", "FILE WORDFILE",
       "make the words of the word file (- for standard input) the user words, "
       "safely, as Save & Quit does",
       SaveCommand},
      {"import", "FILE LIST...",
       "add the words of other checkers' personal lists (plain, hunspell, aspell, Vim, "
       "LibreOffice) to the user words, in one safe Save, and say per list what was done",
       ImportCommand},
      {"-a", "[-d DICTIONARY]",
       "speak the ispell pipe protocol on standard input and output, with suggestions; "
       "without -d the dictionary is searched as lexidor searches it",
       PipeCommand},
  };
  return commands;
}

int CommandError(std::ostream& err, const std::string& message) {
  // Messages name files and words as given, and any byte may be in them.
  err << "lexidor-dict: " << ShownText(message) << '\n';
  return kExitError;
}

ArgumentKind ReadArgument(ArgumentReader& reader, const std::string& arg) {
  if (reader.OptionsEnded || arg == "-" || !arg.starts_with("-")) return ArgumentKind::Name;
  if (arg != "--") return ArgumentKind::Option;
  reader.OptionsEnded = true;
  return ArgumentKind::EndOfOptions;
}

int RunLexidorDict(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    WriteUsage(err);
    return kExitError;
  }
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    WriteUsage(out);
    return kExitOk;
  }
  if (args[0] == "--version") {
    out << "lexidor-dict " << LEXIDOR_VERSION << '\n';
    return kExitOk;
  }
  // The pipe is started as clients start a spelling checker, its options in
  // any order ("-d FILE -a", "-vv"): it gets every argument.
  bool pipe = args[0].size() > 1 && args[0][0] == '-' && args[0][1] != '-';
  for (const Command& command : Commands()) {
    if (command.Name != (pipe ? "-a" : args[0])) continue;
    int code = command.Run(pipe ? args : CommandArgs(args.begin() + 1, args.end()), out, err);
    if (code != kExitUsage) return code;
    err << "usage: lexidor-dict " << command.Name << ' ' << command.Usage << '\n';
    return kExitError;
  }
  CommandError(err, "unknown command '" + args[0] + "'");
  WriteUsage(err);
  return kExitError;
}

}  // namespace lexidor
