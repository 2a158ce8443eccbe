#include "testing/faulty_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lexidor {
namespace {

struct Fixture {
  MemoryFileSystem memory;
  FaultyFileSystem faulty{memory};
  std::unique_ptr<File> file;
  Fixture() {
    memory.Put("F", std::vector<uint8_t>(8, 0));
    std::string err;
    file = faulty.Open("F", OpenMode::ReadWrite, &err);
    EXPECT_TRUE(file) << err;
  }
  // Writes byte i at offset i for i = 1..n; returns which writes succeeded.
  std::string WriteEach(int n) {
    std::string result;
    for (int i = 1; i <= n; ++i) {
      uint8_t b = static_cast<uint8_t>(i);
      std::string err;
      result += file->WriteAt(i, &b, 1, &err) ? '+' : '-';
    }
    return result;
  }
};

TEST(FaultyFile, FailsThePlannedWrites) {
  struct Case {
    FaultPlan plan;
    std::string outcome;
  } cases[] = {
      {{}, "++++++"},
      {{.first = 3}, "++-+++"},
      {{.first = 3, .from_then_on = true}, "++----"},
      {{.first = 1, .from_then_on = true}, "------"},
      {{.first = 3, .targets = kFaultReads}, "++++++"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.faulty.SetPlan(c.plan);
    EXPECT_EQ(f.WriteEach(6), c.outcome) << c.plan.first;
    // A failed write changes nothing underneath.
    const std::vector<uint8_t>& bytes = *f.memory.Get("F");
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(bytes[i], c.outcome[i - 1] == '+' ? i : 0) << i;
  }
}

TEST(FaultyFile, ReportsTheErrnoMessage) {
  for (int error : {ENOSPC, EIO}) {
    Fixture f;
    f.faulty.SetPlan({.first = 1, .error = error});
    uint8_t b = 1;
    std::string err;
    EXPECT_FALSE(f.file->WriteAt(0, &b, 1, &err));
    EXPECT_EQ(err, std::string("write: ") + strerror(error));
  }
}

TEST(FaultyFile, FailsReadsAndSyncsWhenTargeted) {
  Fixture f;
  f.faulty.SetPlan(
      {.first = 2, .from_then_on = true, .error = EIO, .targets = kFaultReads | kFaultSyncs});
  uint8_t buffer[4];
  size_t got = 99;
  std::string err;
  EXPECT_TRUE(f.file->ReadAt(0, buffer, 4, &got, &err));
  EXPECT_EQ(got, 4u);
  EXPECT_FALSE(f.file->ReadAt(0, buffer, 4, &got, &err));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(err, std::string("read: ") + strerror(EIO));
  EXPECT_FALSE(f.file->Sync(&err));
  EXPECT_EQ(err, std::string("fsync: ") + strerror(EIO));
  EXPECT_EQ(f.WriteEach(2), "++");  // writes are not targeted
}

TEST(FaultyFile, CountsEveryOperation) {
  Fixture f;
  f.WriteEach(3);
  uint8_t b;
  size_t got;
  int64_t size;
  std::string err;
  f.file->ReadAt(0, &b, 1, &got, &err);
  f.file->Size(&size, &err);
  f.file->Sync(&err);
  f.file->Truncate(4, &err);
  f.file->Close(&err);
  const IoCounts& counts = f.faulty.counts();
  EXPECT_EQ(counts.opens, 1);
  EXPECT_EQ(counts.writes, 3);
  EXPECT_EQ(counts.reads, 1);
  EXPECT_EQ(counts.syncs, 1);
  EXPECT_EQ(counts.truncates, 1);
  EXPECT_EQ(counts.others, 2);
  EXPECT_EQ(counts.total(), 9);
  EXPECT_EQ(counts.targeted, 3);
  EXPECT_EQ(counts.failed, 0);

  // After a reset the ordinal of the plan starts again.
  f.faulty.ResetCounts();
  EXPECT_EQ(f.faulty.counts().total(), 0);
  std::string reopen_err;
  f.file = f.faulty.Open("F", OpenMode::ReadWrite, &reopen_err);
  f.faulty.SetPlan({.first = 1});
  EXPECT_EQ(f.WriteEach(2), "-+");
}

TEST(FaultyFile, RecordsTheOffsetsOfWritesPassedOn) {
  Fixture f;
  f.WriteEach(1);  // before recording
  f.faulty.RecordWriteOffsets();
  f.faulty.SetPlan({.first = 3});  // the second write from here, at offset 2
  f.WriteEach(4);
  EXPECT_EQ(f.faulty.WriteOffsets(), (std::vector<int64_t>{1, 3, 4}));
  f.faulty.ResetCounts();
  EXPECT_TRUE(f.faulty.WriteOffsets().empty());
}

TEST(FaultyFile, OpenFailsLikeTheWrappedFileSystem) {
  Fixture f;
  std::string err;
  EXPECT_FALSE(f.faulty.Open("missing", OpenMode::ReadWrite, &err));
  EXPECT_EQ(err, "missing: No such file or directory");
}

}  // namespace
}  // namespace lexidor
