// The temporary file of a replacement, and the ones that killed writers
// leave behind.
//
// It is made beside the file it will replace and named after that file and
// its writer, ".NAME.PID.XXXXXX", so that a user sees what it is and whose;
// its writer holds a lock on it for as long as it has it open. A writer
// that is killed leaves it behind; the next replacement of the file removes
// every such file whose writer is gone and whose lock is free, and never
// one that a running replacement is still writing.
#pragma once

#include <string>

#include "platform/replace_file.h"

namespace lexidor {

// Makes and locks a new temporary file for the file at `target` (a full
// path) and sets *temp to its path; the descriptor, or -1 with errno.
int MakeTemporaryFile(DiskCalls& disk, const std::string& target, std::string* temp);

// Removes what killed replacements of `target` left beside it; how many.
int RemoveLeftoverTemporaries(DiskCalls& disk, const std::string& target);

}  // namespace lexidor
