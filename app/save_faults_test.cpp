// The Save against a failing disk and against kills at any moment: the
// dictionary on disk is always the old file or the new one, and sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "app/safe_save.h"
#include "app/sweep_support.h"
#include "app/test_run.h"
#include "dict/checker.h"
#include "lists/word_file.h"
#include "platform/faulty_file.h"

namespace lexidor {
namespace {

WordList ListOf(const std::vector<std::string>& words) {
  WordList list;
  for (const std::string& word : words) AddWord(list, word);
  return list;
}

// After one run: the dictionary is the old file or the new one, sound, and
// no temporary file is left beside it.
void ExpectOldOrNew(const std::string& dir, const std::vector<uint8_t>& original,
                    const std::vector<uint8_t>& saved, Tally& tally, const std::string& what) {
  tally.Count(ReadBytes(dir + "/TAVIN.DIC"), original, saved, what);
  EXPECT_EQ(FaultsOf(dir + "/TAVIN.DIC"), std::vector<std::string>{}) << what;
}

struct Outcome {
  bool saved;
  std::string err;
  int64_t targeted, failed;
};

// One SafeSave on the real disk through the fault plan; the engine opens
// the dictionary through the same plan, so its reads count too.
Outcome SaveOnDisk(const std::string& path, const WordList& words, FaultPlan plan) {
  FaultyFileSystem faulty(RealFileSystem());
  Engine engine;
  engine.Files = &faulty;
  InitEngine(engine);
  ReleaseNodeCache(engine);
  EXPECT_TRUE(OpenDictionary(engine, path));
  faulty.ResetCounts();
  faulty.SetPlan(plan);
  Outcome outcome;
  outcome.saved = SafeSave(engine, words, nullptr, &outcome.err);
  EXPECT_TRUE(engine.FileIsOpen);  // the run goes on with its dictionary
  outcome.targeted = faulty.counts().targeted;
  outcome.failed = faulty.counts().failed;
  CloseDictionary(engine);
  return outcome;
}

// A dictionary on disk, a Word List for it, the file a Save must leave,
// and a Save made once without faults, whose count of operations the
// sweeps go through.
struct DiskSave {
  ScratchDir dir;
  const std::string path = dir / "TAVIN.DIC";
  const std::vector<uint8_t> original = TestDictionary({"CAT", "DOG", "EMU"});
  WordList words = ListOf(ManyWords(300));
  const std::vector<uint8_t> saved = SavedByTheEngine(original, words);
  Outcome clean;
  DiskSave() {
    WriteBytes(path, original);
    clean = SaveOnDisk(path, words, {.targets = kFaultEverything});
    EXPECT_TRUE(clean.saved) << clean.err;
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_GT(clean.targeted, 10);
  }
};

TEST(SaveFaults, EveryOperationFailsOnceAndForGood) {
  DiskSave d;
  const auto& [dir, path, original, words, saved, clean] = d;

  Tally tally;
  for (int64_t k = 1; k <= clean.targeted; ++k) {
    for (int error : {ENOSPC, EIO}) {
      for (bool from_then_on : {false, true}) {
        WriteBytes(path, original);
        std::string what = "operation " + std::to_string(k) + " of " +
                           std::to_string(clean.targeted) + ", " + strerror(error) +
                           (from_then_on ? ", for good" : ", once");
        Outcome o = SaveOnDisk(path, words,
                               {.first = k, .from_then_on = from_then_on, .error = error,
                                .targets = kFaultEverything});
        tally.faults += o.failed;
        EXPECT_GE(o.failed, 1) << what;
        ExpectOldOrNew(dir.path(), original, saved, tally, what);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"TAVIN.DIC"}) << what;
        if (o.saved) {
          // Only keeping the owner may fail without harm.
          EXPECT_EQ(ReadBytes(path), saved) << what;
        } else {
          EXPECT_NE(o.err.find(strerror(error)), std::string::npos) << what << ": " << o.err;
          // A file left new must say so: only the directory's sync comes
          // after the rename.
          if (ReadBytes(path) != original) {
            EXPECT_NE(o.err.find("was replaced"), std::string::npos) << what << ": " << o.err;
          }
        }
      }
    }
  }
  tally.Print("fault sweep of SafeSave");
}

// A whole run of the program on `keys` without faults: how many
// operations it made, and the dictionary it left.
struct CleanRun {
  int64_t operations;
  std::vector<uint8_t> dictionary, original;
};
template <typename Keys>
CleanRun RunWithoutFaults(Keys keys) {
  TestRun run;
  FaultyFileSystem faulty(RealFileSystem(), {.targets = kFaultEverything});
  keys(run);
  run.Run(nullptr, faulty);
  return {faulty.counts().targeted, run.Dictionary(), run.original};
}

