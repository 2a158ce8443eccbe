#include "lists/entry_slab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SLAB_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLAB_TEST_ASAN 1
#endif
#endif

#ifdef SLAB_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace lexidor {
namespace {

TEST(Slab, HandsOutDistinctAlignedSlotsThatDoNotOverlapAcrossBlocks) {
  Slab slab(40);
  std::vector<std::byte*> slots;
  for (int i = 0; i < 5000; ++i) slots.push_back(static_cast<std::byte*>(TakeSlot(slab)));
  EXPECT_GT(slab.Blocks.size(), 1u) << "the test should span blocks";
  std::set<std::byte*> sorted(slots.begin(), slots.end());
  ASSERT_EQ(sorted.size(), slots.size());
  for (auto it = sorted.begin(); std::next(it) != sorted.end(); ++it)
    EXPECT_GE(*std::next(it) - *it, 40);
  for (std::byte* p : slots) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
  // Every slot is writable over its whole size without touching another.
  for (size_t i = 0; i < slots.size(); ++i) std::fill_n(slots[i], 40, std::byte(i));
  for (size_t i = 0; i < slots.size(); ++i)
    for (int b = 0; b < 40; ++b) ASSERT_EQ(slots[i][b], std::byte(i));
}

TEST(Slab, ReusesReleasedSlotsLastReleasedFirst) {
  Slab slab(48);
  void* a = TakeSlot(slab);
  void* b = TakeSlot(slab);
  void* c = TakeSlot(slab);
  GiveBackSlot(slab, a);
  GiveBackSlot(slab, c);
  EXPECT_EQ(TakeSlot(slab), c);
  EXPECT_EQ(TakeSlot(slab), a);
  void* fresh = TakeSlot(slab);
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_NE(fresh, c);
  EXPECT_EQ(slab.Blocks.size(), 1u);
}

TEST(Slab, AReleasedSlotMayNotBeTouchedUnderTheAddressSanitizer) {
#ifndef SLAB_TEST_ASAN
  GTEST_SKIP() << "built without the address sanitizer";
#else
  Slab slab(24);
  char* slot = static_cast<char*>(TakeSlot(slab));
  char* next = static_cast<char*>(TakeSlot(slab));
  EXPECT_EQ(__asan_region_is_poisoned(slot, 24), nullptr);
  GiveBackSlot(slab, slot);
  for (int b = 0; b < 24; b += 8) EXPECT_TRUE(__asan_address_is_poisoned(slot + b)) << b;
  EXPECT_EQ(__asan_region_is_poisoned(next, 24), nullptr) << "its neighbour stays usable";
  EXPECT_EQ(TakeSlot(slab), slot);
  EXPECT_EQ(__asan_region_is_poisoned(slot, 24), nullptr);
#endif
}

}  // namespace
}  // namespace lexidor
