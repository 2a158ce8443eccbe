// Word files: plain text, one word per line.
//
// Written, every entry's text is followed by CR LF, and the file is put in
// place whole through the file system's replacement, never over the open
// dictionary or any other dictionary. Read, a line ends at CR LF, at a
// lone CR or at a lone LF, so that files from any system read line by
// line; a line gives its first characters (20 unless the reader is told
// otherwise) and the rest of it is skipped, and the text ends at the end of
// the file or at the first Ctrl-Z. A read error ends the text too, but is
// kept, so that nobody takes a part for the whole. Only regular files and
// pipes are read: a device can be endless.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "dict/engine.h"
#include "lists/word_list.h"
#include "platform/file.h"

namespace lexidor {

constexpr char kEndOfText = 0x1a;  // Ctrl-Z

struct WordFileReader {
  WordFileReader() = default;
  ~WordFileReader();
  WordFileReader(const WordFileReader&) = delete;
  WordFileReader& operator=(const WordFileReader&) = delete;

  FILE* Stream = nullptr;
  bool Ended = false;                  // the end of the text has been reached
  size_t LineLength = kMaxWordLength;  // the characters a line gives
  // Asked every kPollBytes bytes within a line, so that an endless line can
  // be stopped; false ends the text there. May be empty.
  std::function<bool()> KeepReading;
  bool Stopped = false;  // KeepReading said no
  // A read failed: the text ended there, before the end of the file.
  bool Failed = false;
  std::string Error;
};

constexpr size_t kPollBytes = 4096;

// Opens an existing word file for reading; false, with the reason, when it
// cannot be opened or is neither a regular file nor a pipe (a directory, a
// device).
bool OpenWordFile(WordFileReader& reader, const std::string& file_name, std::string* err);

// The next line's first LineLength characters; false when the text has
// ended (reader.Failed tells a read error from the end).
bool ReadWordLine(WordFileReader& reader, std::string* line);

// Harmless when the file is not open.
void CloseWordFile(WordFileReader& reader);

// Told the number of lines read so far after each line, before its word is
// added; false stops the loading once that word is added.
using WordFileProgress = std::function<bool(size_t lines_read)>;

// Adds the words of every remaining line of an open word file to the list,
// through AddWord; false, with the reason, when a read failed (the words
// before it are added).
bool AddWordFile(WordFileReader& reader, WordList& list, const WordFileProgress& progress,
                 std::string* err);

// Writes every entry's text and CR LF to the file through `files`, in place
// of any file of that name or as a new one, whole or not at all. False,
// with the reason, when it cannot.
bool WriteWordList(const WordList& list, const std::string& file_name, FileSystem& files,
                   std::string* err);

// Why the file at `file_name` must not be written over with anything but a
// dictionary: "FILE is the dictionary in use" (the one open in
// `dictionary`, the same file by whatever name or link) or "FILE holds a
// dictionary" (it begins with a dictionary header). Empty when it may be.
std::string WhyNotWritable(const std::string& file_name, const Engine& dictionary);

}  // namespace lexidor
