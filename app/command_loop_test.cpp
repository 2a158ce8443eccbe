#include "app/command_loop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/test_run.h"

namespace lexidor {
namespace {

constexpr uint8_t kRightScan = 77, kLeftScan = 75, kUpScan = 72, kDownScan = 80,
                  kPageUpScan = 73, kPageDownScan = 81, kHomeScan = 71, kEndScan = 79;

// A key script: text as its characters, "<R>" and the like as cursor keys.
void Push(ScriptedTerminal& terminal, std::string_view script) {
  struct Named {
    std::string_view name;
    uint8_t scan;
  } const named[] = {{"<R>", kRightScan}, {"<L>", kLeftScan}, {"<U>", kUpScan},
                     {"<D>", kDownScan},  {"<PU>", kPageUpScan}, {"<PD>", kPageDownScan},
                     {"<H>", kHomeScan},  {"<E>", kEndScan}};
  while (!script.empty()) {
    bool found = false;
    for (const Named& n : named) {
      if (script.substr(0, n.name.size()) == n.name) {
        terminal.PushExtended(n.scan);
        script.remove_prefix(n.name.size());
        found = true;
        break;
      }
    }
    if (found) continue;
    terminal.PushKey(static_cast<uint8_t>(script.front()));
    script.remove_prefix(1);
  }
}

TEST(CommandLoop, ChangesMadeDecidesWhetherQuitAsks) {
  struct Case {
    std::string keys;  // before Q
    bool asks;
  } cases[] = {
      {"", false},
      {"A\r", true},            // an empty answer still counts
      {"aFOX\r", true},         // lower-case commands work alike
      {"L\r", true},            // so does an empty file name
      {"<R>AFOX\r", false},     // the Holding List alone never counts
      {"<R>AFOX\rLN\rDY", false},
      {"<R>AFOX\rEY", true},    // moving words into the Word List does
      {"EY", true},             // an exchange counts, even of nothing
      {"EN", false},
      {"DY", true},
      {"DN", false},
      {"MY", false},            // marks never count
      {"UY", false},
      {"   ", false},
      {"<D><PD><E><H><U><PU>", false},
      {"SN", false},
      {"W\r", false},
      {"H\x1b", false},
  };
  // Ctrl+C is Quit too; the terminal hears whether a quit typed while the
  // screen is hidden must ask.
  for (std::string quit : {"Q", "\x03"}) {
    for (const Case& c : cases) {
      TestRun run;
      Push(run.terminal, c.keys + quit + "Y");
      EXPECT_EQ(run.Run(), 0);
      EXPECT_EQ(run.Asked("Abandon changes?"), c.asks) << c.keys << quit;
      EXPECT_EQ(run.terminal.QuitAsks(), c.asks) << c.keys << quit;
      EXPECT_TRUE(run.terminal.HasQuitProcedure());
      EXPECT_EQ(run.terminal.KeysLeft(), c.asks ? 0u : 1u) << c.keys << quit;
      EXPECT_EQ(run.Dictionary(), run.original) << c.keys << quit;
    }
  }
}

TEST(CommandLoop, QuitAnsweredNoGoesOn) {
  TestRun run;
  Push(run.terminal, "AFOX\rQNAHEN\rQY");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(TestRun::Texts(run.app.Words),
            (std::vector<std::string>{"CAT", "DOG", "EMU", "FOX", "HEN"}));
  EXPECT_EQ(run.terminal.KeysLeft(), 0u);
  EXPECT_EQ(run.Dictionary(), run.original);
}

TEST(CommandLoop, CommandsActOnTheActiveList) {
  TestRun run;
  // Mark CAT, move it over; add two words to the Holding List, delete the
  // marked ones there but for CAT, which came marked and is unmarked first.
  Push(run.terminal, " EY<R>AOWL\rAYAK\r<H> DYQY");
  run.Run();
  EXPECT_EQ(TestRun::Texts(run.app.Words), (std::vector<std::string>{"DOG", "EMU"}));
  EXPECT_EQ(TestRun::Texts(run.app.Holding), (std::vector<std::string>{"CAT"}));
}

TEST(CommandLoop, ControlCodesActAsTheCursorKeys) {
  std::vector<std::string> words;
  for (char a = 'A'; a <= 'Z'; ++a) words.push_back(std::string("W") + a + a);
  auto screens = [&](std::string_view keys) {
    TestRun run(words);
    Push(run.terminal, keys);
    Push(run.terminal, "Q");
    run.Run();
    // The screens one after the other, each once: an extended key is read
    // in two steps and may be presented in between.
    std::vector<VideoMemory> shown;
    for (const Presentation& p : run.terminal.Presented())
      if (shown.empty() || !(shown.back() == p.Screen)) shown.push_back(p.Screen);
    return shown;
  };
  auto by_codes = screens("\x13\x13\x15\x12\x14\x17\x16 \x10\x11");
  auto by_keys = screens("<D><D><PD><U><PU><E><H> <R><L>");
  EXPECT_TRUE(by_codes == by_keys);
  EXPECT_EQ(by_codes.size(), 11u);  // every key changed the screen
}

TEST(CommandLoop, FunctionKeysAndOtherCodesDoNothing) {
  TestRun run;
  Push(run.terminal, "Q");  // the screen as started, for comparison
  run.Run();
  VideoMemory started = run.terminal.Last().Screen;

  TestRun other;
  for (uint8_t scan : {59, 68, 82, 83, 133, 15}) other.terminal.PushExtended(scan);
  Push(other.terminal, "\x03\x1bXZ9Q");  // Ctrl+C, Escape, no commands
  EXPECT_EQ(other.Run(), 0);
  EXPECT_EQ(other.terminal.Last().Screen, started);
  EXPECT_FALSE(other.Asked("Abandon changes?"));
}

TEST(CommandLoop, SaveAnsweredNoChangesNothing) {
  TestRun run;
  Push(run.terminal, "AFOX\rSNQY");
  run.Run();
  EXPECT_TRUE(run.Asked("Save current word list? "));
  EXPECT_EQ(run.terminal.KeysLeft(), 0u);
  EXPECT_EQ(run.Dictionary(), run.original);
}

TEST(CommandLoop, SaveCountsDownAndLeavesWhatTheEngineLeaves) {
  TestRun run;
  Push(run.terminal, "SY");
  EXPECT_EQ(run.Run(), 0);
  std::vector<std::string> counts;
  for (const Presentation& p : run.terminal.Presented()) {
    std::string cells;
    for (int c = 31; c < 31 + 20; ++c) cells += static_cast<char>(p.Screen.At(c, 7).Character);
    if (cells.starts_with("Words to save: ") && (counts.empty() || counts.back() != cells))
      counts.push_back(cells);
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"Words to save: 3    ", "Words to save: 2    ",
                                              "Words to save: 1    "}));
  EXPECT_EQ(run.Dictionary(), SavedByTheEngine(run.original, run.app.Words));
}

