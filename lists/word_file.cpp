#include "lists/word_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lexidor {

namespace {

bool EndsText(int c) { return c == EOF || c == kEndOfText; }

}  // namespace

WordFileReader::~WordFileReader() { CloseWordFile(*this); }

bool OpenWordFile(WordFileReader& reader, const std::string& file_name,
                  std::string* err) {
  CloseWordFile(reader);
  FILE* stream = std::fopen(file_name.c_str(), "rb");
  if (!stream) {
    *err = "Cannot open " + file_name + ": " + std::strerror(errno);
    return false;
  }
  // Opening a directory succeeds here; it is no word file.
  struct stat st;
  if (fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(stream);
    *err = "Cannot open " + file_name + ": " + std::strerror(EISDIR);
    return false;
  }
  reader.Stream = stream;
  reader.Ended = false;
  return true;
}

bool ReadWordLine(WordFileReader& reader, std::string* line) {
  line->clear();
  if (!reader.Stream || reader.Ended) return false;
  int c = getc_unlocked(reader.Stream);
  if (EndsText(c)) {
    reader.Ended = true;
    return false;
  }
  for (; !EndsText(c); c = getc_unlocked(reader.Stream)) {
    if (c == '\n') return true;
    if (c == '\r') {
      int next = getc_unlocked(reader.Stream);
      if (next != '\n' && next != EOF) ungetc(next, reader.Stream);
      return true;
    }
    if (line->size() < kMaxWordLength) *line += static_cast<char>(c);
  }
  reader.Ended = true;
  return true;
}

void CloseWordFile(WordFileReader& reader) {
  if (reader.Stream) std::fclose(reader.Stream);
  reader.Stream = nullptr;
  reader.Ended = true;
}

void AddWordFile(WordFileReader& reader, WordList& list,
                 const WordFileProgress& progress) {
  size_t lines_read = 0;
  bool go_on = true;
  std::string line;
  while (go_on && ReadWordLine(reader, &line)) {
    ++lines_read;
    if (progress) go_on = progress(lines_read);
    AddWord(list, line);
  }
}

bool WriteWordList(const WordList& list, const std::string& file_name,
                   std::string* err) {
  FILE* out = std::fopen(file_name.c_str(), "wb");
  if (!out) {
    *err = "Cannot create " + file_name + ": " + std::strerror(errno);
    return false;
  }
  int error = 0;
  for (const WordEntry* e = list.First; e && !error; e = e->Next) {
    if (std::fwrite(e->Text.data(), 1, e->Text.size(), out) != e->Text.size() ||
        std::fwrite("\r\n", 1, 2, out) != 2) {
      error = errno;
    }
  }
  if (std::fclose(out) != 0 && !error) error = errno;
  if (error) {
    *err = "Cannot write " + file_name + ": " + std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace lexidor
