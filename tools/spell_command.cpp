// lexidor-dict spell FILE [TEXTFILE...] [--unique]

#include <errno.h>
#include <string.h>

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "dict/lookup.h"
#include "tools/command_dictionary.h"
#include "tools/commands.h"
#include "tools/text_words.h"

namespace lexidor {

namespace {

// A text repeats its words: each answer of the dictionary is kept for the
// next time the same word comes, up to this many words.
constexpr size_t kMaxKnownAnswers = 1 << 16;

struct Speller {
  Engine& Dictionary;
  std::ostream& Out;
  bool Unique = false;
  std::unordered_set<std::string> Reported;
  size_t Unknown = 0;
  std::unordered_map<std::string, bool> Answers;  // LookupWord, by its argument
};

bool Present(Speller& s, std::string_view lookup) {
  std::string key(lookup);
  auto known = s.Answers.find(key);
  if (known != s.Answers.end()) return known->second;
  bool present = LookupWord(s.Dictionary, lookup);
  if (s.Answers.size() < kMaxKnownAnswers) s.Answers.emplace(std::move(key), present);
  return present;
}

void CheckWord(Speller& s, std::string_view word, std::string_view lookup, bool foreign) {
  if (!foreign && Present(s, lookup)) return;
  if (s.Unique && !s.Reported.emplace(word).second) return;
  ++s.Unknown;
  s.Out << word << '\n';
}

// Spells one text, standard input for "-"; false, with the reason, when it
// cannot be read.
bool SpellText(Speller& s, const std::string& path, std::string* err) {
  FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    *err = path + ": " + strerror(errno);
    return false;
  }
  TextSplitter splitter;
  TextWordSink sink = [&](std::string_view word, std::string_view lookup, bool foreign) {
    CheckWord(s, word, lookup, foreign);
  };
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    SplitText(splitter, std::string_view(buffer, got), sink);
  FinishText(splitter, sink);
  bool ok = !std::ferror(in);
  if (!ok) *err = path + ": " + strerror(errno);
  if (in != stdin) std::fclose(in);
  return ok;
}

}  // namespace

int SpellCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths;
  bool unique = false;
  for (const std::string& arg : args) {
    if (arg == "--unique") {
      unique = true;
    } else if (arg.starts_with("-") && arg != "-") {
      CommandError(err, "spell: unexpected argument '" + arg + "'");
      return kExitUsage;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) return kExitUsage;
  std::string dictionary = paths.front();
  paths.erase(paths.begin());
  if (paths.empty()) paths.push_back("-");

  Engine engine;
  MemoryFileSystem memory;
  if (!OpenInMemoryForCommand(engine, memory, dictionary, err)) return kExitError;
  Speller speller{engine, out, unique, {}, 0, {}};
  bool all_read = true;
  for (const std::string& path : paths) {
    std::string why;
    if (!SpellText(speller, path, &why)) {
      CommandError(err, why);
      all_read = false;
    }
  }
  int code = !all_read ? kExitError : speller.Unknown > 0 ? kExitNo : kExitOk;
  return CloseForCommand(engine, code, err);
}

}  // namespace lexidor
