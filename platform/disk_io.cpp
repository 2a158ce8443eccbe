#include "platform/disk_io.h"

#include <errno.h>
#include <string.h>
#include <sys/resource.h>

namespace lexidor {

bool FailWith(std::string* err, const std::string& what, int error) {
  *err = what + ": " + strerror(error);
  return false;
}

uint64_t FileSizeLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

bool WriteWhole(DiskCalls& disk, int fd, const std::vector<uint8_t>& bytes, size_t size,
                const std::string& name, std::string* err, size_t* written) {
  size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    ssize_t n = disk.Pwrite(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress is a full disk that did not say so.
    if (n <= 0)
      ok = FailWith(err, "write " + name, n < 0 ? errno : ENOSPC);
    else
      done += static_cast<size_t>(n);
  }
  if (written) *written = done;
  return ok;
}

bool ReadWhole(DiskCalls& disk, int fd, size_t size, std::vector<uint8_t>* bytes,
               const std::string& name, std::string* err) {
  bytes->resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = disk.Pread(fd, bytes->data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailWith(err, "read " + name, errno);
    if (n == 0) {
      *err = "read " + name + ": it ended early";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace lexidor