TEST(SaveCountdownText, FourBlanksAfterTheCountButNeverPastTheMiddleColumn) {
  EXPECT_EQ(SaveCountdownText(3), "Words to save: 3    ");
  EXPECT_EQ(SaveCountdownText(65535), "Words to save: 65535    ");
  EXPECT_EQ(SaveCountdownText(123456), "Words to save: 123456   ");
  EXPECT_EQ(SaveCountdownText(12345678), "Words to save: 12345678 ");
}

TEST(CommandLoop, SaveAfterASessionStoresTheWordList) {
  TestRun run;
  // Delete EMU; add three words and move them to the Holding List; bring
  // back all but B; add ANT.
  Push(run.terminal, "<D><D> DYAFOX\rAZZ\rAb\rEY<R><H> EY<L>aant\rSY");
  run.Run();
  EXPECT_EQ(TestRun::Texts(run.app.Words),
            (std::vector<std::string>{"ANT", "CAT", "DOG", "FOX", "ZZ"}));
  EXPECT_EQ(TestRun::Texts(run.app.Holding), (std::vector<std::string>{"B"}));
  std::vector<uint8_t> saved = run.Dictionary();
  EXPECT_EQ(saved, SavedByTheEngine(run.original, run.app.Words));

  // The next run finds the words; ZZ, a main word, was not stored.
  TestRun again;
  WriteBytes(again.dir / "TAVIN.DIC", saved);
  Push(again.terminal, "Q");
  again.Run();
  EXPECT_EQ(TestRun::Texts(again.app.Words),
            (std::vector<std::string>{"ANT", "CAT", "DOG", "FOX"}));
}

TEST(CommandLoop, SaveKeepsLinksAsTheyWere) {
  namespace fs = std::filesystem;
  for (bool symbolic : {true, false}) {
    TestRun run;
    fs::create_directories(run.dir / "store");
    fs::rename(run.dir / "TAVIN.DIC", run.dir / "store/real.dic");
    if (symbolic)
      fs::create_symlink("store/real.dic", run.dir / "TAVIN.DIC");
    else
      fs::create_hard_link(run.dir / "store/real.dic", run.dir / "TAVIN.DIC");
    Push(run.terminal, "AFOX\rSY");
    run.Run();
    std::vector<uint8_t> saved = SavedByTheEngine(run.original, run.app.Words);
    EXPECT_EQ(ReadBytes(run.dir / "store/real.dic"), saved) << symbolic;
    EXPECT_EQ(ReadBytes(run.dir / "TAVIN.DIC"), saved) << symbolic;
    EXPECT_EQ(fs::is_symlink(run.dir / "TAVIN.DIC"), symbolic);
    EXPECT_EQ(fs::hard_link_count(run.dir / "store/real.dic"), symbolic ? 1u : 2u);
    EXPECT_EQ(ScratchDir::NamesIn(run.dir / "store"), std::vector<std::string>{"real.dic"});
  }
}

// The real disk, except that it cannot replace files.
class NoReplace : public PosixFileSystem {
 public:
  bool Replace(const std::string&, const std::vector<uint8_t>&, std::string* err) override {
    *err = "No space left on device";
    return false;
  }
};

TEST(CommandLoop, AFailedSaveSaysSoAndGoesOnWithTheListsUnchanged) {
  TestRun run;
  NoReplace files;
  Push(run.terminal, "<R>AOWL\r<L>SY\rQ");
  EXPECT_EQ(run.Run(nullptr, files), 0);
  EXPECT_TRUE(run.ShownAnywhere("No space left on device"));
  EXPECT_EQ(TestRun::Texts(run.app.Words), (std::vector<std::string>{"CAT", "DOG", "EMU"}));
  EXPECT_EQ(TestRun::Texts(run.app.Holding), (std::vector<std::string>{"OWL"}));
  EXPECT_EQ(run.terminal.KeysLeft(), 0u);
  EXPECT_EQ(run.Dictionary(), run.original);
}

}  // namespace
}  // namespace lexidor
