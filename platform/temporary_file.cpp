#include "platform/temporary_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/path.h"

namespace lexidor {

namespace {

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The start of the names of the temporary files of `target`: "DIR/.NAME.".
std::string TemporaryPrefix(const std::string& target) {
  std::string dir = DirectoryOf(target);
  return dir + (dir == "/" ? "." : "/.") + BaseName(target) + ".";
}

// The writer named by a temporary file's name past its prefix ("PID.XXXXXX"),
// or 0 when the name is not one of ours.
pid_t WriterOf(const std::string& rest) {
  size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || rest.size() - dot - 1 != 6) return 0;
  for (size_t i = 0; i < dot; ++i)
    if (rest[i] < '0' || rest[i] > '9') return 0;
  return static_cast<pid_t>(std::strtol(rest.substr(0, dot).c_str(), nullptr, 10));
}

bool WriterGone(pid_t pid) {
  return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int MakeTemporaryFile(DiskCalls& disk, const std::string& target, std::string* temp) {
  *temp = TemporaryPrefix(target) + std::to_string(::getpid()) + ".XXXXXX";
  int fd = disk.Mkostemp(temp->data(), O_CLOEXEC);
  // Without a lock (a file system that has none) the name's pid still
  // keeps it from being taken for a leftover.
  if (fd >= 0) disk.Flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

int RemoveLeftoverTemporaries(DiskCalls& disk, const std::string& target) {
  std::string prefix = TemporaryPrefix(target);
  std::string dir = DirectoryOf(target);
  std::string name_prefix = prefix.substr(prefix.find_last_of('/') + 1);
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (!name.starts_with(name_prefix)) continue;
    if (!WriterGone(WriterOf(name.substr(name_prefix.size())))) continue;
    std::string path = (dir == "/" ? "/" : dir + "/") + name;
    int fd = disk.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // The lock is free only when no process has the file open for writing
    // it; the name is removed only while it is still the file locked.
    struct stat locked, named;
    if (disk.Flock(fd, LOCK_EX | LOCK_NB) == 0 && disk.Fstat(fd, &locked) == 0 &&
        disk.Lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino &&
        disk.Unlink(path.c_str()) == 0)
      ++removed;
    disk.Close(fd);
  }
  ::closedir(listing);
  return removed;
}

}  // namespace lexidor
