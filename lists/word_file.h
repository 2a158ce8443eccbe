// Word files: plain text, one word per line.
//
// Written, every entry's text is followed by CR LF. Read, a line ends at
// CR LF, at a lone CR or at a lone LF, so that files from any system read
// line by line; a line gives its first 20 characters and the rest of it is
// skipped, and the text ends at the end of the file or at the first Ctrl-Z.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "lists/word_list.h"
#include "screen/console.h"

namespace lexidor {

constexpr char kEndOfText = 0x1a;  // Ctrl-Z

struct WordFileReader {
  WordFileReader() = default;
  ~WordFileReader();
  WordFileReader(const WordFileReader&) = delete;
  WordFileReader& operator=(const WordFileReader&) = delete;

  FILE* Stream = nullptr;
  bool Ended = false;  // the end of the text has been reached
};

// Opens an existing word file for reading; false, with the reason, when it
// cannot be opened or is a directory.
bool OpenWordFile(WordFileReader& reader, const std::string& file_name,
                  std::string* err);

// The next line's first 20 characters; false when the text has ended.
bool ReadWordLine(WordFileReader& reader, std::string* line);

// Harmless when the file is not open.
void CloseWordFile(WordFileReader& reader);

// Told the number of lines read so far after each line, before its word is
// added; false stops the loading once that word is added.
using WordFileProgress = std::function<bool(size_t lines_read)>;

// Adds the words of every remaining line of an open word file to the list,
// through AddWord.
void AddWordFile(WordFileReader& reader, WordList& list,
                 const WordFileProgress& progress);

// Creates the file, replacing any of that name, and writes every entry's
// text and CR LF. False, with the reason, when the file cannot be created or
// not all of it reaches the disk.
bool WriteWordList(const WordList& list, const std::string& file_name,
                   std::string* err);

// [W]: asks "File write to: " and writes the list to the file named, as
// typed; an empty answer writes nothing. A failure is shown in a message
// box that names the file and the reason.
void WriteWordFile(Console& console, const WordList& list);

// [L]: asks "File to add: " until a file of the name typed opens or the
// answer is empty, then adds its words to the list with a running count of
// the lines read; Escape stops after the line being read.
void LoadWordFile(Console& console, WordList& list);

}  // namespace lexidor
