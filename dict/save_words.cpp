#include "dict/save_words.h"

#include <algorithm>

#include "dict/alphabet.h"
#include "dict/word_filter.h"

namespace lexidor {

void AddSaveWord(SaveWords& words, std::string_view text) {
  words.Text += text;
  words.Ends.push_back(words.Text.size());
}

namespace {

bool OnlyUpperCased(std::string_view line, std::string_view word) {
  if (line.size() != word.size()) return false;
  for (size_t i = 0; i < line.size(); ++i)
    if (AsciiUpper(line[i]) != word[i]) return false;
  return true;
}

}  // namespace

void AddWordFileWords(WordFileReader& reader, size_t length, SaveWords& words, size_t* changed) {
  for (std::string line; ReadWordLine(reader, &line);) {
    std::string word = FilterWord(line, length);
    if (changed && !OnlyUpperCased(line, word)) ++*changed;
    if (!word.empty()) AddSaveWord(words, word);
  }
}

std::vector<std::string_view> InWordListOrder(const SaveWords& words) {
  std::vector<std::string_view> views;
  views.reserve(words.Ends.size());
  std::string_view all = words.Text;
  size_t begin = 0;
  for (size_t end : words.Ends) {
    views.push_back(all.substr(begin, end - begin));
    begin = end;
  }
  // string_view compares its bytes as unsigned char, as the Word List does.
  std::sort(views.begin(), views.end());
  views.erase(std::unique(views.begin(), views.end()), views.end());
  return views;
}

}  // namespace lexidor
