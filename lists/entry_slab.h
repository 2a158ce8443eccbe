// Room for the lists' entries in fixed-size slots, carved from large
// blocks instead of one heap allocation each.
//
// A list of 100,000 words holds 100,000 small records, made one after
// another at start-up and freed at exit. From a slab they cost a pointer
// bump or a free-list pop, sit side by side in the order they were made
// (close to the order of the list, for loaded words), and carry no
// allocator header.
//
// Invariants: every slot of a slab has the slab's size, a whole number of
// pointers, and a pointer's alignment; a slot is either handed out or on
// the slab's free list, never both; a released slot is the first handed
// out again. Blocks are kept for the life of the process (the
// program-wide slabs are never destroyed, so a list destroyed late, during
// static destruction, still finds its slab); their room is reused, not
// returned. Not thread-safe: the lists belong to the one thread of the
// program.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lexidor {

struct Slab {
  explicit Slab(size_t slot_size);
  size_t SlotSize;
  void* FreeSlots = nullptr;    // a released slot holds the next one's address
  std::byte* Unused = nullptr;  // the rest of the newest block, not yet handed out
  std::byte* UnusedEnd = nullptr;
  std::vector<std::unique_ptr<std::byte[]>> Blocks;
};

void* TakeSlot(Slab& slab);
void GiveBackSlot(Slab& slab, void* slot);

// The program-wide slab of slots for objects of type T.
template <typename T>
Slab& SlabFor() {
  static_assert(alignof(T) <= alignof(void*));
  static Slab& slab = *new Slab(sizeof(T));  // never destroyed, see above
  return slab;
}

}  // namespace lexidor
