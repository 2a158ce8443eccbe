#include "dict/word_texts.h"

#include <algorithm>
#include <cstdint>

#include "dict/word_filter.h"

namespace lexidor {

void AddText(WordTexts& texts, std::string_view text) {
  texts.Text += text;
  texts.Ends.push_back(texts.Text.size());
}

void AddWordFileWords(WordFileReader& reader, size_t length, WordTexts& texts, size_t* changed) {
  for (std::string line; ReadWordLine(reader, &line);) {
    size_t kept = AppendFilteredWord(line, length, texts.Text);
    // Upper case alone keeps every character: fewer means the filter
    // dropped some, or the line was cut.
    if (changed && kept != line.size()) ++*changed;
    if (kept > 0) texts.Ends.push_back(texts.Text.size());
  }
}

namespace {

// A text and its first 8 bytes as one number, big-endian and padded with
// zeros: two texts whose numbers differ are in the order of their numbers,
// so most comparisons in the sort are one comparison of numbers.
struct Keyed {
  uint64_t Key;
  std::string_view Text;
};

uint64_t KeyOf(std::string_view text) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < text.size() ? static_cast<uint8_t>(text[i]) : 0u);
  return key;
}

bool Before(const Keyed& a, const Keyed& b) {
  // string_view compares its bytes as unsigned char, as the Word List does.
  return a.Key != b.Key ? a.Key < b.Key : a.Text < b.Text;
}

}  // namespace

std::vector<std::string_view> InWordListOrder(const WordTexts& texts) {
  std::vector<Keyed> keyed;
  keyed.reserve(texts.Ends.size());
  std::string_view all = texts.Text;
  size_t begin = 0;
  for (size_t end : texts.Ends) {
    std::string_view text = all.substr(begin, end - begin);
    keyed.push_back({KeyOf(text), text});
    begin = end;
  }
  // A sorted word file, the usual kind, needs no sort.
  if (!std::is_sorted(keyed.begin(), keyed.end(), Before))
    std::sort(keyed.begin(), keyed.end(), Before);
  std::vector<std::string_view> views;
  views.reserve(keyed.size());
  for (const Keyed& k : keyed)
    if (views.empty() || views.back() != k.Text) views.push_back(k.Text);
  return views;
}

}  // namespace lexidor