TEST(SaveFaults, TheProgramShowsTheFailureAndGoesOnWithItsLists) {
  const std::vector<std::string> kept = {"CAT", "DOG", "EMU", "OWL"};
  auto keys = [](TestRun& run) {
    run.terminal.PushText("AOWL\r");    // a new word, marked
    run.terminal.PushText("SY");        // Save
    run.terminal.PushText("\rQY");      // past the message, then Quit
  };
  // The operations of start-up and shutdown alone, and of a whole run.
  const int64_t start_up =
      RunWithoutFaults([](TestRun& run) { run.terminal.PushText("Q"); }).operations;
  const CleanRun clean = RunWithoutFaults(keys);
  const int64_t whole = clean.operations;
  const std::vector<uint8_t>& saved = clean.dictionary;
  ASSERT_NE(saved, clean.original);
  ASSERT_GT(whole, start_up);

  Tally tally;
  for (int64_t k = 1; k <= whole; ++k) {
    for (int error : {ENOSPC, EIO}) {
      for (bool from_then_on : {false, true}) {
        std::string what = "operation " + std::to_string(k) + ", " + strerror(error) +
                           (from_then_on ? ", for good" : ", once");
        TestRun run;
        FaultyFileSystem faulty(RealFileSystem(), {.first = k, .from_then_on = from_then_on,
                                                   .error = error,
                                                   .targets = kFaultEverything});
        keys(run);
        int code = run.Run(nullptr, faulty);
        tally.faults += faulty.counts().failed;
        ExpectOldOrNew(run.dir.path(), run.original, saved, tally, what);
        EXPECT_EQ(run.dir.Names(), std::vector<std::string>{"TAVIN.DIC"}) << what;
        if (run.Dictionary() != run.original) continue;
        // A fault at the first header read fails the open, said on the
        // start-up line and by exit status 1; any later one is shown, by
        // the Save that refuses to drop words it could not read or by the
        // Save that failed. A fault in the Save itself leaves the lists as
        // they were.
        bool not_found = !run.terminal.Lines().empty() &&
                         run.terminal.Lines().back().starts_with(
                             "lexidor: the dictionary cannot be opened: ") &&
                         run.terminal.Lines().back().ends_with(strerror(error));
        EXPECT_EQ(code, not_found ? 1 : 0) << what;
        // (The message is wrapped at blanks: the error's first word is on
        // one row.)
        std::string error_text = strerror(error);
        EXPECT_TRUE(not_found || run.ShownAnywhere(error_text.substr(0, error_text.find(' '))))
            << what;
        if (k > start_up) {
          EXPECT_EQ(TestRun::Texts(run.app.Words), kept) << what;
        }
      }
    }
  }
  tally.Print("fault sweep of the program's Save");
}

TEST(SaveKills, AKillBeforeAnyOperationLeavesTheOldFileOrTheNew) {
  DiskSave d;
  const auto& [dir, path, original, words, saved, clean] = d;

  Tally tally;
  int killed = 0, leftovers = 0;
  for (int64_t k = 1; k <= clean.targeted + 1; ++k) {
    WriteBytes(path, original);
    killed += RunInChild([&] {
      SaveOnDisk(path, words, {.first = k, .targets = kFaultEverything, .kill = true});
    });
    leftovers += RemoveLeftovers(dir, {"TAVIN.DIC", "words"});
    ExpectOldOrNew(dir.path(), original, saved, tally, "killed at " + std::to_string(k));
  }
  EXPECT_EQ(killed, clean.targeted);
  tally.Print("SafeSave killed at every operation");
  printf("%d kills, %d left a temporary file\n", killed, leftovers);
}

TEST(SaveKills, TheProgramKilledAtAnyOperationOfItsRun) {
  auto keys = [](TestRun& run) { run.terminal.PushText("AOWL\rSY"); };
  const CleanRun clean = RunWithoutFaults(keys);
  const int64_t whole = clean.operations;
  const std::vector<uint8_t>& saved = clean.dictionary;
  Tally tally;
  int killed = 0;
  for (int64_t k = 1; k <= whole + 1; ++k) {
    TestRun run;
    keys(run);
    killed += RunInChild([&] {
      FaultyFileSystem faulty(RealFileSystem(),
                              {.first = k, .targets = kFaultEverything, .kill = true});
      run.Run(nullptr, faulty);
    });
    RemoveLeftovers(run.dir, {"TAVIN.DIC"});
    ExpectOldOrNew(run.dir.path(), run.original, saved, tally, "killed at " + std::to_string(k));
  }
  EXPECT_EQ(killed, whole);
  tally.Print("the program killed at every operation");
}

