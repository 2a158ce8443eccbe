// Rewriting a file in place, for the files a rename cannot replace (other
// hard links, a directory where no file may be made, an owner or
// attributes that a new file could not keep).
//
// The image goes over the old bytes in one write. A shorter one is
// followed, in that write, by the target's tail (ReplaceTarget::Tail), so
// that the file reads as the image between the write and the cut that
// ends it where the image ends: a process killed there leaves the new
// contents, not the image with the old file's last bytes behind it.
// Failures are mended: the old bytes, read before anything is written, are
// written back and the file cut to its old size. What grows the file first
// has its room reserved; where the file system cannot reserve room, a
// larger image is refused, since a full disk would otherwise end it inside
// the old bytes, while a tail alone goes in unreserved. A tail that finds
// no room (a full disk, or the holes of a sparse file) is given up, and
// the image goes alone: it only guarded the moment before the cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/replace_file.h"

namespace lexidor {

// Rewrites target.Path with `image`, opened without following a link and
// only when it is still the target's file, unchanged. Results as
// ReplaceFile's.
ReplaceResult RewriteInPlace(DiskCalls& disk, const ReplaceTarget& target,
                             const std::vector<uint8_t>& image, std::string* err);

}  // namespace lexidor
