#include "dict/word_filter.h"

#include <array>
#include <cstdint>

#include "dict/alphabet.h"

namespace lexidor {

namespace {

// WordChars as a table: every character of every line loaded passes it.
constexpr std::array<bool, 256> kIsWordChar = [] {
  std::array<bool, 256> table{};
  for (char c : WordChars) table[static_cast<uint8_t>(c)] = true;
  return table;
}();

}  // namespace

size_t AppendFilteredWord(std::string_view word, size_t length, std::string& text) {
  word = word.substr(0, length);
  size_t begin = text.size();
  text.resize(begin + word.size());
  char* out = text.data() + begin;
  for (char c : word) {
    c = AsciiUpper(c);
    *out = c;
    out += kIsWordChar[static_cast<uint8_t>(c)];
  }
  size_t appended = static_cast<size_t>(out - (text.data() + begin));
  text.resize(begin + appended);
  return appended;
}

std::string FilterWord(std::string_view word, size_t length) {
  std::string text;
  AppendFilteredWord(word, length, text);
  return text;
}

}  // namespace lexidor
