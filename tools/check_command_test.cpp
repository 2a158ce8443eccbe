#include <gtest/gtest.h>

#include <fstream>

#include "dict/test_fixture.h"
#include "platform/scratch_dir.h"
#include "tools/tool_test_support.h"

namespace lexidor {
namespace {

constexpr uint8_t L = LastSibling, E = EndOfWord;

TEST(CheckCommand, BothLayoutsOfABuiltDictionaryPass) {
  ScratchDir dir;
  std::ofstream(dir / "words") << "cat\ncats\nbat\nbats\nbe\n";
  for (const char* layout : {"--plain-trie", ""}) {
    CommandArgs build = {"build", "--force", dir / "D", "--main", dir / "words"};
    if (*layout) build.push_back(layout);
    ASSERT_EQ(RunTool(build).code, kExitOk);
    CommandRun run = RunTool({"check", dir / "D"});
    EXPECT_EQ(run.code, kExitOk) << layout;
    EXPECT_EQ(run.out, "ok\n");
    EXPECT_TRUE(run.err.empty());
  }
}

TEST(CheckCommand, OneLinePerFault) {
  std::vector<uint8_t> image;
  AppendTestSection(image, true, {MakeNode('Z', L, 2), MakeNode('Z', E | L, 3)});
  SectionHeader user = TestHeader(false, 2, 3);
  user.WordCount = 2;
  AppendSection(image, user, {MakeNode('P', L, 2), MakeNode('Q', E | L, 0)});
  ScratchDir dir;
  WriteBytes(dir / "D", image);
  CommandRun run = RunTool({"check", dir / "D"});
  EXPECT_EQ(run.code, kExitNo);
  EXPECT_EQ(run.out,
            "section 1, node 2: child index 3 lies outside the used nodes 1-2\n"
            "section 2: WordCount is 2, but 1 words are stored\n");
  EXPECT_TRUE(run.err.empty());

  // A file too short for one header is a damaged dictionary too.
  WriteBytes(dir / "D", std::vector<uint8_t>(image.begin(), image.begin() + 40));
  run = RunTool({"check", dir / "D"});
  EXPECT_EQ(run.code, kExitNo);
  EXPECT_EQ(run.out, "file: the file holds no complete section header\n");
}

TEST(CheckCommand, FilesThatCannotBeReadAndBadArguments) {
  ScratchDir dir;
  CommandRun run = RunTool({"check", dir / "missing"});
  EXPECT_EQ(run.code, kExitError);
  EXPECT_EQ(run.err, "lexidor-dict: " + dir / "missing" + ": No such file or directory\n");
  EXPECT_TRUE(run.out.empty());

  for (CommandArgs args : {CommandArgs{"check"}, CommandArgs{"check", "a", "b"}}) {
    run = RunTool(args);
    EXPECT_EQ(run.code, kExitError);
    EXPECT_EQ(run.err, "usage: lexidor-dict check FILE\n");
  }
}

}  // namespace
}  // namespace lexidor
