#include "platform/word_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lexidor {

WordFileReader::~WordFileReader() { CloseWordFile(*this); }

bool OpenWordFile(WordFileReader& reader, const std::string& file_name, std::string* err) {
  CloseWordFile(reader);
  int fd = ::open(file_name.c_str(), O_RDONLY);
  if (fd < 0) {
    *err = "Cannot open " + file_name + ": " + std::strerror(errno);
    return false;
  }
  // Opening a directory succeeds here; it is no word file, and a device may
  // never end.
  struct stat st;
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) &&
      !S_ISSOCK(st.st_mode)) {
    ::close(fd);
    *err = "Cannot open " + file_name + ": " +
           (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file or a pipe");
    return false;
  }
  reader.Fd = fd;
  reader.Ended = false;
  reader.Stopped = false;
  reader.Failed = false;
  reader.Error.clear();
  return true;
}

namespace {

// Reads the next block into the emptied buffer; false, with nothing read,
// at the end of the file or after a read error (noted in the reader).
bool ReadBlock(WordFileReader& reader) {
  reader.At = reader.Held = 0;
  if (reader.NoMore) return false;
  // 8 bytes more than a read fills, so that a look at eight bytes at once
  // never reaches past the buffer; all initialised.
  if (!reader.Buffer) reader.Buffer = std::make_unique<char[]>(kReadBytes + 8);
  ssize_t got = reader.Read(reader.Fd, reader.Buffer.get(), kReadBytes);
  if (got > 0) {
    reader.Held = static_cast<size_t>(got);
    return true;
  }
  reader.NoMore = true;
  if (got < 0) {
    reader.Failed = true;
    reader.Error = std::strerror(errno);
  }
  return false;
}

bool EndsLineOrText(char c) { return c == '\n' || c == '\r' || c == kEndOfText; }

// The line ends and Ctrl-Z lie at or below Ctrl-Z, the characters of
// words above it, so eight bytes are looked at in one: the place of the
// first of the eight bytes from p that lies at or below Ctrl-Z, 8 where
// none does. A borrow in the subtraction only runs up from such a byte,
// so the lowest byte flagged is the first one.
size_t FirstAtOrBelowEndOfText(const char* p) {
  constexpr uint64_t kEachByte = 0x0101010101010101;
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  uint64_t flagged = (bytes - kEachByte * (kEndOfText + 1)) & ~bytes & (kEachByte * 0x80);
  return flagged == 0 ? 8 : static_cast<size_t>(std::countr_zero(flagged)) / 8;
}

// The first line end or Ctrl-Z in [p, end), or end; it may look at the
// (initialised) bytes up to 7 past end.
const char* FindLineOrTextEnd(const char* p, const char* end) {
  while (p < end) {
    size_t low = FirstAtOrBelowEndOfText(p);
    p += low;
    if (low == 8) continue;
    if (p >= end || EndsLineOrText(*p)) break;
    ++p;  // a tab, a NUL: a character like any other
  }
  return std::min(p, end);
}

// The line from the reader's place where it ends in the bytes held, before
// the first poll, as most lines do: handed out where it lies, and the
// reader past its line end. False, with nothing taken, for any other.
bool LineInBlock(WordFileReader& reader, std::string_view* line) {
  const char* begin = reader.Buffer.get() + reader.At;
  const char* held = reader.Buffer.get() + reader.Held;
  const char* end = begin + std::min<size_t>(held - begin, kPollBytes);
  const char* p = FindLineOrTextEnd(begin, end);
  if (p == end || *p == kEndOfText) return false;
  const char* after = p + 1;
  // A LF after a CR belongs to its line end; past the bytes held, only the
  // next read tells.
  if (*p == '\r') {
    if (after == held) return false;
    after += *after == '\n';
  }
  *line = std::string_view(begin, std::min<size_t>(p - begin, reader.LineLength));
  reader.At = static_cast<size_t>(after - reader.Buffer.get());
  return true;
}

// The line from the reader's place through as many reads and polls as it
// takes. Called apart, so that the common line, read in one block, does not
// pay for saving the registers that this needs.
[[gnu::noinline]] bool ReadLineAcross(WordFileReader& reader, std::string_view* line) {
  // The kept characters lie in the buffer from `from` on, `pending` of
  // them; before a read overwrites them they move to reader.Spanning.
  reader.Spanning.clear();
  bool spanning = false;
  size_t from = reader.At;
  size_t pending = 0;
  size_t room = reader.LineLength;
  auto read_on = [&] {
    if (pending > 0) reader.Spanning.append(reader.Buffer.get() + from, pending);
    spanning = true;
    pending = 0;
    bool got = ReadBlock(reader);
    from = reader.At;
    return got;
  };
  size_t taken = 0;  // the line's bytes so far, for the polls
  bool line_ended = false;
  for (;;) {
    if (reader.At == reader.Held && !read_on()) break;
    // Up to the next poll at most.
    const char* begin = reader.Buffer.get() + reader.At;
    const char* end = begin + std::min(reader.Held - reader.At, kPollBytes - taken % kPollBytes);
    const char* p = FindLineOrTextEnd(begin, end);
    size_t characters = static_cast<size_t>(p - begin);
    size_t kept = std::min(characters, room);
    room -= kept;
    pending += kept;
    taken += characters;
    reader.At += characters;
    if (p < end) {
      char c = *p;
      ++reader.At;
      if (c == '\r') {
        // A LF right after it belongs to the same line end, even when it
        // comes with the next read.
        if (reader.At < reader.Held || read_on()) reader.At += reader.Buffer[reader.At] == '\n';
      }
      line_ended = c != kEndOfText;
      break;
    }
    if (taken % kPollBytes == 0 && reader.KeepReading && !reader.KeepReading()) {
      reader.Stopped = true;
      break;
    }
  }
  if (!spanning) {
    *line = std::string_view(reader.Buffer.get() + from, pending);
  } else {
    reader.Spanning.append(reader.Buffer.get() + from, pending);
    *line = reader.Spanning;
  }
  if (!line_ended) reader.Ended = true;
  return true;
}

}  // namespace

