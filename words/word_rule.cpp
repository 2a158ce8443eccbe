#include "words/word_rule.h"

#include <array>
#include <cstring>

#include "words/alphabet.h"

namespace lexidor {

namespace {

// What each ASCII byte is stored as: the symbol in upper case, 0 for a
// byte that is none.
constexpr std::array<char, 128> kStoredAscii = [] {
  std::array<char, 128> table{};
  for (size_t b = 0; b < table.size(); ++b)
    if (IsSymbolInEitherCase(static_cast<char>(b))) table[b] = AsciiUpper(static_cast<char>(b));
  return table;
}();

// One character of a text: its bytes, and the symbol it is stored as, or
// why it is none.
struct Character {
  size_t Length = 1;
  char Symbol = 0;
  WordFault Kind = WordFault::None;
};

// A whole UTF-8 sequence of `length` bytes at `at`.
bool IsSequenceAt(std::string_view text, size_t at, int length) {
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) return false;
  for (int k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[at + static_cast<size_t>(k)]) & 0xC0) != 0x80)
      return false;
  return true;
}

Character ReadCharacter(std::string_view text, size_t at) {
  auto byte = static_cast<unsigned char>(text[at]);
  Character c;
  if (byte < 0x80) {
    c.Symbol = kStoredAscii[byte];
    if (c.Symbol == 0)
      c.Kind = byte >= '0' && byte <= '9' ? WordFault::ForeignLetter : WordFault::OtherCharacter;
    return c;
  }
  int length = Utf8SequenceLength(byte);
  // A byte of another character set is taken for a letter: nothing may
  // be guessed away.
  if (!IsSequenceAt(text, at, length)) {
    c.Kind = WordFault::ForeignLetter;
    return c;
  }
  c.Length = static_cast<size_t>(length);
  char32_t cp = DecodeUtf8(text.substr(at, c.Length));
  if (IsTypographicApostrophe(cp))
    c.Symbol = '\'';
  else
    c.Kind = IsLetterOutsideAlphabet(cp) ? WordFault::ForeignLetter : WordFault::OtherCharacter;
  return c;
}

// Stores the `Bytes` bytes from `in` at `out` in upper case where all are
// letters, upper case or lower: clearing 0x20 gives their upper case, and
// makes no letter of any other byte. False, storing nothing, where one is
// no letter.
template <typename Bytes>
bool StoreLetterBlock(const char* in, char* out) {
  Bytes bytes;
  std::memcpy(&bytes, in, sizeof bytes);
  bytes &= static_cast<Bytes>(~uint64_t{0x2020202020202020});
  if (!AllUpperLetters(bytes)) return false;
  std::memcpy(out, &bytes, sizeof bytes);
  return true;
}

// Stores the text at `out` in upper case where it is letters only, as most
// words are: eight or four at a time, the last block overlapping those
// before, so that most words take two and no loop over bytes, whose end a
// machine mispredicts. False where a character is no letter, or the text
// is shorter than 4 bytes.
bool StoreLetters(std::string_view text, char* out) {
  const char* in = text.data();
  size_t n = text.size();
  if (n >= 8) {
    for (size_t i = 0; i + 8 <= n; i += 8)
      if (!StoreLetterBlock<uint64_t>(in + i, out + i)) return false;
    return n % 8 == 0 || StoreLetterBlock<uint64_t>(in + n - 8, out + n - 8);
  }
  return n >= 4 && StoreLetterBlock<uint32_t>(in, out) &&
         StoreLetterBlock<uint32_t>(in + n - 4, out + n - 4);
}

// Stores the text at `out` a character at a time, each as the symbol it is,
// up to the first that is none: its fault, and in *at its place. The
// stored bytes in *length. Called apart, so that a word of letters only
// does not pay for saving the registers that this needs.
[[gnu::noinline]] WordFault StoreCharacters(std::string_view text, char* out, size_t* length,
                                            size_t* at) {
  char* stored = out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // A symbol of ASCII through the table; every other byte, beyond ASCII
    // or no symbol, as a whole character.
    char symbol = byte < 0x80 ? kStoredAscii[byte] : 0;
    size_t bytes = 1;
    if (symbol == 0) {
      Character c = ReadCharacter(text, i);
      if (c.Symbol == 0) {
        *at = i;
        return c.Kind;
      }
      symbol = c.Symbol;
      bytes = c.Length;
    }
    *stored++ = symbol;
    i += bytes;
  }
  *length = static_cast<size_t>(stored - out);
  return WordFault::None;
}

// The character at `at` as a message names it, a blank by name.
std::string CharacterAt(std::string_view text, size_t at) {
  if (text[at] == ' ') return "the blank";
  return std::string(text.substr(at, ReadCharacter(text, at).Length));
}

}  // namespace

