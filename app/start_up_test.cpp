#include "app/start_up.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/test_run.h"
#include "platform/path.h"

namespace lexidor {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

TEST(StartUp, WithoutADictionarySaysSoAndEndsWithZero) {
  TestRun run;
  fs::remove(run.dir / "TAVIN.DIC");
  fs::create_directories(run.dir / "sub/TAVIN.DIC");  // a directory: passed over
  std::string path = run.dir / "sub";
  EXPECT_EQ(run.Run(path.c_str()), 0);
  EXPECT_EQ(run.terminal.Lines(),
            (Lines{"Loading words from dictionary...", "I cannot find the dictionary!"}));
  EXPECT_EQ(run.terminal.BeginCount(), 0);
}

TEST(StartUp, OpensTheDictionaryFoundAlongPathByItsFullName) {
  TestRun run;
  fs::create_directories(run.dir / "store");
  fs::rename(run.dir / "TAVIN.DIC", run.dir / "store/TAVIN.DIC");
  fs::create_directory_symlink(run.dir / "store", run.dir / "link");
  run.terminal.PushKey('Q');
  EXPECT_EQ(run.Run("missing:link"), 0);
  EXPECT_EQ(TestRun::Texts(run.app.Words), (Lines{"CAT", "DOG", "EMU"}));
  std::string full;
  std::string err;
  ASSERT_TRUE(FullPathName(run.dir / "store/TAVIN.DIC", &full, &err));
  EXPECT_EQ(run.app.Dictionary.OpenPath, full);
  EXPECT_EQ(run.terminal.Lines(), (Lines{"Loading words from dictionary..."}));
  EXPECT_EQ(run.terminal.BeginCount(), 1);
  EXPECT_EQ(run.terminal.EndCount(), 1);
  EXPECT_FALSE(run.app.Dictionary.FileIsOpen);
}

TEST(StartUp, ADictionaryNamedIsOpenedInsteadOfTheSearch) {
  TestRun run;  // CAT, DOG, EMU in TAVIN.DIC here
  fs::create_directories(run.dir / "store");
  WriteBytes(run.dir / "store/mine.dic", TestDictionary({"OWL", "YAK"}));
  run.terminal.PushKey('Q');
  EXPECT_EQ(run.Run(nullptr, RealFileSystem(), "store/mine.dic"), 0);
  EXPECT_EQ(TestRun::Texts(run.app.Words), (Lines{"OWL", "YAK"}));
  std::string full;
  std::string err;
  ASSERT_TRUE(FullPathName(run.dir / "store/mine.dic", &full, &err));
  EXPECT_EQ(run.app.Dictionary.OpenPath, full);
}

TEST(StartUp, ADictionaryNamedThatWillNotOpenFailsAsTheSearchDoes) {
  for (const char* named : {"missing.dic", "store", ""}) {
    TestRun run;  // a TAVIN.DIC here and along PATH, which must not be taken
    fs::create_directories(run.dir / "store");
    WriteBytes(run.dir / "store/TAVIN.DIC", run.original);
    std::string path = run.dir / "store";
    EXPECT_EQ(run.Run(path.c_str(), RealFileSystem(), named), 0) << named;
    EXPECT_EQ(run.terminal.Lines(),
              (Lines{"Loading words from dictionary...", "I cannot find the dictionary!"}))
        << named;
    EXPECT_EQ(run.terminal.BeginCount(), 0) << named;
  }
}

TEST(StartUp, ADictionaryWithoutUserWordsGivesAnEmptyWordList) {
  TestRun run(std::vector<std::string>{});
  run.terminal.PushKey('Q');
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.app.Words.First, nullptr);
  const VideoMemory& screen = run.terminal.Presented().front().Screen;
  for (int row = 2; row <= 24; ++row)
    for (int column = 3; column <= 25; ++column)
      EXPECT_EQ(screen.At(column, row).Character, ' ') << column << "," << row;
}

TEST(StartUp, ColourSchemeFollowsTheDisplay) {
  for (bool monochrome : {false, true}) {
    TestRun run;
    run.terminal.MonochromeDisplay = monochrome;
    run.terminal.PushKey('Q');
    run.Run();
    EXPECT_EQ(run.app.Display.Scheme, monochrome ? kMonochromeScheme : kColourScheme);
  }
}

TEST(StartUp, ATerminalThatCannotBeTakenOverEndsWithOne) {
  TestRun run;
  run.terminal.BeginFailure = "terminal too dumb";
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(run.terminal.Lines().back(), "lexidor: terminal too dumb");
  EXPECT_EQ(run.Dictionary(), run.original);
}

TEST(StartUp, AReadOnlyDictionaryIsNotFoundAndTheSearchStops) {
  passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr)
    GTEST_SKIP() << "needs root to act as user nobody";
  TestRun run;
  fs::create_directories(run.dir / "other");
  WriteBytes(run.dir / "other/TAVIN.DIC", run.original);
  ::chmod(run.dir.path().c_str(), 0755);
  ::chmod((run.dir / "TAVIN.DIC").c_str(), 0444);
  ::chown((run.dir / "other/TAVIN.DIC").c_str(), nobody->pw_uid, nobody->pw_gid);

  pid_t pid = ::fork();
  if (pid == 0) {
    // From "/", so that going back after the run needs no access to the
    // build directory, which nobody may not be allowed to enter.
    if (::chdir("/") != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0)
      ::_exit(2);
    std::string path = run.dir / "other";
    int code = run.Run(path.c_str());
    bool failed = run.terminal.Lines() == Lines{"Loading words from dictionary...",
                                                "I cannot find the dictionary!"};
    ::_exit(code == 0 && failed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lexidor
