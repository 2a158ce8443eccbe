// What a word is, whichever way it comes in: typed at A, a line loaded by
// L, a word given to a command of lexidor-dict, a line of a word file or a
// list that save, build and import read, a word of the spelling pipe.
//
// A word the dictionary stores is 1 to 30 characters, each one of the 32
// symbols in either case; the typographic apostrophes U+2019 and U+02BC
// read as '. A text holding anything else is never stored in another form.
// The Word List's own doors, A and L, keep their allowance: they drop
// blanks, punctuation (. / _ * among it) and control characters, and cut
// a word to 20 characters; a letter or a digit outside the alphabet they
// refuse like every other door.
//
//   CheckWord("node.js")    // "NODE.JS"
//   CheckWord("O’Reilly")   // "O'REILLY"
//   CheckWord("café")       // refused: "é is not a letter of the dictionary"
//   ListWord("good bye")    // "GOODBYE"
//   ListWord("co-op2")      // refused: "2 is not a letter of the dictionary"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_limits.h"

namespace lexidor {

// The most bytes a character takes in UTF-8: a line read for its first n
// characters is read for its first n * kMaxCharacterBytes bytes.
constexpr size_t kMaxCharacterBytes = 4;

// Why a text is not taken as a word.
enum class WordFault : uint8_t {
  None,
  Empty,           // nothing is left of it
  ForeignLetter,   // a letter or a digit outside the alphabet: é, ß, ı, 4
  OtherCharacter,  // a blank, a punctuation mark, a symbol or a control character
  TooLong,         // more than kMaxEngineWord characters
};

struct CheckedWord {
  std::string Word;  // as stored: upper case, apostrophes as '; empty when refused
  WordFault Fault = WordFault::None;
  size_t At = 0;  // the byte of the text where the faulty character begins
};

// A word of the dictionary as commands take it: every character a symbol.
CheckedWord CheckWord(std::string_view text);

// Stores what CheckWord makes of `text` at `out`, which has room for all
// of text's bytes (no character takes more stored): the fault, and for
// None the stored form's bytes in *length, for another the faulty
// character's place in *at. For many lines into one buffer, without a
// string each; letters are taken eight at a time.
WordFault StoreCheckedWord(std::string_view text, char* out, size_t* length, size_t* at);

// A word as A and L take it into a list: its first `length` characters,
// blanks, punctuation and control characters dropped; refused for a letter
// or a digit outside the alphabet.
CheckedWord ListWord(std::string_view text, size_t length = kMaxWordLength);

// What `checked`, made from `text`, is refused for: "é is not a letter of
// the dictionary", "longer than the 30 letters a word of the dictionary
// holds", "an empty word is no word". Empty when it is not refused.
std::string WhyNotAWord(std::string_view text, const CheckedWord& checked);
inline std::string WhyNotAWord(std::string_view text) { return WhyNotAWord(text, CheckWord(text)); }

// The lines of a file left out for not being words, counted by reason, and
// named where asked ("café: é is not a letter of the dictionary").
struct LeftOutLines {
  size_t ForeignLetter = 0;
  size_t OtherCharacter = 0;
  size_t TooLong = 0;
  bool Name = false;
  std::vector<std::string> Named;
};

// Counts a refused line; empty lines are no words and count nowhere.
void CountLeftOut(LeftOutLines& left_out, std::string_view line, const CheckedWord& checked);
size_t LeftOutCount(const LeftOutLines& left_out);

// "2 with a letter or digit outside the alphabet, 1 longer than 30
// letters": the reasons that have lines, empty when none has.
std::string LeftOutReasons(const LeftOutLines& left_out);

// Characters beyond ASCII, for the words of running text too.

// The length of the UTF-8 sequence that `lead` begins; 0 for a byte that
// begins none.
int Utf8SequenceLength(unsigned char lead);
// The code point of a whole sequence.
char32_t DecodeUtf8(std::string_view sequence);
// U+2019 and U+02BC, which read as the apostrophe.
constexpr bool IsTypographicApostrophe(char32_t cp) { return cp == 0x2019 || cp == 0x2BC; }
// The length of the typographic apostrophe that begins at text[at]; 0 when
// none does.
size_t TypographicApostropheAt(std::string_view text, size_t at);
// A letter or a digit of the Latin, Greek, Cyrillic and later scripts, as
// a rough test that serves words: blanks, punctuation, symbols and the
// byte-order mark are none.
bool IsLetterOutsideAlphabet(char32_t cp);

}  // namespace lexidor
