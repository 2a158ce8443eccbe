// New user sections, appended to the file when no user section has room.
#pragma once

#include "dict/engine.h"

namespace lexidor {

constexpr int32_t kUserSectionCapacity = 500;

// The section that lies last in the file (the greatest NodeBase, a tie
// going to the one nearer the head of SectionList): a new section goes
// behind it. SectionList must not be empty.
const Section& LastSectionInFile(const Engine& engine);

// Appends an empty user section of 500 slots right behind the node array of
// the section that lies last in the file, whatever its UsedCount, and puts
// it at the head of SectionList. Its header text is copied from that
// section; node 1 is the placeholder (letter A, LastSibling, EndOfWord), the
// other slots are free. Returns nullptr, writing nothing, when no dictionary
// is open or the new section would lie beyond the reach of a header's
// 32-bit offsets.
Section* CreateUserSection(Engine& engine);

}  // namespace lexidor
