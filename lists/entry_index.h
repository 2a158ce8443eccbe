// The ordered index of a list's entries: pointers to them in the order of
// the list's links, kept in small blocks, so that finding the place of a
// text costs two binary searches and putting an entry in moves at most one
// block's pointers.
//
// Invariants: the blocks, read one after another, hold the entries in the
// order of the links (ascending by text, equal texts as in the list); no
// block is empty and none holds more than kMaxBlock pointers; Count is the
// number of pointers in all blocks. An iterator is a block and a place in
// it; the end is one past the last block. Any insertion or erasure
// invalidates every iterator but the one it returns.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

namespace lexidor {

struct WordEntry;

class EntryIndex {
 public:
  // Small enough that putting an entry in moves at most 2 KiB of its
  // block; large enough that a split, which moves the list of blocks, is
  // rare (a list of 100,000 words has about 600 blocks).
  static constexpr size_t kMaxBlock = 256;
  using Blocks = std::vector<std::vector<WordEntry*>>;

  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = WordEntry*;
    using difference_type = std::ptrdiff_t;
    using pointer = WordEntry* const*;
    using reference = WordEntry* const&;

    iterator() = default;
    reference operator*() const { return (*blocks_)[block_][at_]; }
    iterator& operator++();
    iterator& operator--();
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    iterator operator--(int) {
      iterator was = *this;
      --*this;
      return was;
    }
    bool operator==(const iterator& other) const {
      return block_ == other.block_ && at_ == other.at_;
    }

   private:
    friend class EntryIndex;
    iterator(const Blocks* blocks, size_t block, size_t at)
        : blocks_(blocks), block_(block), at_(at) {}
    const Blocks* blocks_ = nullptr;
    size_t block_ = 0;
    size_t at_ = 0;
  };

  EntryIndex() = default;
  EntryIndex(const EntryIndex&) = delete;
  EntryIndex& operator=(const EntryIndex&) = delete;
  // The index moved from is left empty.
  EntryIndex(EntryIndex&& other) noexcept;
  EntryIndex& operator=(EntryIndex&& other) noexcept;

  iterator begin() const { return {&blocks_, 0, 0}; }
  iterator end() const { return {&blocks_, blocks_.size(), 0}; }
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void clear();

  // The first entry whose text is not less than `text`.
  iterator lower_bound(std::string_view text) const;

  // Puts `entry` in directly in front of `at` (at the end for end()); the
  // caller has checked that the order holds there. Returns its place.
  iterator insert(iterator at, WordEntry* entry);

  // Takes out the pointer at `at`; returns the place of the one after it.
  iterator erase(iterator at);

 private:
  Blocks blocks_;
  size_t count_ = 0;
};

}  // namespace lexidor
