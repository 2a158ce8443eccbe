// Room for the lists' records in fixed-size slots, carved from large blocks
// instead of one heap allocation each.
//
// A list of 100,000 words holds 200,000 small records (its entries and the
// nodes of its index), made one after another at start-up and freed at
// exit. From a slab they cost a pointer bump or a free-list pop, sit side
// by side in the order they were made (the order of the list, for loaded
// words), and carry no allocator header.
//
// Invariants: every slot of a slab has the slab's size and alignment; a
// slot is either handed out or on the slab's free list, never both; a
// released slot is the first handed out again. Blocks are kept for the
// life of the process (the program-wide slabs are never destroyed, so a
// list destroyed late, during static destruction, still finds its slab);
// their room is reused, not returned. Not thread-safe: the lists belong to
// the one thread of the program.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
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

// The program-wide slab of slots of `Size` bytes.
template <size_t Size>
Slab& SlabOfSize() {
  static Slab& slab = *new Slab(Size);  // never destroyed, see above
  return slab;
}

// An allocator that takes single objects from the program-wide slab of
// their size; arrays go to the heap.
template <typename T>
struct SlabAllocator {
  using value_type = T;
  SlabAllocator() = default;
  template <typename U>
  SlabAllocator(const SlabAllocator<U>&) {}

  // A slot is a whole number of pointers, so every slot is aligned as the
  // records kept here (pointers, flags, strings) need.
  static constexpr size_t kSlot = (sizeof(T) + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
  static_assert(alignof(T) <= alignof(void*));

  T* allocate(size_t n) {
    if (n == 1) return static_cast<T*>(TakeSlot(SlabOfSize<kSlot>()));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (n == 1) return GiveBackSlot(SlabOfSize<kSlot>(), p);
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const SlabAllocator<U>&) const {
    return true;
  }
};

}  // namespace lexidor
