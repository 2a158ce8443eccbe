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

std::string FilterWord(std::string_view word, size_t length) {
  std::string text;
  word = word.substr(0, length);
  text.reserve(word.size());
  for (char c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kIsWordChar[static_cast<uint8_t>(c)]) text += c;
  }
  return text;
}

}  // namespace lexidor
