// What the program asks of the operating system about paths, apart from
// opening files: whether a name is a regular file, and the full name of a
// path.
#pragma once

#include <string>

namespace lexidor {

// True when path names a regular file, symbolic links followed; false for
// directories, devices, sockets, pipes and names that do not exist.
bool IsRegularFile(const std::string& path);

// True when something of that name is there, a symbolic link that leads
// nowhere included; false when nothing is, or a directory on the way cannot
// be searched.
bool NameExists(const std::string& path);

// The absolute path of an existing file with every symbolic link, "." and
// ".." resolved; the case of every name is kept.
bool FullPathName(const std::string& path, std::string* full, std::string* err);

// The directory part of an absolute path: "/a/b" gives "/a", "/b" gives "/".
std::string DirectoryOf(const std::string& path);

}  // namespace lexidor
