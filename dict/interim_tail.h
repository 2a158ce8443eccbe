// What follows a shorter dictionary image while a rewrite in place has
// written it and not yet cut the file (ReplaceTarget::Tail).
//
// Until the cut the old file's last bytes lie behind the image, and the
// chain of sections would go on into them. The tail makes them part of the
// image's chain: the free slots the image's last section leaves out, then
// empty user sections (no words) that reach the old end, or just past it,
// leaving no more than the trailing bytes a chain ends with. The file then
// reads as the image's words, passes the check, and the next Save drops the
// empty sections with every other user section.
#pragma once

#include <cstdint>
#include <vector>

namespace lexidor {

// The bytes to write behind `image` (a dictionary whose chain ends within
// it, as a Save leaves one) in a file that is `old_size` bytes long; they
// end past the old end only where fewer than a smallest section's 89 bytes
// (and more than the trailing bytes) lie beyond the image's chain, by at
// most 82 bytes. Empty where nothing
// needs to follow (the old bytes behind the image lie within its last
// section's node array, or are trailing bytes), and where nothing can: an
// image whose chain is not whole, or ends before trailing bytes of its own.
std::vector<uint8_t> DictionaryInterimTail(const std::vector<uint8_t>& image, int64_t old_size);

}  // namespace lexidor