WordFault StoreCheckedWord(std::string_view text, char* out, size_t* length, size_t* at) {
  *length = text.size();
  WordFault fault =
      StoreLetters(text, out) ? WordFault::None : StoreCharacters(text, out, length, at);
  if (fault == WordFault::None && *length == 0) fault = WordFault::Empty;
  if (fault == WordFault::None && *length > kMaxEngineWord) {
    fault = WordFault::TooLong;
    *at = 0;
  }
  return fault;
}

CheckedWord CheckWord(std::string_view text) {
  CheckedWord checked;
  checked.Word.resize(text.size());
  size_t length = 0;
  checked.Fault = StoreCheckedWord(text, checked.Word.data(), &length, &checked.At);
  checked.Word.resize(checked.Fault == WordFault::None ? length : 0);
  return checked;
}

CheckedWord ListWord(std::string_view text, size_t length) {
  CheckedWord checked;
  for (size_t at = 0, taken = 0; at < text.size() && taken < length; ++taken) {
    Character c = ReadCharacter(text, at);
    if (c.Kind == WordFault::ForeignLetter) return {"", WordFault::ForeignLetter, at};
    if (WordChars.find(c.Symbol) != std::string_view::npos) checked.Word += c.Symbol;
    at += c.Length;
  }
  if (checked.Word.empty()) checked.Fault = WordFault::Empty;
  return checked;
}

std::string WhyNotAWord(std::string_view text, const CheckedWord& checked) {
  switch (checked.Fault) {
    case WordFault::None: return "";
    case WordFault::Empty: return "an empty word is no word";
    case WordFault::ForeignLetter:
    case WordFault::OtherCharacter:
      return CharacterAt(text, checked.At) + " is not a letter of the dictionary";
    case WordFault::TooLong:
      return "longer than the " + std::to_string(kMaxEngineWord) +
             " letters a word of the dictionary holds";
  }
  return "";
}

void CountLeftOut(LeftOutLines& left_out, std::string_view line, const CheckedWord& checked) {
  switch (checked.Fault) {
    case WordFault::None:
    case WordFault::Empty: return;
    case WordFault::ForeignLetter: ++left_out.ForeignLetter; break;
    case WordFault::OtherCharacter: ++left_out.OtherCharacter; break;
    case WordFault::TooLong: ++left_out.TooLong; break;
  }
  if (left_out.Name)
    left_out.Named.push_back(std::string(line) + ": " + WhyNotAWord(line, checked));
}

size_t LeftOutCount(const LeftOutLines& left_out) {
  return left_out.ForeignLetter + left_out.OtherCharacter + left_out.TooLong;
}

std::string LeftOutReasons(const LeftOutLines& left_out) {
  const std::pair<size_t, const char*> reasons[] = {
      {left_out.ForeignLetter, " with a letter or digit outside the alphabet"},
      {left_out.OtherCharacter, " with a blank, punctuation or control character"},
      {left_out.TooLong, " longer than 30 letters"},
  };
  std::string text;
  for (const auto& [count, why] : reasons)
    if (count > 0) text += (text.empty() ? "" : ", ") + std::to_string(count) + why;
  return text;
}

int Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

char32_t DecodeUtf8(std::string_view sequence) {
  char32_t cp = static_cast<unsigned char>(sequence[0]) & (0x7F >> sequence.size());
  for (size_t i = 1; i < sequence.size(); ++i)
    cp = cp << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return cp;
}

size_t TypographicApostropheAt(std::string_view text, size_t at) {
  int length = Utf8SequenceLength(static_cast<unsigned char>(text[at]));
  if (!IsSequenceAt(text, at, length)) return 0;
  auto bytes = static_cast<size_t>(length);
  return IsTypographicApostrophe(DecodeUtf8(text.substr(at, bytes))) ? bytes : 0;
}

bool IsLetterOutsideAlphabet(char32_t cp) {
  // Latin-1's signs, but its feminine and masculine ordinals, micro sign,
  // superscript digits and fractions.
  if (cp < 0xC0)
    return cp == 0xAA || cp == 0xB2 || cp == 0xB3 || cp == 0xB5 || cp == 0xB9 || cp == 0xBA ||
           (cp >= 0xBC && cp <= 0xBE);
  if (cp == 0xD7 || cp == 0xF7 || cp == 0xFEFF) return false;
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;    // punctuation, symbols, arrows
  if (cp >= 0x3000 && cp <= 0x303F) return false;    // CJK punctuation
  if (cp >= 0xFE00 && cp <= 0xFE0F) return false;    // variation selectors
  if (cp >= 0x1F000 && cp <= 0x1FAFF) return false;  // emoji and pictographs
  return true;
}

}  // namespace lexidor
