#include "dict/word_texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "words/word_order.h"

namespace lexidor {

namespace {

// Text moved to where `more` bytes more fit, and the views with it.
void MoveText(WordTexts& texts, size_t more) {
  std::string& text = texts.Text;
  std::string moved;
  moved.reserve(std::max(2 * text.capacity(), text.size() + more));
  moved = text;
  for (std::string_view& view : texts.Views)
    view = std::string_view(moved.data() + (view.data() - text.data()), view.size());
  text = std::move(moved);
}

// Room in Text for `more` bytes, so that appending them does not move it
// behind the views' backs. Asked for every line: the look is inline.
inline void MakeRoom(WordTexts& texts, size_t more) {
  if (texts.Text.size() + more > texts.Text.capacity()) MoveText(texts, more);
}

// How many bytes more than a line needs Text is lengthened by at a time:
// few enough that the fresh pages lengthened into get used.
constexpr size_t kLengthenBytes = 16384;

// Text lengthened to at least `size` bytes, and by kLengthenBytes more
// where it has the room; where it has not, it moves with its views.
void Lengthen(WordTexts& texts, size_t size) {
  if (size > texts.Text.capacity()) MoveText(texts, size - texts.Text.size());
  texts.Text.resize(std::min(texts.Text.capacity(), size + kLengthenBytes));
}

uint64_t BigEndianAt(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return std::endian::native == std::endian::little ? __builtin_bswap64(bytes) : bytes;
}

// Bytes [from, from + 8) of the text of `size` bytes at `at` in Text as
// one number, big-endian and padded with zeros: its key there. One load of
// the 8 bytes of Text that end with the last of them, and a shift that
// drops those before them, wherever Text holds 8 bytes there; without a
// branch on the length, which varies from text to text.
uint64_t KeyAt(const std::string& text, size_t at, size_t size, size_t from) {
  size_t last = std::min(size, from + 8);
  size_t taken = last > from ? last - from : 0;
  if (at + last >= 8) {
    // In two shifts, since all 64 bits go where no byte is taken.
    size_t dropped = 4 * (8 - taken);
    return BigEndianAt(text.data() + at + last - 8) << dropped << dropped;
  }
  uint64_t key = 0;
  for (size_t i = 0; i < taken; ++i)
    key |= uint64_t{static_cast<uint8_t>(text[at + from + i])} << (56 - 8 * i);
  return key;
}

// Whether `view` lies above `last`, texts whose first 16 bytes agree: the
// rest tells, and where one ends within those bytes, the lengths.
bool AboveBeyond16(std::string_view last, std::string_view view) {
  if (last.size() <= 16 || view.size() <= 16) return view.size() > last.size();
  return CompareWords(view.substr(16), last.substr(16)) > 0;
}

// Adds the view of a text, which Ascending counts while every view so far
// lies above the one before: their first 16 bytes as two keys tell, and
// most words end within them, so that they take no branch on where two
// differ. The last view's keys are kept for the next.
inline void AddView(WordTexts& texts, std::string_view view) {
  if (texts.Ascending == texts.Views.size()) {
    auto at = static_cast<size_t>(view.data() - texts.Text.data());
    uint64_t high = KeyAt(texts.Text, at, view.size(), 0);
    uint64_t low = KeyAt(texts.Text, at, view.size(), 8);
    auto [last_high, last_low] = texts.LastKeys;
    // With no views yet, the kept keys are zeros, which no text lies below.
    bool above = ((high ^ last_high) | (low ^ last_low)) != 0
                     ? (high > last_high) | ((high == last_high) & (low > last_low))
                     : texts.Views.empty() || AboveBeyond16(texts.Views.back(), view);
    texts.Ascending += above;
    texts.LastKeys = {high, low};
  }
  texts.Views.push_back(view);
}

// A text by its place in Text and its length, and 8 of its bytes as one
// number, big-endian and padded with zeros (its key): two texts that agree
// before those bytes and whose keys differ are in the order of their keys,
// so most comparisons in the sort are one comparison of numbers, without a
// look at the texts. The place and the length are all a text needs, so
// that nothing else is read while the entries are sorted.
struct Keyed {
  uint64_t Key;
  uint32_t At;
  uint32_t Size;
};

// The most bytes of Text that a Keyed can place, and the most entries that
// the sort counts.
constexpr size_t kMostKeyed = UINT32_MAX;

// The entries of every view, keyed by their first 8 bytes, in parts by
// the first byte: where each part begins in `keyed`, and at [256] where
// the last ends. Each part is then sorted alone, within the cache, and the
// room that a sort scatters to is that of the largest part, not of all.
std::array<uint32_t, 257> KeyedInParts(const std::string& text,
                                       std::span<const std::string_view> views, Keyed* keyed) {
  auto first_byte = [](std::string_view view) {
    return view.empty() ? 0 : static_cast<uint8_t>(view[0]);
  };
  std::array<uint32_t, 257> parts{};
  for (std::string_view view : views) ++parts[first_byte(view) + 1];
  for (size_t b = 1; b < parts.size(); ++b) parts[b] += parts[b - 1];
  std::array<uint32_t, 256> place;
  std::copy_n(parts.begin(), place.size(), place.begin());
  for (std::string_view view : views) {
    Keyed k{0, static_cast<uint32_t>(view.data() - text.data()),
            static_cast<uint32_t>(view.size())};
    k.Key = KeyAt(text, k.At, k.Size, 0);
    keyed[place[first_byte(view)]++] = k;
  }
  return parts;
}

// Below this many entries, a sort by comparison costs less than the counts
// of a radix sort.
constexpr size_t kFewEntries = 256;

// Sorts by Key: where there are many, a byte at a time from the lowest (a
// radix sort), a scatter from `keyed` to `other` (of room for as many) and
// back for each byte, without a single comparison; a byte that every key
// shares costs nothing. The sorted entries lie in one of the two.
std::span<Keyed> SortByKey(std::span<Keyed> keyed, Keyed* other) {
  if (keyed.size() < kFewEntries) {
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
    return keyed;
  }
  // How many keys have each value of each of the 8 bytes, byte 0 the lowest.
  std::array<std::array<uint32_t, 256>, 8> counts{};
  for (const Keyed& k : keyed)
    for (size_t b = 0; b < 8; ++b) ++counts[b][k.Key >> (8 * b) & 0xFF];
  for (size_t b = 0; b < 8; ++b) {
    const std::array<uint32_t, 256>& count = counts[b];
    if (count[keyed[0].Key >> (8 * b) & 0xFF] == keyed.size()) continue;
    std::array<uint32_t, 256> place;
    uint32_t sum = 0;
    for (size_t v = 0; v < place.size(); ++v) place[v] = std::exchange(sum, sum + count[v]);
    for (const Keyed& k : keyed) other[place[k.Key >> (8 * b) & 0xFF]++] = k;
    other = std::exchange(keyed, {other, keyed.size()}).data();
  }
  return keyed;
}

// The end of the run of entries from `run` on whose keys agree.
std::span<Keyed>::iterator RunEnd(std::span<Keyed>::iterator run, std::span<Keyed>::iterator end) {
  return std::find_if(run + 1, end, [&](const Keyed& k) { return k.Key != run->Key; });
}

// Puts in order entries whose texts agree in their first `from` bytes (a
// shorter text padded with zeros): by their key from there, then by
// length, since of two texts whose keys agree the shorter begins the
// longer, unless both go on past those 8 bytes, which the next 8 order.
void SortRun(const std::string& text, std::span<Keyed> run, size_t from) {
  for (Keyed& k : run) k.Key = KeyAt(text, k.At, k.Size, from);
  std::sort(run.begin(), run.end(), [](const Keyed& a, const Keyed& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Size < b.Size;
  });
  for (auto same = run.begin(); same != run.end();) {
    auto end = RunEnd(same, run.end());
    auto longer = std::find_if(same, end, [&](const Keyed& k) { return k.Size > from + 8; });
    if (end - longer > 1) SortRun(text, {longer, end}, from + 8);
    same = end;
  }
}

// Appends the views of entries sorted by their first 8 bytes, in order,
// each text once: texts whose first 8 bytes differ differ; those that
// agree are sorted by the rest, and equal ones lie side by side.
void AppendInOrder(const std::string& text, std::span<Keyed> sorted,
                   std::vector<std::string_view>& views) {
  for (auto run = sorted.begin(); run != sorted.end();) {
    auto end = RunEnd(run, sorted.end());
    if (end - run > 1) SortRun(text, {run, end}, 8);
    for (auto k = run; k != end; ++k) {
      std::string_view view(text.data() + k->At, k->Size);
      if (k == run || view != views.back()) views.push_back(view);
    }
    run = end;
  }
}

}  // namespace

void AddText(WordTexts& texts, std::string_view text) {
  MakeRoom(texts, text.size());
  size_t begin = texts.Text.size();
  texts.Text += text;
  AddView(texts, std::string_view(texts.Text.data() + begin, text.size()));
}

void AddWordFileWords(WordFileReader& reader, WordTexts& texts, LeftOutLines* left_out) {
  // A line gives at most its own bytes: room for the rest of the file made
  // at once spares the copies and fresh pages of buffers that grow; most
  // lines of a word file take more than 8 bytes. Each word is stored
  // straight into Text, lengthened as they come, and cut to what they took
  // at the end.
  std::string& text = texts.Text;
  size_t used = text.size();
  size_t left = WordFileBytesLeft(reader);
  MakeRoom(texts, left);
  texts.Views.reserve(texts.Views.size() + left / 8);
  for (std::string_view line; ReadWordLine(reader, &line);) {
    if (line.size() > text.size() - used) Lengthen(texts, used + line.size());
    size_t length = 0, at = 0;
    WordFault fault = StoreCheckedWord(line, text.data() + used, &length, &at);
    if (fault == WordFault::None) {
      AddView(texts, std::string_view(text.data() + used, length));
      used += length;
    } else if (left_out) {
      CountLeftOut(*left_out, line, {"", fault, at});
    }
  }
  text.resize(used);
}

std::vector<std::string_view> InWordListOrder(WordTexts& texts) {
  std::vector<std::string_view> views = std::move(texts.Views);
  size_t ascending = std::min(texts.Ascending, views.size());
  texts.Views.clear();
  texts.Ascending = 0;
  texts.LastKeys = {};
  // A sorted word file, the usual kind, needs no sort: one comparison of
  // each text with the one before tells that, and which are equal, which
  // drop out where they lie, past the views known to ascend as they came.
  // Bytes compare as unsigned char, as the Word List compares them.
  size_t kept = ascending, seen = ascending;
  for (; seen < views.size(); ++seen) {
    int order = kept == 0 ? 1 : CompareWords(views[seen], views[kept - 1]);
    if (order < 0) break;
    if (order > 0) views[kept++] = views[seen];
  }
  if (seen == views.size()) {
    views.resize(kept);
    return views;
  }
  // Out of order: the texts are those kept so far and those not seen yet,
  // sorted by their keys, each once.
  views.erase(views.begin() + static_cast<ptrdiff_t>(kept),
              views.begin() + static_cast<ptrdiff_t>(seen));
  // Beyond what the entries can place and count, the views are sorted as
  // they are.
  if (texts.Text.size() > kMostKeyed || views.size() > kMostKeyed) {
    std::sort(views.begin(), views.end(), WordBefore);
    views.erase(std::unique(views.begin(), views.end()), views.end());
    return views;
  }
  auto keyed = std::make_unique_for_overwrite<Keyed[]>(views.size());
  std::array<uint32_t, 257> parts = KeyedInParts(texts.Text, views, keyed.get());
  uint32_t largest = 0;
  for (size_t b = 0; b < 256; ++b) largest = std::max(largest, parts[b + 1] - parts[b]);
  auto other = std::make_unique_for_overwrite<Keyed[]>(largest);
  // The views, in order, each once, written over those as they came.
  views.clear();
  for (size_t b = 0; b < 256; ++b) {
    std::span<Keyed> part(keyed.get() + parts[b], parts[b + 1] - parts[b]);
    AppendInOrder(texts.Text, SortByKey(part, other.get()), views);
  }
  return views;
}

}  // namespace lexidor
