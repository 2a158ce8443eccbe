// Rewriting a file in place, for the files a rename cannot replace (other
// hard links, a directory where no file may be made, an owner or
// attributes that a new file could not keep).
//
// The in-place rewrite has a window in which the file holds neither image
// (between its writes and its cut), so failures inside it are mended: the
// old bytes, read before anything is written, are written back and the
// file cut to its old size. A larger image first has its room reserved;
// where the file system cannot reserve room the rewrite is refused, since a
// full disk would otherwise end it inside the old bytes.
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
