#include "platform/file_attributes.h"

#include <errno.h>

#include <algorithm>
#include <vector>

#include "platform/disk_io.h"

namespace lexidor {

namespace {

// The names of the extended attributes of the file open as fd.
bool AttributeNames(DiskCalls& disk, int fd, std::vector<std::string>* names, std::string* err) {
  std::vector<char> list;
  for (;;) {
    ssize_t size = disk.Flistxattr(fd, nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) return true;  // none there
    if (size < 0) return FailWith(err, "list the extended attributes", errno);
    list.resize(static_cast<size_t>(size));
    ssize_t got = size == 0 ? 0 : disk.Flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // they grew meanwhile
    if (got < 0) return FailWith(err, "list the extended attributes", errno);
    list.resize(static_cast<size_t>(got));
    break;
  }
  for (size_t at = 0; at < list.size();) {
    std::string name(list.data() + at);
    at += name.size() + 1;
    names->push_back(name);
  }
  return true;
}

bool AttributeValue(DiskCalls& disk, int fd, const std::string& name, std::vector<uint8_t>* value,
                    std::string* err) {
  for (;;) {
    ssize_t size = disk.Fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return FailWith(err, "read the extended attribute " + name, errno);
    value->resize(static_cast<size_t>(size));
    ssize_t got = size == 0 ? 0 : disk.Fgetxattr(fd, name.c_str(), value->data(), value->size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return FailWith(err, "read the extended attribute " + name, errno);
    value->resize(static_cast<size_t>(got));
    return true;
  }
}

}  // namespace

bool CopyFileAttributes(DiskCalls& disk, int from, const struct stat& from_st, int to,
                        std::string* err) {
  // Only a privileged user may give a file away; a user may set the group
  // to one of their own. Otherwise the new file would belong to whoever
  // saved it.
  if (disk.Fchown(to, from_st.st_uid, from_st.st_gid) != 0)
    return FailWith(err, "keep the owner and group", errno);
  if (disk.Fchmod(to, from_st.st_mode & 07777) != 0) return FailWith(err, "keep the mode", errno);

  std::vector<std::string> names, made;
  if (!AttributeNames(disk, from, &names, err) || !AttributeNames(disk, to, &made, err))
    return false;
  // A new file may have been given attributes of its own (an ACL inherited
  // from the directory's default): the old file's are the ones to keep.
  for (const std::string& name : made) {
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        disk.Fremovexattr(to, name.c_str()) != 0)
      return FailWith(err, "remove the extended attribute " + name, errno);
  }
  for (const std::string& name : names) {
    std::vector<uint8_t> value;
    if (!AttributeValue(disk, from, name, &value, err)) return false;
    if (disk.Fsetxattr(to, name.c_str(), value.data(), value.size()) != 0)
      return FailWith(err, "keep the extended attribute " + name, errno);
  }
  return true;
}

}  // namespace lexidor
