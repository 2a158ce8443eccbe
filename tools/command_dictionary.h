// Opening and closing a dictionary for one command, with the errors said on
// the command's error stream.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "dict/engine.h"

namespace lexidor {

// Readies `engine` and opens the dictionary at `path`; on failure says why
// ("FILE: No such file or directory", "FILE: not a dictionary: ...").
bool OpenForCommand(Engine& engine, const std::string& path, OpenMode mode,
                    std::ostream& err);

// Reads the bytes that the sections of the dictionary at `path` hold (up to
// ChainEnd, never a sparse or zero-filled tail) into `memory` and opens it
// from there, read-only: for commands that read many nodes and change nothing.
bool OpenInMemoryForCommand(Engine& engine, MemoryFileSystem& memory,
                            const std::string& path, std::ostream& err);

// Closes the dictionary without writing and returns `code`, unless a read
// or write failed on the way, which turns it into kExitError. A damaged file
// gets a warning, since what the command showed may be incomplete.
int CloseForCommand(Engine& engine, int code, std::ostream& err);

// For the commands that write: writes the headers back (FlushAndClose), then
// returns `code` or kExitError as CloseForCommand does.
int FlushForCommand(Engine& engine, int code, std::ostream& err);

// The sections, the first in the file first.
std::vector<const Section*> SectionsInFileOrder(const Engine& engine);

// The file offset where the chain found the section's header.
int64_t SectionOffset(const Section& section);

}  // namespace lexidor
