#include "lists/word_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/list_fixture.h"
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
  PutText(dir / "words", "good bye\r\n0123456789abcdefghij\r\n\r\n123\r\nzebra\r\nGOODBYE\r\n");
  WordList list;
  Build(list, ">ZEBRA");
  for (int pass = 0; pass < 2; ++pass) {
    WordFileReader reader;
    std::string err;
    ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
    std::vector<size_t> counts;
    EXPECT_TRUE(AddWordFile(
        reader, list,
        [&](size_t lines) {
          counts.push_back(lines);
          return true;
        },
        &err));
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Show(list), "*ABCDEFGHIJ *GOODBYE >ZEBRA");
  }
}

// A stream of endless "word" lines whose n-th read fails with EIO.
FILE* FailingStream(int failing_read) {
  static int reads;
  reads = 0;
  static int fail_at;
  fail_at = failing_read;
  cookie_io_functions_t io{};
  io.read = [](void*, char* buffer, size_t size) -> ssize_t {
    if (++reads == fail_at) {
      errno = EIO;
      return -1;
    }
    size = std::min<size_t>(size, 100);  // 20 lines a read
    for (size_t i = 0; i < size; ++i) buffer[i] = "WORD\n"[i % 5];
    return static_cast<ssize_t>(size);
  };
  return fopencookie(nullptr, "r", io);
}

TEST(AddWordFile, AReadErrorFailsTheLoadAndKeepsTheWordsBefore) {
  WordFileReader reader;
  reader.Stream = FailingStream(5);
  WordList list;
  size_t lines = 0;
  std::string err;
  EXPECT_FALSE(AddWordFile(
      reader, list,
      [&](size_t read) {
        lines = read;
        return true;
      },
      &err));
  EXPECT_EQ(err, "Input/output error");
  EXPECT_EQ(lines, 80u);  // four reads of 20 lines
  EXPECT_EQ(Show(list), "*>WORD");
  EXPECT_TRUE(reader.Failed);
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

TEST(AddWordFile, StoppingStillAddsTheLineBeingProcessed) {
  ScratchDir dir;
  PutText(dir / "words", "one\ntwo\nthree\nfour\n");
  WordFileReader reader;
  std::string err;
  ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
  WordList list;
  size_t calls = 0;
  AddWordFile(
      reader, list,
      [&](size_t lines) {
        ++calls;
        return lines < 2;
      },
      &err);
  EXPECT_EQ(calls, 2u);
  EXPECT_EQ(Show(list), "*>ONE *TWO");
}

TEST(WriteWordList, WritesEveryTextWithCrLf) {
  ScratchDir dir;
  WordList list;
  std::string err;
  ASSERT_TRUE(WriteWordList(list, dir / "empty", RealFileSystem(), &err)) << err;
  EXPECT_TRUE(ReadBytes(dir / "empty").empty());

  Build(list, "*A >BC *IT'S");
  PutText(dir / "words", "an older and longer file\r\n");
  ASSERT_TRUE(WriteWordList(list, dir / "words", RealFileSystem(), &err)) << err;
  std::vector<uint8_t> bytes = ReadBytes(dir / "words");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "A\r\nBC\r\nIT'S\r\n");

  WordList again;
  WordFileReader reader;
  ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
  AddWordFile(reader, again, nullptr, &err);
  EXPECT_EQ(Show(again), "*>A *BC *IT'S");
}

TEST(WriteWordList, ReportsFailureWithFileAndReason) {
  ScratchDir dir;
  WordList list;
  Build(list, ">A B");
  std::string err;
  EXPECT_FALSE(WriteWordList(list, dir / "no/such/dir", RealFileSystem(), &err));
  EXPECT_EQ(err, "Cannot write " + (dir / "no/such/dir") + ": No such file or directory");
  EXPECT_EQ(Show(list), ">A B");
  // A device is no file to put a word list in.
  EXPECT_FALSE(WriteWordList(list, "/dev/full", RealFileSystem(), &err));
  EXPECT_EQ(err, "Cannot write /dev/full: not a regular file");
}

}  // namespace
}  // namespace lexidor
