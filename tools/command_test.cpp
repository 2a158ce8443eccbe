#include "tools/command.h"

#include <gtest/gtest.h>

#include "tools/tool_test_support.h"

namespace lexidor {
namespace {

TEST(LexidorDict, HelpListsEveryCommand) {
  CommandRun run = RunTool({"help"});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_TRUE(run.err.empty());
  for (const Command& command : Commands())
    EXPECT_NE(run.out.find("  " + std::string(command.Name) + " " + std::string(command.Usage)),
              std::string::npos)
        << command.Name;
}

TEST(LexidorDict, Version) {
  CommandRun run = RunTool({"--version"});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out, std::string("lexidor-dict ") + LEXIDOR_VERSION + "\n");
  EXPECT_TRUE(run.err.empty());
}

TEST(LexidorDict, BadCommandLines) {
  struct Case {
    CommandArgs args;
    std::string err_starts;
  } cases[] = {
      {{}, "usage: lexidor-dict COMMAND"},
      {{"frobnicate"}, "lexidor-dict: unknown command 'frobnicate'\nusage:"},
      {{"info"}, "usage: lexidor-dict info FILE\n"},
      {{"info", "a", "b"}, "usage: lexidor-dict info FILE\n"},
      {{"lookup", "a"}, "usage: lexidor-dict lookup FILE WORD...\n"},
      {{"build", "out"}, "lexidor-dict: build: needs OUT and --main WORDFILE\nusage:"},
      {{"build", "out", "--main"}, "lexidor-dict: build: unexpected argument '--main'\n"},
      {{"build", "out", "--main", "w", "--fast"}, "lexidor-dict: build: unexpected argument '--fast'\n"},
      {{"build", "out", "more", "--main", "w"}, "lexidor-dict: build: unexpected argument 'more'\n"},
  };
  for (const Case& c : cases) {
    CommandRun run = RunTool(c.args);
    EXPECT_EQ(run.code, kExitError) << c.err_starts;
    EXPECT_TRUE(run.out.empty()) << c.err_starts;
    EXPECT_EQ(run.err.substr(0, c.err_starts.size()), c.err_starts);
  }
}

}  // namespace
}  // namespace lexidor
