#include "dict/make_room.h"

#include <gtest/gtest.h>

#include "testing/dictionary_fixture.h"
#include "testing/faulty_file.h"
#include "testing/trie_text.h"

namespace lexidor {
namespace {

// A user section holding BAT, BATS and BOT as insertion leaves them, with
// free slots behind, opened through a counting file system.
struct Fixture {
  OpenTestDictionary dict{Image()};
  FaultyFileSystem counting{dict.files};
  Fixture() {
    dict.engine.Files = &counting;
    EXPECT_TRUE(OpenDictionary(dict.engine, "D"));
    counting.ResetCounts();
  }
  static std::vector<uint8_t> Image() {
    std::vector<uint8_t> image;
    AppendSection(
        image, TestHeader(false, 7, 20),
        {MakeNode('B', 0, 3), MakeNode('A', LastSibling | EndOfWord, 0), MakeNode('O', 0, 7),
         MakeNode('A', LastSibling, 5), MakeNode('T', LastSibling | EndOfWord, 6),
         MakeNode('S', LastSibling | EndOfWord, 0), MakeNode('T', LastSibling | EndOfWord, 0)});
    return image;
  }
  Engine& engine() { return dict.engine; }
  Section& section() { return dict.engine.SectionList.front(); }
};

TEST(MakeRoom, AtTheEndOfTheUsedAreaTouchesNothing) {
  for (bool subtree : {false, true}) {
    Fixture f;
    MakeRoom(f.engine(), f.section(), 8, subtree);
    EXPECT_EQ(f.section().Header.UsedCount, 8);
    EXPECT_EQ(f.counting.counts().total(), 0);
  }
}

TEST(MakeRoom, MovesRenumbersAndLeavesAZeroNode) {
  struct Case {
    NodeIndex p;
    std::vector<std::string> nodes;
    NodeIndex first_written;  // the one write goes from here to the new last node
  } cases[] = {
      // Every node moves and every child index grows.
      {1, {"A 0", "B 4", "A LE 0", "O 8", "A L 6", "T LE 7", "S LE 0", "T LE 0"}, 1},
      // Node 1's child equals p: it keeps the index, which names the new node.
      {3, {"B 3", "A LE 0", "A 0", "O 8", "A L 6", "T LE 7", "S LE 0", "T LE 0"}, 3},
  };
  for (const Case& c : cases) {
    for (bool subtree : {false, true}) {
      Fixture f;
      f.counting.RecordWriteOffsets();
      MakeRoom(f.engine(), f.section(), c.p, subtree);
      EXPECT_EQ(f.section().Header.UsedCount, 8);
      // One read of the used area and one write, however many nodes move.
      EXPECT_EQ(f.counting.counts().reads, 1) << c.p << subtree;
      ASSERT_EQ(f.counting.WriteOffsets().size(), 1u) << c.p << subtree;
      EXPECT_EQ(f.counting.WriteOffsets()[0], NodeOffset(f.section(), c.first_written));
      EXPECT_EQ(UsedNodes(f.engine(), f.section()), c.nodes) << c.p << subtree;
    }
  }
}

}  // namespace
}  // namespace lexidor