bool ReadWordLine(WordFileReader& reader, std::string_view* line) {
  *line = {};
  if (reader.Fd < 0 || reader.Ended) return false;
  if (reader.At == reader.Held && !ReadBlock(reader)) {
    reader.Ended = true;
    return false;
  }
  if (reader.Buffer[reader.At] == kEndOfText) {
    ++reader.At;
    reader.Ended = true;
    return false;
  }
  return LineInBlock(reader, line) || ReadLineAcross(reader, line);
}

size_t WordFileBytesLeft(WordFileReader& reader) {
  struct stat st;
  if (reader.Fd < 0 || fstat(reader.Fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // The file's offset is where the last read ended; the bytes held from it
  // are not taken yet.
  off_t read_to = ::lseek(reader.Fd, 0, SEEK_CUR);
  off_t at = read_to - static_cast<off_t>(reader.Held - reader.At);
  return read_to < 0 || st.st_size <= at ? 0 : static_cast<size_t>(st.st_size - at);
}

void CloseWordFile(WordFileReader& reader) {
  if (reader.Fd >= 0) ::close(reader.Fd);
  reader.Fd = -1;
  reader.Ended = true;
  reader.At = reader.Held = 0;
  reader.NoMore = false;
}

std::vector<uint8_t> WordLinesInterimTail(const std::vector<uint8_t>& image, int64_t old_size) {
  // CR LF pairs, and a lone LF where the count is odd.
  std::vector<uint8_t> tail(static_cast<size_t>(old_size) - image.size(), '\n');
  for (size_t i = 0; i + 1 < tail.size(); i += 2) tail[i] = '\r';
  return tail;
}

bool WriteWordLines(std::span<const std::string_view> texts, const std::string& file_name,
                    FileSystem& files, std::string* err) {
  std::vector<uint8_t> image;
  for (std::string_view text : texts) {
    image.insert(image.end(), text.begin(), text.end());
    image.push_back('\r');
    image.push_back('\n');
  }
  std::string why;
  if (files.CreateOrReplace(file_name, image, &why, WordLinesInterimTail)) return true;
  // The reason mostly names the file already.
  *err = "Cannot write " + (why.starts_with(file_name + ": ") ? why : file_name + ": " + why);
  return false;
}

}  // namespace lexidor
