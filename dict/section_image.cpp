#include "dict/section_image.h"

#include <algorithm>
#include <array>

#include "dict/node_store.h"

namespace lexidor {

TrieNode MakeNode(char letter, uint8_t flags, NodeIndex child) {
  TrieNode node;
  node.Flags =
      static_cast<uint8_t>(std::max(SymbolCode(letter), 0) | (flags & (LastSibling | EndOfWord)));
  SetChild(node, child);
  return node;
}

void AppendSection(std::vector<uint8_t>& image, SectionHeader header,
                   const std::vector<TrieNode>& nodes) {
  header.HeaderPos = static_cast<int32_t>(image.size());
  HeaderBytes bytes = EncodeHeader(header);
  image.insert(image.end(), bytes.begin(), bytes.end());
  for (const TrieNode& node : nodes) {
    std::array<uint8_t, kNodeSize> packed = PackNode(node);
    image.insert(image.end(), packed.begin(), packed.end());
  }
  int64_t slots = std::max<int64_t>(header.Capacity, 0);
  if (slots > static_cast<int64_t>(nodes.size()))
    image.resize(image.size() + kNodeSize * (slots - nodes.size()), 0);
}

}  // namespace lexidor
