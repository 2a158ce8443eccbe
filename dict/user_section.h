// New user sections, appended to the image when no user section has room.
#pragma once

#include "dict/engine.h"

namespace lexidor {

constexpr int32_t kUserSectionCapacity = 500;

// The section that lies last in the file (the greatest NodeBase, a tie
// going to the one nearer the head of SectionList): a new section goes
// behind it. SectionList must not be empty.
const Section& LastSectionInFile(const Engine& engine);

// The parts of an empty user section of `capacity` slots whose header lies
// at header_pos behind the section whose header is `before`: a header with
// the header text of `before`, UsedCount and WordCount 1; node 1, the
// placeholder (letter A, LastSibling, EndOfWord, which counts as no word);
// and each free slot (the placeholder with Child FreeNodeMark).
SectionHeader EmptyUserSectionHeader(const SectionHeader& before, int64_t header_pos,
                                     int32_t capacity);
TrieNode PlaceholderNode();
TrieNode FreeSlotNode();

// Appends an empty user section of 500 slots right behind the node array of
// the section that lies last in the file, whatever its UsedCount, and puts
// it at the head of SectionList, made of the parts above. Returns nullptr, writing nothing, when no
// dictionary is open or the new section would lie beyond the reach of a header's 32-bit offsets.
Section* CreateUserSection(Engine& engine);

}  // namespace lexidor
