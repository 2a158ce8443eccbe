#include "lists/word_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "lists/list_fixture.h"
#include "platform/scratch_dir.h"
#include "screen/test_console.h"

namespace lexidor {
namespace {

void PutText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<std::string> Lines(const std::string& path) {
  WordFileReader reader;
  std::string err;
  EXPECT_TRUE(OpenWordFile(reader, path, &err)) << err;
  std::vector<std::string> lines;
  std::string line;
  while (ReadWordLine(reader, &line)) lines.push_back(line);
  EXPECT_FALSE(ReadWordLine(reader, &line));
  return lines;
}

TEST(ReadWordLine, SplitsLinesAndEndsAtCtrlZ) {
  using L = std::vector<std::string>;
  struct Case {
    std::string bytes;
    L lines;
  } cases[] = {
      {"", {}},
      {"\x1a", {}},
      {"\x1a" "AB\r\n", {}},
      {"AB\r\nCD\r\n", {"AB", "CD"}},
      {"AB\nCD\n", {"AB", "CD"}},
      {"AB\rCD\r", {"AB", "CD"}},
      {"AB\r\nCD", {"AB", "CD"}},
      {"AB\n\rCD", {"AB", "", "CD"}},
      {"AB\r\rCD\n\n", {"AB", "", "CD", ""}},
      {"\r\n", {""}},
      {"AB\x1a" "CD\r\nEF", {"AB"}},
      {"AB\r\x1a\nCD", {"AB"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nNEXT", {"ABCDEFGHIJKLMNOPQRST", "NEXT"}},
      {"ABCDEFGHIJKLMNOPQRSTUV\x1aWX\nNEXT", {"ABCDEFGHIJKLMNOPQRST"}},
      {"good bye\n", {"good bye"}},
      {std::string("A\0B\n", 4), {std::string("A\0B", 3)}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    PutText(dir / "words", c.bytes);
    EXPECT_EQ(Lines(dir / "words"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(OpenWordFile, FailsForAMissingFileOrADirectory) {
  ScratchDir dir;
  WordFileReader reader;
  std::string err;
  EXPECT_FALSE(OpenWordFile(reader, dir / "missing", &err));
  EXPECT_EQ(err, "Cannot open " + (dir / "missing") + ": No such file or directory");
  EXPECT_FALSE(OpenWordFile(reader, dir.path(), &err));
  std::string line;
  EXPECT_FALSE(ReadWordLine(reader, &line));
}

TEST(AddWordFile, AddsEachLineThroughAddWordAndCountsEveryLine) {
  ScratchDir dir;
  PutText(dir / "words",
            "good bye\r\n0123456789abcdefghij\r\n\r\n123\r\nzebra\r\nGOODBYE\r\n");
  WordList list;
  Build(list, ">ZEBRA");
  for (int pass = 0; pass < 2; ++pass) {
    WordFileReader reader;
    std::string err;
    ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
    std::vector<size_t> counts;
    AddWordFile(reader, list, [&](size_t lines) {
      counts.push_back(lines);
      return true;
    });
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Show(list), "*ABCDEFGHIJ *GOODBYE >ZEBRA");
  }
}

TEST(AddWordFile, StoppingStillAddsTheLineBeingProcessed) {
  ScratchDir dir;
  PutText(dir / "words", "one\ntwo\nthree\nfour\n");
  WordFileReader reader;
  std::string err;
  ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
  WordList list;
  size_t calls = 0;
  AddWordFile(reader, list, [&](size_t lines) {
    ++calls;
    return lines < 2;
  });
  EXPECT_EQ(calls, 2u);
  EXPECT_EQ(Show(list), "*>ONE *TWO");
}

TEST(WriteWordList, WritesEveryTextWithCrLf) {
  ScratchDir dir;
  WordList list;
  std::string err;
  ASSERT_TRUE(WriteWordList(list, dir / "empty", &err)) << err;
  EXPECT_TRUE(ReadBytes(dir / "empty").empty());

  Build(list, "*A >BC *IT'S");
  PutText(dir / "words", "an older and longer file\r\n");
  ASSERT_TRUE(WriteWordList(list, dir / "words", &err)) << err;
  std::vector<uint8_t> bytes = ReadBytes(dir / "words");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "A\r\nBC\r\nIT'S\r\n");

  WordList again;
  WordFileReader reader;
  ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
  AddWordFile(reader, again, nullptr);
  EXPECT_EQ(Show(again), "*>A *BC *IT'S");
}

TEST(WriteWordList, ReportsFailureWithFileAndReason) {
  ScratchDir dir;
  WordList list;
  Build(list, ">A B");
  std::string err;
  EXPECT_FALSE(WriteWordList(list, dir / "no/such/dir", &err));
  EXPECT_EQ(err, "Cannot create " + (dir / "no/such/dir") +
                     ": No such file or directory");
  EXPECT_EQ(Show(list), ">A B");
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full for a full disk";
  EXPECT_FALSE(WriteWordList(list, "/dev/full", &err));
  EXPECT_EQ(err, "Cannot write /dev/full: No space left on device");
}

constexpr uint8_t kEscape = 27;

// The console in a scratch directory, for the prompt-driven commands, which
// take file names relative to the current directory.
struct Prompted : TestConsole {
  ScratchDir dir;
  WorkingDirectory cwd{dir.path()};
  VideoMemory before;
  Prompted() {
    SetBackground(console, console.Scheme.NormalBackground);
    ClearWindow(console);
    before = console.Screen;
  }
  // Whether any presented screen showed `text` at (column, row).
  bool Showed(int column, int row, const std::string& text) const {
    for (const Presentation& p : terminal.Presented()) {
      if (ScreenText(p.Screen, column, row, static_cast<int>(text.size())) == text)
        return true;
    }
    return false;
  }
};

TEST(LoadWordFile, AddsTheFileAndWipesTheStatusLines) {
  Prompted t;
  PutText("words", "one\r\ntwo\r\n");
  t.terminal.PushText("missing\r");  // asked again, without a message
  t.terminal.PushText("words\r");
  t.terminal.PushKey('x');           // read and thrown away
  WordList list;
  LoadWordFile(t.console, list);
  EXPECT_EQ(Show(list), "*>ONE *TWO");
  EXPECT_EQ(t.terminal.KeysLeft(), 0u);
  EXPECT_TRUE(t.Showed(34, 8, "[ESC] to stop"));
  EXPECT_TRUE(t.Showed(35, 7, "Words: 1 "));
  EXPECT_EQ(t.console.Screen, t.before);  // status wiped, boxes gone
}

TEST(LoadWordFile, AMillionLinesAreWipedToTheLastDigit) {
  Prompted t;
  PutText("blank", std::string(1'000'000, '\n'));
  t.terminal.PushText("blank\r");
  WordList list;
  LoadWordFile(t.console, list);
  EXPECT_EQ(t.console.Screen, t.before);  // "Words: 1000000" gone to the last digit
}

TEST(LoadWordFile, EscapeStopsAfterTheLineBeingRead) {
  Prompted t;
  PutText("words", "one\ntwo\nthree\nfour\nfive\n");
  t.terminal.PushText("words\r");
  t.terminal.PushKey('x');
  t.terminal.PushKey('y');
  t.terminal.PushKey(kEscape);  // seen while the third line is read
  t.terminal.PushKey('z');      // left for the command loop
  WordList list;
  Build(list, ">FOUR");
  LoadWordFile(t.console, list);
  EXPECT_EQ(Show(list), ">FOUR *ONE *THREE *TWO");
  EXPECT_EQ(t.terminal.KeysLeft(), 1u);
  EXPECT_TRUE(t.Showed(35, 7, "Words: 3"));
  EXPECT_EQ(t.console.Screen, t.before);
}

TEST(LoadWordFile, EmptyAnswerOrEmptyFileChangeNothing) {
  for (const char* answer : {"\r", "empty\r", "ctrlz\r"}) {
    Prompted t;
    PutText("empty", "");
    PutText("ctrlz", "\x1a" "hidden\r\n");
    t.terminal.PushText(answer);
    WordList list;
    Build(list, ">A");
    LoadWordFile(t.console, list);
    EXPECT_EQ(Show(list), ">A") << answer;
    EXPECT_FALSE(t.Showed(35, 7, "Words:")) << answer;
    EXPECT_EQ(t.console.Screen, t.before) << answer;
  }
}

TEST(WriteWordFile, WritesTheListToTheFileNamed) {
  Prompted t;
  WordList list;
  Build(list, "*A >B");
  t.terminal.PushText("\r");  // an empty answer writes nothing
  WriteWordFile(t.console, list);
  EXPECT_TRUE(t.dir.Names().empty());

  t.terminal.PushText("out.txt\r");
  WriteWordFile(t.console, list);
  std::vector<uint8_t> bytes = ReadBytes("out.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "A\r\nB\r\n");
  EXPECT_EQ(Show(list), "*A >B");
}

TEST(WriteWordFile, FailureIsShownUntilAKeyIsPressed) {
  Prompted t;
  t.terminal.PushText("nodir/out.txt\r");
  t.terminal.PushKey('k');  // closes the message
  WordList list;
  Build(list, ">A");
  WriteWordFile(t.console, list);
  EXPECT_EQ(t.terminal.KeysLeft(), 0u);
  bool shown = false;
  const std::string message = "Cannot create nodir/out.txt: No such file or directory";
  for (const Presentation& p : t.terminal.Presented()) {
    for (int row = 1; row <= kScreenRows; ++row) {
      shown |= ScreenText(p.Screen, 1, row, kScreenColumns).find(message) !=
               std::string::npos;
    }
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(t.console.Screen, t.before);
  EXPECT_EQ(Show(list), ">A");
}

}  // namespace
}  // namespace lexidor
