#include "dict/word_texts.h"

#include <algorithm>
#include <cstdint>

#include "dict/format.h"
#include "dict/word_filter.h"

namespace lexidor {

void AddText(WordTexts& texts, std::string_view text) {
  texts.Text += text;
  texts.Ends.push_back(texts.Text.size());
}

void AddWordFileWords(WordFileReader& reader, size_t length, WordTexts& texts, size_t* changed) {
  // A line gives at most its own bytes, and most lines of a word file take
  // more than 8: room made at once spares the copies and fresh pages of
  // buffers that grow.
  size_t left = WordFileBytesLeft(reader);
  texts.Text.reserve(texts.Text.size() + left);
  texts.Ends.reserve(texts.Ends.size() + left / 8);
  for (std::string_view line; ReadWordLine(reader, &line);) {
    size_t kept = AppendFilteredWord(line, length, texts.Text);
    // Upper case alone keeps every character: fewer means the filter
    // dropped some, or the line was cut.
    if (changed && kept != line.size()) ++*changed;
    if (kept > 0) texts.Ends.push_back(texts.Text.size());
  }
}

namespace {

// A text by its place among the texts, and its first 8 bytes as one
// number, big-endian and padded with zeros: two texts whose numbers differ
// are in the order of their numbers, so most comparisons in the sort are
// one comparison of numbers. 16 bytes, as small as the views that come of
// it.
struct Keyed {
  uint64_t Key;
  size_t Index;
};

// Text i of `texts`.
std::string_view TextAt(const WordTexts& texts, size_t i) {
  size_t begin = i == 0 ? 0 : texts.Ends[i - 1];
  return std::string_view(texts.Text).substr(begin, texts.Ends[i] - begin);
}

uint64_t KeyOf(std::string_view text) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < text.size() ? static_cast<uint8_t>(text[i]) : 0u);
  return key;
}

}  // namespace

std::vector<std::string_view> InWordListOrder(const WordTexts& texts) {
  // A sorted word file, the usual kind, needs no sort: one comparison of
  // each text with the one before tells that, and which are equal.
  // string_view compares its bytes as unsigned char, as the Word List does.
  std::vector<std::string_view> views;
  views.reserve(texts.Ends.size());
  bool sorted = true;
  size_t begin = 0;
  for (size_t end : texts.Ends) {
    std::string_view text(texts.Text.data() + begin, end - begin);
    begin = end;
    int order = views.empty() ? 1 : CompareWords(text, views.back());
    if (order > 0) views.push_back(text);
    if (order < 0) {
      sorted = false;
      break;
    }
  }
  if (sorted) return views;

  auto text = [&](const Keyed& k) { return TextAt(texts, k.Index); };
  auto before = [&](const Keyed& a, const Keyed& b) {
    return a.Key != b.Key ? a.Key < b.Key : text(a) < text(b);
  };
  std::vector<Keyed> keyed;
  keyed.reserve(texts.Ends.size());
  for (size_t i = 0; i < texts.Ends.size(); ++i) keyed.push_back({KeyOf(TextAt(texts, i)), i});
  std::sort(keyed.begin(), keyed.end(), before);
  views.clear();
  for (const Keyed& k : keyed)
    if (views.empty() || views.back() != text(k)) views.push_back(text(k));
  return views;
}

}  // namespace lexidor
