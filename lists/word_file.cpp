#include "lists/word_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "screen/prompt_box.h"

namespace lexidor {

namespace {

constexpr uint8_t kEscape = 27;

bool EndsText(int c) { return c == EOF || c == kEndOfText; }

void WriteAt(Console& console, int column, int row, std::string_view text) {
  MoveCursor(console, column, row);
  WriteText(console, text);
}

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

void WriteWordFile(Console& console, const WordList& list) {
  std::string name;
  PromptBox(console, "File write to: ", name, kMaxAnswerLength);
  if (name.empty()) return;
  std::string err;
  if (!WriteWordList(list, name, &err)) ShowMessageBox(console, err);
}

void LoadWordFile(Console& console, WordList& list) {
  WordFileReader reader;
  for (std::string err;;) {
    std::string name;
    PromptBox(console, "File to add: ", name, kMaxAnswerLength);
    if (name.empty()) return;
    if (OpenWordFile(reader, name, &err)) break;
  }
  SetBackground(console, console.Scheme.NormalBackground);
  WriteAt(console, 34, 8, "[ESC] to stop");
  size_t counter_width = 0;  // the count grows past six digits in a big file
  AddWordFile(reader, list, [&console, &counter_width](size_t lines_read) {
    std::string counter = "Words: " + std::to_string(lines_read);
    counter_width = counter.size();
    WriteAt(console, 35, 7, counter);
    // Polling the keyboard also shows the count from time to time.
    return !KeyWaiting(console) || ReadKeyCode(console) != kEscape;
  });
  WriteAt(console, 35, 7, std::string(counter_width, ' '));
  WriteAt(console, 34, 8, std::string(14, ' '));
  CloseWordFile(reader);
}

}  // namespace lexidor
