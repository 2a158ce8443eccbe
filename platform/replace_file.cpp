#include "platform/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"

namespace lexidor {

namespace {

bool Fail(std::string* err, const std::string& what, int error) {
  *err = what + ": " + strerror(error);
  return false;
}

bool WriteAll(DiskCalls& disk, int fd, const std::vector<uint8_t>& image,
              std::string* err, const std::string& name) {
  size_t done = 0;
  while (done < image.size()) {
    ssize_t n = disk.Pwrite(fd, image.data() + done, image.size() - done,
                         static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(err, "write " + name, n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SyncAndClose(DiskCalls& disk, int fd, std::string* err, const std::string& name) {
  if (disk.Fsync(fd) != 0) {
    int error = errno;
    disk.Close(fd);
    return Fail(err, "fsync " + name, error);
  }
  if (disk.Close(fd) != 0) return Fail(err, "close " + name, errno);
  return true;
}

// The termination signals, held back for the lifetime of the object.
class HoldTerminationSignals {
 public:
  HoldTerminationSignals() {
    sigset_t hold;
    sigemptyset(&hold);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaddset(&hold, signal);
    sigprocmask(SIG_BLOCK, &hold, &old_);
  }
  ~HoldTerminationSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

bool RewriteInPlace(DiskCalls& disk, const std::string& target,
                    const std::vector<uint8_t>& image, std::string* err) {
  int fd = disk.Open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(err, target, errno);
  // Reserving the blocks first turns a full disk into a failure before any
  // byte has changed. File systems without the call just go on.
  if (!image.empty() &&
      disk.Fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(image.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    int error = errno;
    disk.Close(fd);
    return Fail(err, "reserve room for " + target, error);
  }
  bool ok = WriteAll(disk, fd, image, err, target);
  if (ok && disk.Ftruncate(fd, static_cast<off_t>(image.size())) != 0)
    ok = Fail(err, "truncate " + target, errno);
  if (!ok) {
    disk.Close(fd);
    return false;
  }
  return SyncAndClose(disk, fd, err, target);
}

// The owner can be kept only by a privileged user, the group wherever the
// user belongs to it; neither is a reason to give up, the file then keeps
// the creator's.
void KeepOwnerWherePermitted(DiskCalls& disk, int fd, const struct stat& st) {
  if (disk.Fchown(fd, st.st_uid, st.st_gid) == 0) return;
  if (disk.Fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0) return;
}

class RealDisk : public DiskCalls {
 public:
  int Stat(const char* path, struct stat* st) override { return ::stat(path, st); }
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int Mkostemp(char* name, int flags) override { return ::mkostemp(name, flags); }
  int Fchown(int fd, uid_t uid, gid_t gid) override { return ::fchown(fd, uid, gid); }
  int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int Fallocate(int fd, int mode, off_t offset, off_t length) override {
    return ::fallocate(fd, mode, offset, length);
  }
  ssize_t Pwrite(int fd, const void* data, size_t count, off_t offset) override {
    return ::pwrite(fd, data, count, offset);
  }
  int Ftruncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
  int Fsync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

DiskCalls& RealDiskCalls() {
  static RealDisk disk;
  return disk;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& image,
                 std::string* err, DiskCalls& disk) {
  HoldTerminationSignals hold;
  err->clear();

  std::string target;
  if (!FullPathName(path, &target, err)) return false;
  struct stat st;
  if (disk.Stat(target.c_str(), &st) != 0) return Fail(err, target, errno);
  if (!S_ISREG(st.st_mode)) {
    *err = target + ": not a regular file";
    return false;
  }
  if (st.st_nlink > 1) return RewriteInPlace(disk, target, image, err);

  std::string dir = DirectoryOf(target);
  std::string base = target.substr(target.find_last_of('/') + 1);
  std::string temp = dir + (dir == "/" ? "." : "/.") + base + ".XXXXXX";
  int fd = disk.Mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) return RewriteInPlace(disk, target, image, err);
    return Fail(err, "create a new file in " + dir, errno);
  }

  KeepOwnerWherePermitted(disk, fd, st);
  // Messages name the directory: the temporary name means nothing to a user.
  std::string what = "the new file in " + dir;
  bool ok = true;
  if (disk.Fchmod(fd, st.st_mode & 07777) != 0) {
    ok = Fail(err, "chmod " + what, errno);
    disk.Close(fd);
  } else if (!WriteAll(disk, fd, image, err, what)) {
    disk.Close(fd);
    ok = false;
  } else {
    ok = SyncAndClose(disk, fd, err, what);
  }
  if (ok && disk.Rename(temp.c_str(), target.c_str()) != 0)
    ok = Fail(err, "rename " + what + " to " + target, errno);
  if (!ok) {
    disk.Unlink(temp.c_str());
    return false;
  }

  // The new name must reach the disk as well as the new bytes.
  int dir_fd = disk.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dir_fd >= 0 && disk.Fsync(dir_fd) == 0;
  int error = errno;
  if (dir_fd >= 0) disk.Close(dir_fd);
  if (!synced)
    return Fail(err, "the file was replaced, but " + dir + " could not be synced", error);
  return true;
}

}  // namespace lexidor
