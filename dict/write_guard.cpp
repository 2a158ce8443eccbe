#include "dict/write_guard.h"

#include <memory>

#include "dict/format.h"
#include "platform/file.h"

namespace lexidor {

std::string WhyNotWritable(const std::string& file_name, const Engine& dictionary) {
  FileSystem& files = *dictionary.Files;
  ReplaceTarget located;  // links followed, as the write follows them
  std::string err;
  if (!LocateFile(files, file_name, &located, &err)) return "";  // nothing there to lose
  const FileIdentity& target = located.Identity;
  if (dictionary.IdentityKnown && target.Device == dictionary.OpenTarget.Identity.Device &&
      target.Inode == dictionary.OpenTarget.Identity.Inode)
    return file_name + " is the dictionary in use";
  std::unique_ptr<File> file = files.Open(file_name, OpenMode::ReadOnly, &err);
  HeaderBytes header;
  size_t got = 0;
  if (file && file->ReadAt(0, header.data(), header.size(), &got, &err) && got == header.size() &&
      IsFirstSectionHeader(header))
    return file_name + " holds a dictionary";
  return "";
}

}  // namespace lexidor
