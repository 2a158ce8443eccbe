// What a new file must carry to stand in for an old one: its owner and
// group, its mode, and its extended attributes, ACLs among them.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/replace_file.h"

namespace lexidor {

// Gives the file open as `to` the owner, group and mode of `from` (as
// `from_st` describes it), then exactly the extended attributes of `from`
// (an access ACL among them, which sets the group bits of the mode to its
// mask again). False, with *err saying what, when any of that cannot be
// done: the new file would then not be the old one in all but its bytes.
bool CopyFileAttributes(DiskCalls& disk, int from, const struct stat& from_st, int to,
                        std::string* err);

}  // namespace lexidor
