#include "dict/interim_tail.h"

#include <algorithm>
#include <array>
#include <limits>

#include "dict/format.h"
#include "dict/user_section.h"

namespace lexidor {

namespace {

// A header and node 1: no section is smaller.
constexpr int64_t kSmallestSection = kHeaderSize + kNodeSize;

// The slots of an empty section at the start of `left` bytes that are
// still to be covered (more than the trailing bytes): as many as end 0 to 2
// bytes before their end; one where no section is that small, ending past
// them; and, where one section cannot hold them all, as many as leave room
// for a smallest one behind, so that only the last ever ends past them.
int32_t SlotsFor(int64_t left) {
  int64_t slots = (left - kHeaderSize) / kNodeSize;
  if (slots < 1) return 1;
  if (slots > kMaxChildIndex)
    return kMaxChildIndex - static_cast<int32_t>((kSmallestSection + kNodeSize - 1) / kNodeSize);
  return static_cast<int32_t>(slots);
}

void Append(std::vector<uint8_t>& bytes, const std::array<uint8_t, kNodeSize>& node) {
  bytes.insert(bytes.end(), node.begin(), node.end());
}

}  // namespace

std::vector<uint8_t> DictionaryInterimTail(const std::vector<uint8_t>& image, int64_t old_size) {
  const auto size = static_cast<int64_t>(image.size());
  // The image's chain, walked as the engine walks it, to its last section.
  int64_t pos = 0, end = 0;
  SectionHeader last;
  for (;;) {
    if (pos + kHeaderSize > size) return {};
    HeaderBytes bytes;
    std::copy_n(image.begin() + pos, kHeaderSize, bytes.begin());
    last = DecodeHeader(bytes);
    if (last.Capacity < 1) return {};
    end = SectionEnd(NodeBaseOf(pos), last.Capacity);
    if (!ChainGoesOn(end, size)) break;
    pos = end;
  }
  if (end < size || !ChainGoesOn(end, old_size)) return {};

  // The slots of a last main section cut behind its used nodes, then the
  // empty sections.
  std::vector<uint8_t> tail(static_cast<size_t>(end - size), 0);
  const std::array<uint8_t, kNodeSize> placeholder = PackNode(PlaceholderNode()),
                                       free_slot = PackNode(FreeSlotNode());
  for (int64_t at = end; ChainGoesOn(at, old_size);) {
    int32_t slots = SlotsFor(old_size - at);
    int64_t next = SectionEnd(NodeBaseOf(at), slots);
    if (next > std::numeric_limits<int32_t>::max()) return {};
    HeaderBytes header = EncodeHeader(EmptyUserSectionHeader(last, at, slots));
    tail.insert(tail.end(), header.begin(), header.end());
    Append(tail, placeholder);
    for (int32_t i = 2; i <= slots; ++i) Append(tail, free_slot);
    at = next;
  }
  return tail;
}

}  // namespace lexidor
