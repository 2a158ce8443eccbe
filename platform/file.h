// The file layer: the only door to the disk.
//
// Everything that reads or writes the dictionary goes through a File, which a
// FileSystem opens by path. Three file systems stand behind the one seam:
// the real one (POSIX), one that keeps whole files in memory (working copies
// and tests), and one that injects failures into another (tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lexidor {

class DiskCalls;  // platform/replace_file.h

// What tells a file from another one, or from itself before a change:
// the device and inode it is on, its size and its modification time.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class OpenMode { ReadOnly, ReadWrite };

// An open file addressed by byte offset. Every operation reports success as
// its result and, on failure, a message in *err. A read may return fewer
// bytes than asked for only at the end of the file; that is not an error.
// A write beyond the end grows the file, and the bytes between the old end
// and the write read as zeros.
class File {
 public:
  virtual ~File() = default;
  virtual bool ReadAt(int64_t offset, uint8_t* data, size_t count,
                      size_t* got, std::string* err) = 0;
  virtual bool WriteAt(int64_t offset, const uint8_t* data, size_t count,
                       std::string* err) = 0;
  virtual bool Size(int64_t* size, std::string* err) = 0;
  virtual bool Truncate(int64_t size, std::string* err) = 0;
  virtual bool Sync(std::string* err) = 0;
  // Closing twice is harmless; operations after Close fail.
  virtual bool Close(std::string* err) = 0;
};

// Opens existing files; never creates one.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode,
                                     std::string* err) = 0;
  // Puts `image` in place of the existing file at path, whole or not at
  // all: on failure the file is unchanged (platform/replace_file.h). A file
  // system that cannot do that refuses.
  virtual bool Replace(const std::string& path, const std::vector<uint8_t>& image,
                       std::string* err);
  // Replace, with the system calls made through `disk` where this file
  // system reaches the real disk; elsewhere just Replace.
  virtual bool ReplaceThrough(DiskCalls& disk, const std::string& path,
                              const std::vector<uint8_t>& image, std::string* err);
  // Puts `image` at path whether or not a file is there, whole or not at
  // all: an existing file is replaced as Replace does, a missing one is
  // created only once it is complete (CreateOrReplaceFile). A file system
  // that cannot do that refuses.
  virtual bool CreateOrReplace(const std::string& path, const std::vector<uint8_t>& image,
                               std::string* err);
  virtual bool CreateOrReplaceThrough(DiskCalls& disk, const std::string& path,
                                      const std::vector<uint8_t>& image, std::string* err);
  // The identity of the file now at path. A file system that cannot tell
  // refuses.
  virtual bool Identify(const std::string& path, FileIdentity* id, std::string* err);
};

// The real disk.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode,
                             std::string* err) override;
  bool Replace(const std::string& path, const std::vector<uint8_t>& image,
               std::string* err) override;
  bool ReplaceThrough(DiskCalls& disk, const std::string& path,
                      const std::vector<uint8_t>& image, std::string* err) override;
  bool CreateOrReplace(const std::string& path, const std::vector<uint8_t>& image,
                       std::string* err) override;
  bool CreateOrReplaceThrough(DiskCalls& disk, const std::string& path,
                              const std::vector<uint8_t>& image, std::string* err) override;
  bool Identify(const std::string& path, FileIdentity* id, std::string* err) override;
};

// The process-wide POSIX file system, for callers that need no other.
FileSystem& RealFileSystem();

// Whole files held in memory, by path. Files opened from it share their
// bytes with the file system, so a file closed and opened again sees every
// write made before.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode,
                             std::string* err) override;
  bool Replace(const std::string& path, const std::vector<uint8_t>& image,
               std::string* err) override;
  bool CreateOrReplace(const std::string& path, const std::vector<uint8_t>& image,
                       std::string* err) override;
  // A file's bytes stand for its inode: Put and Replace give it new ones.
  bool Identify(const std::string& path, FileIdentity* id, std::string* err) override;
  // Creates or replaces the file at path.
  void Put(const std::string& path, std::vector<uint8_t> bytes);
  // The bytes of the file at path; nullptr when there is none.
  const std::vector<uint8_t>* Get(const std::string& path) const;

 private:
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
};

}  // namespace lexidor
