#include "platform/word_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"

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
      {"\x1a"
       "AB\r\n",
       {}},
      {"AB\r\nCD\r\n", {"AB", "CD"}},
      {"AB\nCD\n", {"AB", "CD"}},
      {"AB\rCD\r", {"AB", "CD"}},
      {"AB\r\nCD", {"AB", "CD"}},
      {"AB\n\rCD", {"AB", "", "CD"}},
      {"AB\r\rCD\n\n", {"AB", "", "CD", ""}},
      {"\r\n", {""}},
      {"AB\x1a"
       "CD\r\nEF",
       {"AB"}},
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

// Between the write and the cut of a rewrite in place, the old file's last
// bytes lie behind the new lines: with the tail over
// them, the file reads as the new lines and empty ones, whatever their
// count, odd or even.
TEST(WordLinesInterimTail, TheOldBytesReadAsEmptyLines) {
  ScratchDir dir;
  const std::string lines = "CAT\r\nDOG\r\n";
  const std::vector<uint8_t> image(lines.begin(), lines.end());
  for (size_t past : {1, 2, 3, 4, 4097}) {
    std::vector<uint8_t> tail = WordLinesInterimTail(image, image.size() + past);
    EXPECT_EQ(tail.size(), past);
    std::vector<uint8_t> file = image;
    file.insert(file.end(), tail.begin(), tail.end());
    WriteBytes(dir / "words", file);
    std::vector<std::string> read;
    for (const std::string& line : Lines(dir / "words"))
      if (!line.empty()) read.push_back(line);
    EXPECT_EQ(read, (std::vector<std::string>{"CAT", "DOG"})) << past;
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

TEST(OpenWordFile, TakesRegularFilesAndPipesOnly) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  pid_t writer = ::fork();
  if (writer == 0) {
    FILE* out = std::fopen((dir / "fifo").c_str(), "w");
    std::fputs("one\ntwo\n", out);
    std::fclose(out);
    ::_exit(0);
  }
  EXPECT_EQ(Lines(dir / "fifo"), (std::vector<std::string>{"one", "two"}));
  ::waitpid(writer, nullptr, 0);
  for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
    WordFileReader reader;
    std::string err;
    EXPECT_FALSE(OpenWordFile(reader, device, &err)) << device;
    EXPECT_EQ(err, "Cannot open " + std::string(device) + ": not a regular file or a pipe");
  }
}

TEST(ReadWordLine, AnEndlessLineIsPolledEveryFewThousandBytes) {
  ScratchDir dir;
  PutText(dir / "long", std::string(3 * kPollBytes + 10, 'a') + "\nnext\n");
  WordFileReader reader;
  std::string err;
  ASSERT_TRUE(OpenWordFile(reader, dir / "long", &err)) << err;
  int polls = 0;
  reader.KeepReading = [&] { return ++polls < 2; };
  std::string line;
  ASSERT_TRUE(ReadWordLine(reader, &line));
  EXPECT_EQ(line, std::string(20, 'a'));
  EXPECT_EQ(polls, 2);
  EXPECT_TRUE(reader.Stopped);
  EXPECT_EQ(std::ftell(reader.Stream), static_cast<long>(2 * kPollBytes));
  EXPECT_FALSE(ReadWordLine(reader, &line));  // the text has ended there
}

}  // namespace
}  // namespace lexidor
