#include "platform/file.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/scratch_dir.h"

namespace lexidor {
namespace {

// A file on disk and one in memory, given the same random reads, writes
// and truncations around the edges of the disk file's read-ahead window
// (16 KiB): every read returns the same bytes and the same count, and the
// disk file ends with the same bytes.
TEST(PosixFile, ReadsWhatWasWrittenAroundItsReadAhead) {
  ScratchDir dir;
  std::mt19937 random(20261220);
  std::vector<uint8_t> start(40000);
  for (uint8_t& b : start) b = static_cast<uint8_t>(random());
  WriteBytes(dir / "F", start);
  MemoryFileSystem memory;
  memory.Put("F", start);
  std::string err;
  std::unique_ptr<File> disk = RealFileSystem().Open(dir / "F", OpenMode::ReadWrite, &err);
  std::unique_ptr<File> model = memory.Open("F", OpenMode::ReadWrite, &err);
  ASSERT_TRUE(disk && model) << err;

  auto pick = [&](int n) { return static_cast<int64_t>(random() % static_cast<unsigned>(n)); };
  auto position = [&]() -> int64_t {
    // Near a window edge, near the end of the file, or anywhere.
    int64_t size = 0;
    model->Size(&size, &err);
    switch (pick(3)) {
      case 0: return 16384 * pick(4) - 4 + pick(8);
      case 1: return size - 6 + pick(12);
      default: return pick(50000);
    }
  };
  for (int step = 0; step < 20000; ++step) {
    int64_t at = std::max<int64_t>(0, position());
    size_t count = static_cast<size_t>(pick(8) == 0 ? pick(9000) : 1 + pick(6));
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: {
        std::vector<uint8_t> bytes(count);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        ASSERT_TRUE(disk->WriteAt(at, bytes.data(), count, &err)) << err;
        ASSERT_TRUE(model->WriteAt(at, bytes.data(), count, &err));
        break;
      }
      case 3:
        if (pick(20) == 0) {
          ASSERT_TRUE(disk->Truncate(at, &err)) << err;
          ASSERT_TRUE(model->Truncate(at, &err));
        }
        break;
      default: {
        std::vector<uint8_t> a(count, 0xee), b(count, 0xee);
        size_t got_a = 0, got_b = 0;
        ASSERT_TRUE(disk->ReadAt(at, a.data(), count, &got_a, &err)) << err;
        ASSERT_TRUE(model->ReadAt(at, b.data(), count, &got_b, &err));
        ASSERT_EQ(got_a, got_b) << "step " << step << " at " << at;
        ASSERT_EQ(a, b) << "step " << step << " at " << at;
      }
    }
  }
  ASSERT_TRUE(disk->Close(&err)) << err;
  EXPECT_EQ(ReadBytes(dir / "F"), *memory.Get("F"));
}

TEST(PosixFile, ReportsReadsAndWritesOnAClosedFile) {
  ScratchDir dir;
  WriteBytes(dir / "F", {1, 2, 3});
  std::string err;
  std::unique_ptr<File> file = RealFileSystem().Open(dir / "F", OpenMode::ReadWrite, &err);
  ASSERT_TRUE(file) << err;
  uint8_t byte = 0;
  size_t got = 0;
  ASSERT_TRUE(file->ReadAt(1, &byte, 1, &got, &err));
  EXPECT_EQ(byte, 2);
  ASSERT_TRUE(file->Close(&err));
  EXPECT_FALSE(file->ReadAt(1, &byte, 1, &got, &err));
  EXPECT_FALSE(file->WriteAt(1, &byte, 1, &err));
}

}  // namespace
}  // namespace lexidor
