// The personal word lists of other spelling checkers, read for their words.
//
// The format is told by the content, never by the file's name:
// - a LibreOffice user dictionary begins with the line "OOoUserDict1", then
//   header lines ("lang: ...", "type: positive" or "type: negative") up to
//   a line "---", then one entry a line; a negative dictionary lists words
//   to reject, so none of it is taken;
// - an aspell personal list begins with "personal_ws-1.1 LANG COUNT
//   [ENCODING]", then one word a line (its replacement list,
//   "personal_repl-1.1", holds no words and is refused);
// - a Vim spell file (.add) holds comment lines ("#"), lines of settings
//   ("/encoding=utf-8", "/regions=usca") and words with flags after a slash
//   ("word/=", "word/?", "word/2"); "word/!" marks a bad word, not taken;
// - a hunspell personal dictionary marks a forbidden word "*word", not
//   taken, and gives a word the affixes of a model word as "word/model";
// - anything else is a plain list, one word a line.
// A list without any of those marks reads the same as every format that
// could hold it. Lines end as in a word file (CR LF, CR or LF) and the text
// ends at a Ctrl-Z; a UTF-8 byte-order mark in front is passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexidor {

enum class ListFormat { Plain, Hunspell, Aspell, Vim, LibreOffice };

// "a plain list", "a hunspell personal dictionary", ...
std::string_view FormatName(ListFormat format);

struct PersonalList {
  ListFormat Format = ListFormat::Plain;
  // The words to take, as the list writes them, without marks and flags.
  std::vector<std::string> Words;
  size_t Forbidden = 0;  // hunspell's *word
  size_t Bad = 0;        // Vim's word/!
  size_t Negative = 0;   // the entries of a negative LibreOffice dictionary
};

// Reads the words of a list; false, with the reason, for a text that holds
// no list of words (a NUL byte, as binary files have, or an aspell
// replacement list).
bool ReadPersonalList(std::string_view text, PersonalList* list, std::string* err);

}  // namespace lexidor
