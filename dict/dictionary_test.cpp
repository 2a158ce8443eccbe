#include "dict/dictionary.h"

#include <gtest/gtest.h>

#include "platform/exit_chain.h"
#include "testing/dictionary_fixture.h"

namespace lexidor {
namespace {

// Three empty-trie sections A, B, C in file order, told apart by WordCount.
std::vector<uint8_t> ThreeSections() {
  std::vector<uint8_t> image;
  for (int32_t i = 0; i < 3; ++i) {
    SectionHeader header = TestHeader(i != 1, 1, 2 + i);
    header.WordCount = 'A' + i;
    AppendSection(image, header, {MakeNode('A', LastSibling | EndOfWord, 0)});
  }
  return image;
}

std::string ListedOrder(const Engine& engine) {
  std::string order;
  for (const Section& s : engine.SectionList) order += static_cast<char>(s.Header.WordCount);
  return order;
}

// Where A, B and C start: capacities 2, 3 and 4.
constexpr int32_t kOffsetB = kHeaderSize + 3 * 2;
constexpr int32_t kOffsetC = kOffsetB + kHeaderSize + 3 * 3;

TEST(OpenDictionary, ListsTheSectionLastInTheFileFirst) {
  OpenTestDictionary t(ThreeSections());
  EXPECT_EQ(ListedOrder(t.engine), "CBA");
  std::vector<int32_t> found;
  for (const Section& s : t.engine.SectionList) {
    EXPECT_EQ(s.NodeBase, s.Header.HeaderPos + kHeaderSize - 3);
    found.push_back(s.Header.HeaderPos);
  }
  EXPECT_EQ(found, (std::vector<int32_t>{kOffsetC, kOffsetB, 0}));
  EXPECT_FALSE(t.engine.FileDamaged);
  EXPECT_FALSE(t.engine.DictionaryModified);
}

TEST(OpenDictionary, TrailingBytes) {
  // Up to six bytes after the last node array are ignored; seven or more
  // start a header, which is read only when the file holds it whole (and
  // whose Capacity of 0x1a1a1a1a then marks the file damaged).
  struct Case {
    size_t extra;
    size_t sections;
    bool damaged;
  } cases[] = {
      {1, 3, false}, {2, 3, false}, {6, 3, false}, {7, 3, true}, {85, 3, true}, {86, 4, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = ThreeSections();
    image.resize(image.size() + c.extra, 0x1a);  // 86 bytes: Capacity 0x1a1a1a1a
    OpenTestDictionary t(image);
    EXPECT_EQ(t.engine.SectionList.size(), c.sections) << c.extra;
    EXPECT_EQ(ListedOrder(t.engine).substr(c.sections - 3), "CBA") << c.extra;
    EXPECT_EQ(t.engine.FileDamaged, c.damaged) << c.extra;
  }
}

TEST(OpenDictionary, NeedsOneWholeHeader) {
  for (size_t size : {0, 1, 85}) {
    MemoryFileSystem files;
    files.Put("D", std::vector<uint8_t>(size, 0));
    Engine engine;
    engine.Files = &files;
    InitEngine(engine);
    EXPECT_FALSE(OpenDictionary(engine, "D")) << size;
    EXPECT_FALSE(engine.FileIsOpen);
    EXPECT_TRUE(engine.SectionList.empty());
    EXPECT_EQ(engine.OpenPath, "D");
  }
}

TEST(OpenDictionary, AMissingFileLeavesTheEngineClosed) {
  MemoryFileSystem files;
  Engine engine;
  engine.Files = &files;
  InitEngine(engine);
  EXPECT_FALSE(OpenDictionary(engine, "NOPE"));
  EXPECT_FALSE(engine.FileIsOpen);
  EXPECT_TRUE(engine.SectionList.empty());
  EXPECT_TRUE(engine.OpenPath.empty());
}

TEST(OpenDictionary, AbsurdCapacitiesEndTheChain) {
  for (int32_t capacity : {-1, -28, -29, -1000000, INT32_MIN, INT32_MAX}) {
    std::vector<uint8_t> image = ThreeSections();
    SectionHeader header = TestHeader(true, 1, capacity);
    HeaderBytes bytes = EncodeHeader(header);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    OpenTestDictionary t(image);
    EXPECT_EQ(t.engine.SectionList.size(), 1u) << capacity;
    EXPECT_TRUE(t.engine.FileDamaged) << capacity;
  }
}

TEST(OpenDictionary, ImpossibleHeadersMarkTheFileDamaged) {
  // One main section of four slots, of which the file holds `in_file`;
  // its header's fields are then set as given.
  struct Case {
    int32_t used, capacity;
    size_t in_file;
    int32_t header_pos;
    bool damaged;
  } cases[] = {
      {2, 4, 4, 0, false},
      {5, 4, 4, 0, false},  // UsedCount naming the next free slot
      {0, 4, 4, 0, false},
      {2, 4, 2, 0, false},  // cut behind the used nodes, as a reset leaves it
      {2, 4, 1, 0, true},   // the file ends inside the used nodes
      {6, 4, 4, 0, true},
      {-1, 4, 4, 0, true},
      {2, 0, 4, 0, true},
      {2, kMaxChildIndex + 1, 4, 0, true},
      {2, 0x05000007, 4, 0, true},  // a new section would land 250 MB on
      {2, 4, 4, 3, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image;
    AppendSection(image, TestHeader(true, 2, 4),
                  {MakeNode('Z', LastSibling, 2), MakeNode('Z', EndOfWord | LastSibling, 0),
                   MakeNode('Q', LastSibling, 0), MakeNode('Q', LastSibling, 0)});
    image.resize(kHeaderSize + 3 * c.in_file);
    SectionHeader header = TestHeader(true, c.used, c.capacity);
    header.HeaderPos = c.header_pos;
    HeaderBytes bytes = EncodeHeader(header);
    std::copy(bytes.begin(), bytes.end(), image.begin());

    OpenTestDictionary t(image);
    EXPECT_EQ(t.engine.FileDamaged, c.damaged) << c.used << " " << c.capacity;
  }
}

// Notes every write that reaches a memory file.
struct Write {
  int64_t offset;
  size_t count;
  bool operator==(const Write&) const = default;
};

class RecordingFileSystem : public FileSystem {
 public:
  MemoryFileSystem memory;
  std::vector<Write> writes;
  int closes = 0;

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode, std::string* err) override {
    std::unique_ptr<File> file = memory.Open(path, mode, err);
    if (!file) return nullptr;
    return std::make_unique<RecordingFile>(*this, std::move(file));
  }

 private:
  class RecordingFile : public File {
   public:
    RecordingFile(RecordingFileSystem& owner, std::unique_ptr<File> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    bool ReadAt(int64_t offset, uint8_t* data, size_t count, size_t* got,
                std::string* err) override {
      return inner_->ReadAt(offset, data, count, got, err);
    }
    bool WriteAt(int64_t offset, const uint8_t* data, size_t count, std::string* err) override {
      owner_.writes.push_back({offset, count});
      return inner_->WriteAt(offset, data, count, err);
    }
    bool Size(int64_t* size, std::string* err) override { return inner_->Size(size, err); }
    bool Truncate(int64_t size, std::string* err) override { return inner_->Truncate(size, err); }
    bool Sync(std::string* err) override { return inner_->Sync(err); }
    bool Close(std::string* err) override {
      ++owner_.closes;
      return inner_->Close(err);
    }

   private:
    RecordingFileSystem& owner_;
    std::unique_ptr<File> inner_;
  };
};

struct Recorded {
  RecordingFileSystem files;
  Engine engine;
  Recorded() {
    files.memory.Put("D", ThreeSections());
    engine.Files = &files;
    InitEngine(engine);
    EXPECT_TRUE(OpenDictionary(engine, "D"));
  }
};

const std::vector<Write> kEveryHeader = {
    {kOffsetC, kHeaderSize}, {kOffsetB, kHeaderSize}, {0, kHeaderSize}};

TEST(FlushAndClose, WritesNothingWhenUnmodified) {
  Recorded r;
  FlushAndClose(r.engine);
  EXPECT_TRUE(r.files.writes.empty());
  EXPECT_EQ(r.files.closes, 1);
  EXPECT_FALSE(r.engine.FileIsOpen);
  EXPECT_TRUE(r.engine.SectionList.empty());
}

TEST(FlushAndClose, WritesEveryHeaderOnceWhenModified) {
  Recorded r;
  r.engine.DictionaryModified = true;
  r.engine.SectionList.back().Header.WordCount = 4321;  // section A, a main one
  FlushAndClose(r.engine);
  FlushAndClose(r.engine);
  RunExitChain();  // the hook finds the dictionary closed
  EXPECT_EQ(r.files.writes, kEveryHeader);
  EXPECT_EQ(r.files.closes, 1);
  std::vector<uint8_t> expected = ThreeSections();
  expected[77] = 4321 & 0xff;
  expected[78] = 4321 >> 8;
  EXPECT_EQ(*r.files.memory.Get("D"), expected);
}

TEST(FlushAndClose, TheExitHookWritesBackAnOpenDictionary) {
  Recorded r;
  r.engine.DictionaryModified = true;
  RunExitChain();
  EXPECT_EQ(r.files.writes, kEveryHeader);
  EXPECT_EQ(r.files.closes, 1);
  EXPECT_FALSE(r.engine.FileIsOpen);
}

TEST(FlushAndClose, AHeaderIsWrittenWhereItWasFound) {
  // A damaged HeaderPos must not send the write elsewhere in the file.
  Recorded r;
  r.engine.DictionaryModified = true;
  r.engine.SectionList.front().Header.HeaderPos = 5000;
  FlushAndClose(r.engine);
  EXPECT_EQ(r.files.writes, kEveryHeader);
  EXPECT_TRUE(r.engine.FileDamaged);
  EXPECT_EQ(r.files.memory.Get("D")->size(), ThreeSections().size());
}

TEST(OpenDictionary, OpeningAgainWritesNothing) {
  Recorded r;
  r.engine.DictionaryModified = true;
  EXPECT_TRUE(OpenDictionary(r.engine, "D"));
  EXPECT_FALSE(r.engine.DictionaryModified);
  EXPECT_TRUE(r.files.writes.empty());
  EXPECT_EQ(r.files.closes, 1);
  EXPECT_EQ(ListedOrder(r.engine), "CBA");
}

}  // namespace
}  // namespace lexidor
