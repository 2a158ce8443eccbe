#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/file.h"
#include "platform/scratch_dir.h"

namespace lexidor {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

ino_t Inode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(ReplaceFile, RenamesANewFileInKeepingModeAndLeavingNoTemporary) {
  ScratchDir dir;
  std::string path = dir / "TAVIN.DIC";
  WriteBytes(path, Pattern(5000, 1));
  ::chmod(path.c_str(), 0640);
  ino_t before = Inode(path);

  for (size_t size : {9000u, 100u, 0u}) {
    std::string err;
    ASSERT_TRUE(ReplaceFile(path, Pattern(size, 2), &err)) << err;
    EXPECT_EQ(ReadBytes(path), Pattern(size, 2));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"TAVIN.DIC"});
    // The first new file is made while the old one still holds its inode;
    // later ones may be given an inode freed by an earlier rename.
    if (size == 9000u) {
      EXPECT_NE(Inode(path), before);
    }
  }
  struct stat st;
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, ReplacesASymbolicLinksTarget) {
  ScratchDir dir;
  fs::create_directories(dir / "store");
  WriteBytes(dir / "store/real.dic", Pattern(300, 1));
  fs::create_symlink("store/real.dic", dir / "TAVIN.DIC");
  std::string err;
  ASSERT_TRUE(ReplaceFile(dir / "TAVIN.DIC", Pattern(400, 3), &err)) << err;
  EXPECT_TRUE(fs::is_symlink(dir / "TAVIN.DIC"));
  EXPECT_EQ(ReadBytes(dir / "store/real.dic"), Pattern(400, 3));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TAVIN.DIC", "store"}));
  }

TEST(ReplaceFile, RewritesAFileWithOtherHardLinksInPlace) {
  ScratchDir dir;
  WriteBytes(dir / "TAVIN.DIC", Pattern(5000, 1));
  fs::create_hard_link(dir / "TAVIN.DIC", dir / "other.dic");
  ino_t before = Inode(dir / "TAVIN.DIC");
  for (size_t size : {6000u, 1000u}) {
    std::string err;
    ASSERT_TRUE(ReplaceFile(dir / "TAVIN.DIC", Pattern(size, 4), &err)) << err;
    EXPECT_EQ(Inode(dir / "TAVIN.DIC"), before);
    EXPECT_EQ(ReadBytes(dir / "other.dic"), Pattern(size, 4));
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TAVIN.DIC", "other.dic"}));
}

TEST(ReplaceFile, FailsOnMissingAndNonRegularFiles) {
  ScratchDir dir;
  fs::create_directories(dir / "TAVIN.DIC");
  std::string err;
  EXPECT_FALSE(ReplaceFile(dir / "missing", {1}, &err));
  EXPECT_NE(err.find("missing"), std::string::npos);
  EXPECT_FALSE(ReplaceFile(dir / "TAVIN.DIC", {1}, &err));
  EXPECT_NE(err.find("not a regular file"), std::string::npos);
}

// Runs `body` in a child process as user nobody; its result is the child's.
bool AsNobody(const std::function<bool()>& body) {
  passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return false;
  pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0 && body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReplaceFile, RewritesInPlaceWhereNoFileMayBeCreated) {
  if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr)
    GTEST_SKIP() << "needs root to act as user nobody";
  ScratchDir dir;
  ::chmod(dir.path().c_str(), 0755);  // nobody may not create files here
  std::string path = dir / "TAVIN.DIC";
  WriteBytes(path, Pattern(3000, 1));
  passwd* nobody = ::getpwnam("nobody");
  ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ino_t before = Inode(path);

  EXPECT_TRUE(AsNobody([&] {
    std::string err;
    return ReplaceFile(path, Pattern(2000, 5), &err);
  }));
  EXPECT_EQ(ReadBytes(path), Pattern(2000, 5));
  EXPECT_EQ(Inode(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"TAVIN.DIC"});

  // A file that is not writable either stays as it was.
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(AsNobody([&] {
    std::string err;
    return ReplaceFile(path, Pattern(2500, 6), &err);
  }));
  EXPECT_EQ(ReadBytes(path), Pattern(2000, 5));
}

TEST(ReplaceFile, NeverReplacesAFileTheUserMayNotWrite) {
  if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr)
    GTEST_SKIP() << "needs root to act as user nobody";
  ScratchDir dir;
  ::chmod(dir.path().c_str(), 0777);  // nobody may create files here
  std::string path = dir / "TAVIN.DIC";
  WriteBytes(path, Pattern(3000, 1));
  passwd* nobody = ::getpwnam("nobody");
  ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ::chmod(path.c_str(), 0444);
  std::string err;
  EXPECT_FALSE(AsNobody([&] {
    return ReplaceFile(path, Pattern(2500, 6), &err) ||
           CreateOrReplaceFile(path, Pattern(2500, 6), &err);
  }));
  EXPECT_EQ(ReadBytes(path), Pattern(3000, 1));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"TAVIN.DIC"});
}

