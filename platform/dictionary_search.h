// Finding the dictionary: the current directory first, then the
// directories named in PATH.
#pragma once

#include <string>

namespace lexidor {

constexpr char kDictionaryName[] = "TAVIN.DIC";

// The first candidate that is a regular file (links followed), exactly as
// built: "TAVIN.DIC" itself, then for each ':'-separated entry of PATH the
// entry joined to the name with '/' (none when the entry ends with '/').
// `path_variable` is the value of PATH, nullptr when it is unset. Empty
// when no candidate qualifies.
std::string FindDictionary(const char* path_variable);

}  // namespace lexidor
