#include "platform/word_lines.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lexidor {

namespace {

bool EndsText(int c) { return c == EOF || c == kEndOfText; }

}  // namespace

WordFileReader::~WordFileReader() { CloseWordFile(*this); }

bool OpenWordFile(WordFileReader& reader, const std::string& file_name, std::string* err) {
  CloseWordFile(reader);
  FILE* stream = std::fopen(file_name.c_str(), "rb");
  if (!stream) {
    *err = "Cannot open " + file_name + ": " + std::strerror(errno);
    return false;
  }
  // Opening a directory succeeds here; it is no word file, and a device may
  // never end.
  struct stat st;
  if (fstat(fileno(stream), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) &&
      !S_ISSOCK(st.st_mode)) {
    std::fclose(stream);
    *err = "Cannot open " + file_name + ": " +
           (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file or a pipe");
    return false;
  }
  reader.Stream = stream;
  reader.Ended = false;
  reader.Stopped = false;
  reader.Failed = false;
  reader.Error.clear();
  return true;
}

namespace {

// The next byte; EOF at the end of the text, after a read error too (noted
// in the reader).
int NextByte(WordFileReader& reader) {
  int c = getc_unlocked(reader.Stream);
  if (c == EOF && std::ferror(reader.Stream) && !reader.Failed) {
    reader.Failed = true;
    reader.Error = std::strerror(errno);
  }
  return c;
}

}  // namespace

bool ReadWordLine(WordFileReader& reader, std::string* line) {
  line->clear();
  if (!reader.Stream || reader.Ended) return false;
  int c = NextByte(reader);
  if (EndsText(c)) {
    reader.Ended = true;
    return false;
  }
  // The characters kept go through a buffer on the stack, so that a byte
  // costs no more than a look at it.
  char kept[256];
  size_t held = 0;
  size_t room = reader.LineLength;
  bool line_ended = false;
  for (size_t read = 1;; c = NextByte(reader), ++read) {
    // EOF, the line ends and Ctrl-Z all lie at or below Ctrl-Z; the
    // characters of words above it.
    if (c <= kEndOfText) {
      if (EndsText(c)) break;
      if (c == '\n') {
        line_ended = true;
        break;
      }
      if (c == '\r') {
        int next = NextByte(reader);
        if (next != '\n' && next != EOF) ungetc(next, reader.Stream);
        line_ended = true;
        break;
      }
    }
    if (room > 0) {
      --room;
      kept[held++] = static_cast<char>(c);
      if (held == sizeof kept) {
        line->append(kept, held);
        held = 0;
      }
    }
    if (read % kPollBytes == 0 && reader.KeepReading && !reader.KeepReading()) {
      reader.Stopped = true;
      break;
    }
  }
  line->append(kept, held);
  if (!line_ended) reader.Ended = true;
  return true;
}

size_t WordFileBytesLeft(WordFileReader& reader) {
  if (!reader.Stream) return 0;
  int fd = fileno(reader.Stream);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  long at = std::ftell(reader.Stream);
  return at < 0 || st.st_size <= at ? 0 : static_cast<size_t>(st.st_size - at);
}

void CloseWordFile(WordFileReader& reader) {
  if (reader.Stream) std::fclose(reader.Stream);
  reader.Stream = nullptr;
  reader.Ended = true;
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