TEST(CreateOrReplaceFile, CreatesANewFileWholeWithTheUmasksMode) {
  ScratchDir dir;
  WorkingDirectory here(dir.path());
  mode_t old_mask = ::umask(027);
  std::string err;
  for (const std::string& name : {std::string("new.txt"), dir / "abs.txt"}) {
    ASSERT_TRUE(CreateOrReplaceFile(name, Pattern(7000, 3), &err)) << err;
    EXPECT_EQ(ReadBytes(name), Pattern(7000, 3));
    struct stat st;
    ::stat(name.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  ::umask(old_mask);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"abs.txt", "new.txt"}));
  // An existing file is replaced as ReplaceFile does it.
  ::chmod((dir / "new.txt").c_str(), 0604);
  ASSERT_TRUE(CreateOrReplaceFile("new.txt", Pattern(10, 4), &err)) << err;
  EXPECT_EQ(ReadBytes("new.txt"), Pattern(10, 4));
  struct stat st;
  ::stat("new.txt", &st);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(CreateOrReplaceFile, RefusesWhatIsNoFileToWriteAndLeavesNothing) {
  ScratchDir dir;
  fs::create_directories(dir / "sub");
  fs::create_symlink("nowhere/x", dir / "dangling");
  struct {
    std::string path, said;
  } cases[] = {
      {dir / "sub", "not a regular file"},
      {dir / "sub/", "not a regular file"},
      {dir / "dangling", "symbolic link to a file that does not exist"},
      {dir / "missing/x.txt", "No such file or directory"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(CreateOrReplaceFile(c.path, Pattern(10, 1), &err)) << c.path;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.path << ": " << err;
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling", "sub"}));
  EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

// A tiny file system of its own, filled up, for the full-disk cases.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here: " << strerror(errno);
    mounted_ = true;
    WriteBytes(dir_ / "TAVIN.DIC", Pattern(20000, 1));
    // Fill whatever room is left.
    std::vector<uint8_t> block(4096, 0xee);
    FILE* filler = std::fopen((dir_ / "filler").c_str(), "wb");
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  void TearDown() override {
    if (mounted_) ::umount(dir_.path().c_str());
  }
  ScratchDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, LeavesTheFileAsItWasAndNoTemporary) {
  std::string err;
  EXPECT_FALSE(ReplaceFile(dir_ / "TAVIN.DIC", Pattern(30000, 2), &err));
  EXPECT_NE(err.find("No space left"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(dir_ / "TAVIN.DIC"), Pattern(20000, 1));
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"TAVIN.DIC", "filler"}));
}

TEST_F(FullDisk, LeavesNoNewFileBehind) {
  std::string err;
  EXPECT_FALSE(CreateOrReplaceFile(dir_ / "new.txt", Pattern(30000, 2), &err));
  EXPECT_NE(err.find("No space left"), std::string::npos) << err;
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"TAVIN.DIC", "filler"}));
}

TEST_F(FullDisk, InPlaceRewriteRefusesBeforeTouchingTheFile) {
  fs::create_hard_link(dir_ / "TAVIN.DIC", dir_ / "other.dic");
  std::string err;
  EXPECT_FALSE(ReplaceFile(dir_ / "TAVIN.DIC", Pattern(30000, 2), &err));
  EXPECT_NE(err.find("No space left"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(dir_ / "TAVIN.DIC"), Pattern(20000, 1));
}

}  // namespace
}  // namespace lexidor

namespace lexidor {
namespace {

TEST(MemoryFileSystemReplace, NewBytesForNewOpensOldForOpenFiles) {
  MemoryFileSystem files;
  std::string err;
  EXPECT_FALSE(files.Replace("D", {1}, &err));
  files.Put("D", {1, 2, 3});
  std::unique_ptr<File> open = files.Open("D", OpenMode::ReadOnly, &err);
  ASSERT_TRUE(files.Replace("D", {9}, &err));
  EXPECT_EQ(*files.Get("D"), std::vector<uint8_t>{9});
  int64_t size = 0;
  ASSERT_TRUE(open->Size(&size, &err));
  EXPECT_EQ(size, 3);
  ASSERT_TRUE(files.CreateOrReplace("N", {4, 5}, &err));
  EXPECT_EQ(*files.Get("N"), (std::vector<uint8_t>{4, 5}));
}

}  // namespace
}  // namespace lexidor
