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
  int Lstat(const char* path, struct stat* st) override { return ::lstat(path, st); }
  int Access(const char* path, int mode) override {
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
  }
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
  int Link(const char* from, const char* to) override { return ::link(from, to); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

// Makes a temporary file beside `target`, gives it `mode` (and the owner
// of `keep_owner` where there is one), writes the image, syncs and closes
// it. On success *temp names it; on failure nothing is left.
// *cannot_create tells a directory where no file may be made.
bool WriteTemporary(DiskCalls& disk, const std::string& target, mode_t mode,
                    const struct stat* keep_owner, const std::vector<uint8_t>& image,
                    std::string* temp, bool* cannot_create, std::string* err) {
  std::string dir = DirectoryOf(target);
  std::string base = target.substr(target.find_last_of('/') + 1);
  *temp = dir + (dir == "/" ? "." : "/.") + base + ".XXXXXX";
  *cannot_create = false;
  int fd = disk.Mkostemp(temp->data(), O_CLOEXEC);
  if (fd < 0) {
    *cannot_create = errno == EACCES || errno == EPERM;
    return Fail(err, "create a new file in " + dir, errno);
  }
  if (keep_owner) KeepOwnerWherePermitted(disk, fd, *keep_owner);
  // Messages name the directory: the temporary name means nothing to a user.
  std::string what = "the new file in " + dir;
  bool ok = true;
  if (disk.Fchmod(fd, mode) != 0) {
    ok = Fail(err, "chmod " + what, errno);
    disk.Close(fd);
  } else if (!WriteAll(disk, fd, image, err, what)) {
    disk.Close(fd);
    ok = false;
  } else {
    ok = SyncAndClose(disk, fd, err, what);
  }
  if (!ok) disk.Unlink(temp->c_str());
  return ok;
}

// The new name must reach the disk as well as the new bytes.
bool SyncDirectoryOf(DiskCalls& disk, const std::string& target, std::string* err) {
  std::string dir = DirectoryOf(target);
  int dir_fd = disk.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dir_fd >= 0 && disk.Fsync(dir_fd) == 0;
  int error = errno;
  if (dir_fd >= 0) disk.Close(dir_fd);
  if (!synced)
    return Fail(err, "the file was replaced, but " + dir + " could not be synced", error);
  return true;
}

// `target` is the full path of the existing regular file described by `st`.
bool ReplaceExisting(DiskCalls& disk, const std::string& target, const struct stat& st,
                     const std::vector<uint8_t>& image, std::string* err) {
  if (disk.Access(target.c_str(), W_OK) != 0) return Fail(err, target, errno);
  if (st.st_nlink > 1) return RewriteInPlace(disk, target, image, err);
  std::string temp;
  bool cannot_create = false;
  if (!WriteTemporary(disk, target, st.st_mode & 07777, &st, image, &temp, &cannot_create,
                      err))
    return cannot_create ? RewriteInPlace(disk, target, image, err) : false;
  if (disk.Rename(temp.c_str(), target.c_str()) != 0) {
    Fail(err, "rename the new file in " + DirectoryOf(target) + " to " + target, errno);
    disk.Unlink(temp.c_str());
    return false;
  }
  return SyncDirectoryOf(disk, target, err);
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// `target` is a full path at which nothing exists.
bool CreateNew(DiskCalls& disk, const std::string& target, const std::vector<uint8_t>& image,
               std::string* err) {
  std::string temp;
  bool cannot_create = false;
  if (!WriteTemporary(disk, target, NewFileMode(), nullptr, image, &temp, &cannot_create, err))
    return false;
  // A link, unlike a rename, never replaces a file made meanwhile. File
  // systems without hard links take the rename.
  int placed = disk.Link(temp.c_str(), target.c_str());
  if (placed != 0 && (errno == EPERM || errno == EOPNOTSUPP))
    placed = disk.Rename(temp.c_str(), target.c_str());
  int error = errno;
  disk.Unlink(temp.c_str());  // after a rename there is nothing left to remove
  if (placed != 0) return Fail(err, target, error);
  return SyncDirectoryOf(disk, target, err);
}

bool CheckRegular(const std::string& target, const struct stat& st, std::string* err) {
  if (S_ISREG(st.st_mode)) return true;
  *err = target + ": not a regular file";
  return false;
}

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
  if (!CheckRegular(target, st, err)) return false;
  return ReplaceExisting(disk, target, st, image, err);
}

bool CreateOrReplaceFile(const std::string& path, const std::vector<uint8_t>& image,
                         std::string* err, DiskCalls& disk) {
  HoldTerminationSignals hold;
  err->clear();
  struct stat st;
  if (disk.Stat(path.c_str(), &st) == 0) {
    std::string target;
    if (!FullPathName(path, &target, err)) return false;
    if (!CheckRegular(target, st, err)) return false;
    return ReplaceExisting(disk, target, st, image, err);
  }
  if (errno != ENOENT) return Fail(err, path, errno);
  if (disk.Lstat(path.c_str(), &st) == 0) {
    *err = path + ": a symbolic link to a file that does not exist";
    return false;
  }
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (base.empty()) return Fail(err, path, EISDIR);
  // The message names the file the user asked for, not its directory.
  if (disk.Stat(dir.c_str(), &st) != 0) return Fail(err, path, errno);
  std::string full_dir;
  if (!FullPathName(dir, &full_dir, err)) return false;
  return CreateNew(disk, full_dir + (full_dir == "/" ? "" : "/") + base, image, err);
}

}  // namespace lexidor
