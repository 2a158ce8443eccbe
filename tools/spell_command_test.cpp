#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "dict/test_fixture.h"
#include "platform/scratch_dir.h"
#include "tools/tool_test_support.h"

namespace lexidor {
namespace {

struct SpellFiles {
  ScratchDir dir;
  std::string dictionary = dir / "D";
  SpellFiles() {
    std::ofstream(dir / "words") << "the\ncat\nsat\non\nmat\ndon't\nco-op\nrock'n'roll\n";
    EXPECT_EQ(RunTool({"build", dictionary, "--main", dir / "words"}).code, kExitOk);
  }
  std::string Text(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
};

TEST(SpellCommand, PrintsTheUnknownWordsInTheOrderMet) {
  SpellFiles f;
  std::string one = f.Text("one", "The cat satt on the matt.\nDon't co-op! 'Rock'n'roll' x Q\n");
  std::string two = f.Text("two", "the cat\xE2\x80\x99s caf\xC3\xA9 -- the matt\n");
  CommandRun run = RunTool({"spell", f.dictionary, one, two});
  EXPECT_EQ(run.code, kExitNo);
  EXPECT_EQ(run.out, "satt\nmatt\ncaf\xC3\xA9\nmatt\n");
  EXPECT_TRUE(run.err.empty());

  run = RunTool({"spell", "--unique", f.dictionary, one, two});
  EXPECT_EQ(run.code, kExitNo);
  EXPECT_EQ(run.out, "satt\nmatt\ncaf\xC3\xA9\n");

  run = RunTool({"spell", f.dictionary, f.Text("good", "The cat sat on the mat's co-op.")});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out, "");
}

TEST(SpellCommand, ReadsStandardInputWithoutTexts) {
  SpellFiles f;
  std::string text = f.Text("text", "teh cat\nsat on teh mat\n");
  CommandRun run = RunProgram("spell " + f.dictionary + " < " + text);
  EXPECT_EQ(run.code, kExitNo);
  EXPECT_EQ(run.out, "teh\nteh\n");
  run = RunProgram("spell " + f.dictionary + " --unique - < " + text);
  EXPECT_EQ(run.out, "teh\n");
}

TEST(SpellCommand, NeedsOnlyReadAccess) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root, runuser and a build the user nobody can reach";
  SpellFiles f;
  std::string text = f.Text("text", "cat on mat\n");
  ::chmod(f.dir.path().c_str(), 0755);
  ::chmod(f.dictionary.c_str(), 0444);
  ::chmod(text.c_str(), 0444);
  EXPECT_EQ(RunAsNobody("spell " + f.dictionary + " " + text), kExitOk);
}

TEST(SpellCommand, FilesThatCannotBeReadAndBadArguments) {
  SpellFiles f;
  std::string text = f.Text("text", "cat dgo\n");
  CommandRun run = RunTool({"spell", f.dir / "missing", text});
  EXPECT_EQ(run.code, kExitError);
  EXPECT_EQ(run.err, "lexidor-dict: " + f.dir / "missing" + ": No such file or directory\n");

  // A text that cannot be read is said, and the others are still spelt.
  run = RunTool({"spell", f.dictionary, f.dir / "gone", text, f.dir.path()});
  EXPECT_EQ(run.code, kExitError);
  EXPECT_EQ(run.out, "dgo\n");
  EXPECT_EQ(run.err, "lexidor-dict: " + f.dir / "gone" + ": No such file or directory\n"
                     "lexidor-dict: " + f.dir.path() + ": Is a directory\n");

  run = RunTool({"spell", f.Text("short", "not a dictionary"), text});
  EXPECT_EQ(run.code, kExitError);
  EXPECT_NE(run.err.find("not a dictionary"), std::string::npos) << run.err;

  for (CommandArgs args : {CommandArgs{"spell"}, CommandArgs{"spell", f.dictionary, "--fast"}}) {
    run = RunTool(args);
    EXPECT_EQ(run.code, kExitError);
    EXPECT_NE(run.err.find("usage: lexidor-dict spell FILE [TEXTFILE...] [--unique]\n"),
              std::string::npos);
  }
}

TEST(SpellCommand, ADamagedDictionaryIsSaidToBe) {
  // ZZ's run points past the end of the file.
  std::vector<uint8_t> image;
  AppendTestSection(image, true,
                    {MakeNode('Z', LastSibling, 2), MakeNode('Z', EndOfWord | LastSibling, 9)});
  SpellFiles f;
  WriteBytes(f.dictionary, image);
  CommandRun run = RunTool({"spell", f.dictionary, f.Text("text", "zz zzz")});
  EXPECT_EQ(run.code, kExitNo);
  EXPECT_EQ(run.out, "zzz\n");
  EXPECT_EQ(run.err, "lexidor-dict: warning: " + f.dictionary +
                         ": the file is damaged; what was shown may be incomplete\n");
}

}  // namespace
}  // namespace lexidor
