// Putting a finished image in place of a file on the real disk, so that the
// file holds either its old bytes or the new ones whatever happens: a crash,
// a kill, a full disk or a failing device.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lexidor {

// The system calls a replacement makes, each as its POSIX namesake (-1 and
// errno on failure): the seam through which tests fail any one of them.
class DiskCalls {
 public:
  virtual ~DiskCalls() = default;
  virtual int Stat(const char* path, struct stat* st) = 0;
  virtual int Lstat(const char* path, struct stat* st) = 0;
  virtual int Access(const char* path, int mode) = 0;
  virtual int Open(const char* path, int flags) = 0;
  virtual int Mkostemp(char* name, int flags) = 0;
  virtual int Fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  virtual int Fallocate(int fd, int mode, off_t offset, off_t length) = 0;
  virtual ssize_t Pwrite(int fd, const void* data, size_t count, off_t offset) = 0;
  virtual int Ftruncate(int fd, off_t length) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Link(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The calls themselves.
DiskCalls& RealDiskCalls();

// Replaces the contents of the existing regular file at `path` with `image`.
//
// A path reached through symbolic links is replaced at its target, so the
// links stay links. Normally the image goes to a new temporary file in the
// target's directory with the target's mode (and owner and group where
// permitted), is synced and renamed over the target, and the directory is
// synced. A file with other hard links, or in a directory where no file may
// be created, is instead rewritten in place: room for the image is reserved
// first where the file system allows, then the image is written in one go,
// the file cut to its length and synced; only this case has a window in
// which a failure leaves the file damaged, so it is taken only then.
//
// A file that the user may not write is refused, even where the directory
// would let a rename replace it: the replacement never widens what the
// file's permissions allow.
//
// On failure before the file was touched, it is unchanged, no temporary
// file is left, and *err says what failed. The signals that end a run
// (SIGTERM, SIGHUP, SIGQUIT, SIGINT) are held back while this runs, so a
// kill arrives once the file is whole again.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& image,
                 std::string* err, DiskCalls& disk = RealDiskCalls());

// Puts `image` at `path` whether or not a file is there: an existing file
// is replaced as ReplaceFile replaces it; where there is none, the image
// goes to a temporary file in the directory, is synced and linked in under
// the name (never over a file that appeared meanwhile), and the directory
// is synced. A new file has mode 0666 less the umask. On failure there is
// no new file, not even an empty one, and no temporary file. A symbolic
// link that leads nowhere is refused rather than followed.
bool CreateOrReplaceFile(const std::string& path, const std::vector<uint8_t>& image,
                         std::string* err, DiskCalls& disk = RealDiskCalls());

}  // namespace lexidor