TEST(SaveKills, LexidorDictSaveKilledAtRandomMoments) {
  ScratchDir dir;
  const std::string path = dir / "TAVIN.DIC";
  const std::vector<uint8_t> original = TestDictionary(ManyWords(40));
  std::vector<std::string> texts = ManyWords(300);
  {
    FILE* file = std::fopen((dir / "words").c_str(), "w");
    for (const std::string& word : texts) std::fprintf(file, "%s\r\n", word.c_str());
    std::fclose(file);
  }
  const std::string program = std::string(LEXIDOR_BINARY_DIR) + "/lexidor-dict";
  auto start = [&] {
    pid_t child = fork();
    if (child == 0) {
      freopen("/dev/null", "w", stdout);
      execl(program.c_str(), program.c_str(), "save", path.c_str(), (dir / "words").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  };

  // One whole run gives the new file and how long a Save takes.
  WriteBytes(path, original);
  auto began = std::chrono::steady_clock::now();
  pid_t child = start();
  int status = 0;
  waitpid(child, &status, 0);
  auto took = std::chrono::steady_clock::now() - began;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<uint8_t> saved = ReadBytes(path);
  ASSERT_NE(saved, original);

  std::mt19937 random(8);
  int64_t span = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 6 / 5;
  std::uniform_int_distribution<int64_t> moment(0, span);
  Tally tally;
  int killed = 0;
  for (int i = 0; i < 200; ++i) {
    WriteBytes(path, original);
    child = start();
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    killed += WIFSIGNALED(status);
    RemoveLeftovers(dir, {"TAVIN.DIC", "words"});
    ExpectOldOrNew(dir.path(), original, saved, tally, "kill " + std::to_string(i));
  }
  tally.Print("lexidor-dict save killed at random moments");
  printf("%d of 200 kills landed before the program ended\n", killed);
}

// Another program changes the dictionary on disk right before the key
// numbered `at` (from 1) is read.
class ChangingTerminal : public ScriptedTerminal {
 public:
  ChangingTerminal(std::function<void()> change, int at) : change_(std::move(change)), at_(at) {}
  uint8_t ReadKeyCode() override {
    if (++reads_ == at_) change_();
    return ScriptedTerminal::ReadKeyCode();
  }

 private:
  std::function<void()> change_;
  int at_;
  int reads_ = 0;
};

bool AnyScreenShows(const ScriptedTerminal& terminal, const std::string& text) {
  for (const Presentation& p : terminal.Presented())
    for (int row = 1; row <= kScreenRows; ++row)
      if (ScreenText(p.Screen, 1, row, kScreenColumns).find(text) != std::string::npos)
        return true;
  return false;
}

TEST(ConcurrentEdit, ASaveOverADictionaryChangedOnDiskAsksFirst) {
  const std::vector<uint8_t> original = TestDictionary({"CAT", "DOG", "EMU"});
  const std::vector<uint8_t> theirs = TestDictionary({"CAT", "DOG", "EMU", "YAK"});
  const std::string question = "Dictionary changed on disk. Overwrite? ";
  struct Case {
    const char* what;
    bool by_rename;  // else rewritten in place, the same inode
    const char* answer;
  } cases[] = {
      {"replaced, N", true, "N"},
      {"rewritten in place, N", false, "N"},
      {"replaced, Y", true, "Y"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir / "TAVIN.DIC";
    WriteBytes(path, original);
    auto change = [&] {
      if (!c.by_rename) return WriteBytes(path, theirs);
      WriteBytes(dir / "theirs", theirs);
      std::rename((dir / "theirs").c_str(), path.c_str());
    };
    ChangingTerminal terminal(change, 6);
    terminal.PushText("AOWL\r");  // five keys; the change comes before the sixth
    terminal.PushText("SY");
    terminal.PushText(c.answer);
    terminal.PushText("QY");
    App app;
    {
      WorkingDirectory cwd(dir.path());
      EXPECT_EQ(StartUp(app, terminal, RealFileSystem(), nullptr), 0) << c.what;
    }
    EXPECT_TRUE(AnyScreenShows(terminal, question)) << c.what;
    if (c.answer[0] == 'N') {
      EXPECT_EQ(ReadBytes(path), theirs) << c.what;
      EXPECT_EQ(terminal.KeysLeft(), 0u) << c.what;  // Quit came from the loop
    } else {
      // Replaced as the user asked, from the file the run had open.
      EXPECT_EQ(ReadBytes(path), SavedByTheEngine(original, ListOf({"CAT", "DOG", "EMU", "OWL"})))
          << c.what;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"TAVIN.DIC"}) << c.what;
  }
}

TEST(ConcurrentEdit, AnUnchangedDictionaryIsSavedWithoutTheQuestion) {
  TestRun run;
  run.terminal.PushText("AOWL\rSY");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_FALSE(AnyScreenShows(run.terminal, "Dictionary changed on disk"));
  EXPECT_EQ(run.Dictionary(), SavedByTheEngine(run.original, ListOf({"CAT", "DOG", "EMU", "OWL"})));
}

}  // namespace
}  // namespace lexidor
