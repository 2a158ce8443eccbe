#include "lists/entry_slab.h"

#include <algorithm>
#include <cassert>

#if defined(__SANITIZE_ADDRESS__)
#define LEXIDOR_POISON_SLOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXIDOR_POISON_SLOTS 1
#endif
#endif

#ifdef LEXIDOR_POISON_SLOTS
#include <sanitizer/asan_interface.h>
#endif

namespace lexidor {

namespace {

// Big enough that 100,000 entries take a few dozen blocks; small enough
// that a short list does not hold much room it never uses.
constexpr size_t kBlockBytes = 64 * 1024;

// Under the address sanitizer a slot that is not handed out may not be
// touched, so a use after FreeEntry is still caught as with the heap.
void Poison([[maybe_unused]] void* p, [[maybe_unused]] size_t n) {
#ifdef LEXIDOR_POISON_SLOTS
  ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] size_t n) {
#ifdef LEXIDOR_POISON_SLOTS
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

}  // namespace

Slab::Slab(size_t slot_size)
    : SlotSize((std::max(slot_size, sizeof(void*)) + sizeof(void*) - 1) / sizeof(void*) *
               sizeof(void*)) {}

void* TakeSlot(Slab& slab) {
  if (void* slot = slab.FreeSlots) {
    Unpoison(slot, slab.SlotSize);
    slab.FreeSlots = *static_cast<void**>(slot);
    return slot;
  }
  if (static_cast<size_t>(slab.UnusedEnd - slab.Unused) < slab.SlotSize) {
    size_t bytes = std::max(kBlockBytes, slab.SlotSize);
    slab.Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    slab.Unused = slab.Blocks.back().get();
    slab.UnusedEnd = slab.Unused + bytes;
    Poison(slab.Unused, bytes);
  }
  void* slot = slab.Unused;
  slab.Unused += slab.SlotSize;
  Unpoison(slot, slab.SlotSize);
  return slot;
}

void GiveBackSlot(Slab& slab, void* slot) {
  assert(slot);
  *static_cast<void**>(slot) = slab.FreeSlots;
  slab.FreeSlots = slot;
  Poison(slot, slab.SlotSize);
}

}  // namespace lexidor
