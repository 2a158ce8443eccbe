// For the engine's tests: a dictionary file made in memory and opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/dictionary.h"
#include "dict/node_store.h"
#include "dict/section_image.h"

namespace lexidor {

// A section header with the given kind and counts.
inline SectionHeader TestHeader(bool main, int32_t used, int32_t capacity) {
  SectionHeader header;
  header.HeaderText = StandardHeaderText();
  header.MainFlag = main ? 1 : 0;
  header.UsedCount = used;
  header.Capacity = capacity;
  return header;
}

// A section whose Capacity is exactly its nodes.
inline void AppendTestSection(std::vector<uint8_t>& image, bool main,
                              const std::vector<TrieNode>& nodes) {
  int32_t n = static_cast<int32_t>(nodes.size());
  AppendSection(image, TestHeader(main, n, n), nodes);
}

// An engine, without its node cache unless asked, on a memory file "D".
struct OpenTestDictionary {
  MemoryFileSystem files;
  Engine engine;
  explicit OpenTestDictionary(const std::vector<uint8_t>& image, bool cache = false) {
    files.Put("D", image);
    engine.Files = &files;
    InitEngine(engine);
    if (!cache) ReleaseNodeCache(engine);
    EXPECT_TRUE(OpenDictionary(engine, "D"));
  }
  const std::vector<uint8_t>& bytes() const { return *files.Get("D"); }
};

}  // namespace lexidor
