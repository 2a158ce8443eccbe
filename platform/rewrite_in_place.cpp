#include "platform/rewrite_in_place.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>

#include <algorithm>

#include "platform/disk_io.h"

namespace lexidor {

namespace {

// After a failed write or cut: the bytes as far as the new image got are
// written back, and the file cut to its old size if its size changed.
// Blocks beyond that were never touched (nor are holes of a sparse file
// filled, which could need room the disk no longer has).
bool PutBack(DiskCalls& disk, int fd, const std::vector<uint8_t>& old, size_t written, bool cut,
             const std::string& path, std::string* err) {
  if (!WriteWhole(disk, fd, old, std::min(written, old.size()), path, err)) return false;
  if ((cut || written > old.size()) && disk.Ftruncate(fd, static_cast<off_t>(old.size())) != 0)
    return FailWith(err, "truncate " + path, errno);
  disk.Fsync(fd);  // the old bytes are what every reader sees, synced or not
  return true;
}

}  // namespace

ReplaceResult RewriteInPlace(DiskCalls& disk, const ReplaceTarget& target,
                             const std::vector<uint8_t>& image, std::string* err) {
  const std::string& path = target.Path;
  int fd = disk.Open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    FailWith(err, path, errno);
    return ReplaceResult::Unchanged;
  }
  auto give_up = [&](ReplaceResult result) {
    disk.Close(fd);
    return result;
  };
  struct stat st;
  if (disk.Fstat(fd, &st) != 0) {
    FailWith(err, path, errno);
    return give_up(ReplaceResult::Unchanged);
  }
  auto changed = [&] {
    *err = path + " is no longer the file that was opened, or it was changed since";
    return give_up(S_ISREG(st.st_mode) ? ReplaceResult::Changed : ReplaceResult::Unchanged);
  };
  if (!S_ISREG(st.st_mode) || !(IdentityOf(st) == target.Identity)) return changed();
  std::vector<uint8_t> old;
  if (!ReadWhole(disk, fd, static_cast<size_t>(st.st_size), &old, path, err))
    return give_up(ReplaceResult::Unchanged);

  // The last look before the file is touched (reserving room changes its
  // modification time): another program's change since the Save began, or
  // since the old bytes were read.
  if (disk.Fstat(fd, &st) != 0) {
    FailWith(err, path, errno);
    return give_up(ReplaceResult::Unchanged);
  }
  if (!(IdentityOf(st) == target.Identity)) return changed();

  // A shorter image is written with the target's tail behind it, so that
  // the file reads as the image until it is cut, and after.
  std::vector<uint8_t> interim;
  if (image.size() < old.size() && target.Tail) {
    std::vector<uint8_t> tail = target.Tail(image, static_cast<int64_t>(old.size()));
    if (!tail.empty()) {
      interim.reserve(image.size() + tail.size());
      interim.assign(image.begin(), image.end());
      interim.insert(interim.end(), tail.begin(), tail.end());
    }
  }
  const std::vector<uint8_t>* first = interim.empty() ? &image : &interim;
  uint64_t limit = FileSizeLimit();  // the image itself is within it
  if (limit != 0 && first->size() > limit) {
    FailWith(err,
             path + " would pass this process's file size limit of " + std::to_string(limit) +
                 " bytes while it is rewritten in place",
             EFBIG);
    return give_up(ReplaceResult::Unchanged);
  }

  if (first->size() > old.size() &&
      disk.Fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(first->size())) != 0) {
    int error = errno;
    if ((error == ENOSPC || error == EDQUOT) && image.size() <= old.size()) {
      // Only the tail wanted the room: the image goes alone, as one
      // without a tail would.
      first = &image;
    } else if (error != EOPNOTSUPP && error != ENOSYS) {
      FailWith(err, "reserve room for " + path, error);
      return give_up(ReplaceResult::Unchanged);
    }
    // Where the file system cannot reserve room and only the tail reaches
    // past the old end, it goes in unreserved, or an image a little shorter
    // than the file could not be written there at all: a write that finds
    // no room is put back like any other.
    if (image.size() > old.size()) {
      FailWith(err,
               path +
                   " can only be rewritten in place, and its file system cannot "
                   "reserve room for it to grow",
               error);
      return give_up(ReplaceResult::Unchanged);
    }
  }

  size_t written = 0;
  bool ok = WriteWhole(disk, fd, *first, first->size(), path, err, &written);
  // The tail only guards the moment before the cut. Once the image is
  // whole, a write that fails inside the tail (a sparse file's holes need
  // blocks that a full disk does not have) gives the tail up: the file is
  // cut behind the image all the same.
  if (!ok && first != &image && written >= image.size()) {
    ok = true;
    err->clear();
  }
  // A failed cut may still have cut.
  bool cut = ok && image.size() < std::max(old.size(), first->size());
  if (cut && disk.Ftruncate(fd, static_cast<off_t>(image.size())) != 0)
    ok = FailWith(err, "truncate " + path, errno);
  if (!ok) {
    std::string why;
    if (PutBack(disk, fd, old, written, cut, path, &why)) return give_up(ReplaceResult::Unchanged);
    *err += "; putting the old bytes back failed too: " + why;
    return give_up(ReplaceResult::Damaged);
  }
  // The new bytes are what every reader sees from here on.
  if (disk.Fsync(fd) != 0) {
    FailWith(err, path + " could not be synced", errno);
    return give_up(ReplaceResult::Unsynced);
  }
  if (disk.Close(fd) != 0) {
    FailWith(err, path + " could not be closed", errno);
    return ReplaceResult::Unsynced;
  }
  return ReplaceResult::Replaced;
}

}  // namespace lexidor
