// Whole-file reads and writes through the DiskCalls of a replacement, and
// the messages of their failures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/replace_file.h"

namespace lexidor {

// Sets *err to "what: the error's message" and returns false.
bool FailWith(std::string* err, const std::string& what, int error);

// The largest file this process may write, or 0 for no limit.
uint64_t FileSizeLimit();

// Writes the first `size` bytes of `bytes` from offset 0, going on after
// short writes; `name` is what a message calls the file. *written, when
// given, says how far the writes got.
bool WriteWhole(DiskCalls& disk, int fd, const std::vector<uint8_t>& bytes, size_t size,
                const std::string& name, std::string* err, size_t* written = nullptr);

// Reads the first `size` bytes of the file into *bytes; fewer are a failure.
bool ReadWhole(DiskCalls& disk, int fd, size_t size, std::vector<uint8_t>* bytes,
               const std::string& name, std::string* err);

}  // namespace lexidor
