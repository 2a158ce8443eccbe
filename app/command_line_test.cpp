#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace lexidor {
namespace {

using Action = CommandLine::Action;

TEST(ReadCommandLine, TakesOneDictionaryAndTheTwoOptions) {
  struct Case {
    std::vector<const char*> args;
    Action action;
    const char* dictionary;  // nullptr: none named
    const char* error;
  } cases[] = {
      {{}, Action::Run, nullptr, ""},
      {{"my.dic"}, Action::Run, "my.dic", ""},
      {{"-"}, Action::Run, "-", ""},
      {{"--", "--help"}, Action::Run, "--help", ""},
      {{"--", "-x"}, Action::Run, "-x", ""},
      {{""}, Action::Run, "", ""},  // named, if by nothing: no search
      {{"--help"}, Action::Help, nullptr, ""},
      {{"a.dic", "--version"}, Action::Version, nullptr, ""},
      {{"--hlep", "--help"}, Action::Help, nullptr, ""},
      {{"--hlep"}, Action::Usage, nullptr, "unknown option --hlep"},
      {{"-h"}, Action::Usage, nullptr, "unknown option -h"},
      {{"a.dic", "b.dic"}, Action::Usage, nullptr, "one dictionary at most"},
      {{"a.dic", "-v", "b.dic"}, Action::Usage, nullptr, "unknown option -v"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"lexidor"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.Do, c.action) << shown;
    EXPECT_EQ(line.Dictionary.has_value(), c.dictionary != nullptr) << shown;
    if (c.dictionary && line.Dictionary) {
      EXPECT_EQ(*line.Dictionary, c.dictionary) << shown;
    }
    EXPECT_EQ(line.Error, c.error) << shown;
  }
}

}  // namespace
}  // namespace lexidor
