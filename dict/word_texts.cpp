#include "dict/word_texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "words/alphabet.h"
#include "words/word_limits.h"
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

// The sort of texts of symbols alone, which word files give (WordTexts::
// WordsOnly). A text's entry holds a key of its characters after the first,
// each as a code of 6 bits that keeps their order: the texts are sorted in
// parts by their first byte, and each part by the keys, 12 bits at a time
// from the lowest (a radix sort), without a comparison. Texts whose keys
// agree, few, are sorted by the tails of their entries, and the rest of
// their texts where those agree too.

// The characters after the first that a key holds, and that a key and a
// tail hold.
constexpr size_t kKeyChars = 10;
constexpr size_t kKeyedChars = 13;

// A text's entry: characters 1 to 10 as codes in Key, the highest first;
// in Rest its place in Text in the high 32 bits, then its tail: characters
// 11 to 13 as bytes and its length in the lowest 8 bits, so that where keys
// agree, tails order texts.
struct Keyed {
  uint64_t Key;
  uint64_t Rest;
};

uint32_t TailOf(const Keyed& k) { return static_cast<uint32_t>(k.Rest); }
uint32_t SizeOf(const Keyed& k) { return k.Rest & 0xFF; }

std::string_view ViewOf(const std::string& text, const Keyed& k) {
  return std::string_view(text.data() + (k.Rest >> 32), SizeOf(k));
}

// The most bytes of Text that an entry can place and the most entries
// that the sort counts; and the longest text whose length a tail holds.
constexpr size_t kMostKeyed = UINT32_MAX;
constexpr size_t kLongestKeyed = 0xFF;
// A word file's words, which are checked, are all short enough.
static_assert(kMaxEngineWord <= kLongestKeyed);

constexpr uint64_t kEachByte = 0x0101010101010101;

// Which bytes of two big-endian numbers of 8 bytes each the characters
// after a text's first fill, for a text of each length an entry holds:
// those past its end are the next text's, and dropped. A table, as a
// length's clamp would cost as much as the rest of a key.
constexpr std::array<std::array<uint64_t, 2>, kLongestKeyed + 1> kFilled = [] {
  std::array<std::array<uint64_t, 2>, kLongestKeyed + 1> filled{};
  for (size_t size = 2; size <= kLongestKeyed; ++size)
    for (size_t b = 0; b < std::min<size_t>(size - 1, 16); ++b)
      filled[size][b / 8] |= uint64_t{0xFF} << (56 - 8 * (b % 8));
  return filled;
}();

// Eight codes of 6 bits, one in each byte, as 48 bits, the first highest.
uint64_t PackedCodes(uint64_t codes) {
  codes = (codes & 0x003F003F003F003F) | ((codes >> 2) & 0x0FC00FC00FC00FC0);
  codes = (codes & 0x00000FFF00000FFF) | ((codes >> 4) & 0x00FFF00000FFF000);
  return (codes & 0xFFFFFF) | ((codes >> 8) & 0xFFFFFF000000);
}

// The entry of a text of symbols of `size` bytes at `at`, from the 16
// bytes after its first, big-endian: each character of the key as its byte
// less 32, 0 past the end. The symbols are bytes 39 (') to 95 (_), so the
// codes are 7 to 63, in their order, and eight at a time become codes
// with one addition; no code is 0, so a text that ends comes first.
Keyed SymbolKeyed(uint64_t high, uint64_t low, size_t at, size_t size) {
  const std::array<uint64_t, 2>& filled = kFilled[size];
  uint64_t high_codes = PackedCodes((high + 32 * kEachByte) & filled[0]);
  uint64_t low_codes = (low + 32 * kEachByte) & filled[1];
  low &= filled[1];
  return {high_codes << 12 | (low_codes >> 50 & 0xFC0) | (low_codes >> 48 & 0x3F),
          uint64_t{at} << 32 | (low >> 16 & 0xFFFFFF00) | size};
}

// The 16 bytes after the first of the text at `at`, as two big-endian
// numbers, the bytes past Text zeros.
std::array<uint64_t, 2> BytesAfterFirst(const std::string& text, size_t at) {
  if (at + 17 <= text.size()) [[likely]]
    return {BigEndianAt(text.data() + at + 1), BigEndianAt(text.data() + at + 9)};
  char bytes[16] = {};
  size_t from = std::min(at + 1, text.size());
  std::memcpy(bytes, text.data() + from, std::min<size_t>(16, text.size() - from));
  return {BigEndianAt(bytes), BigEndianAt(bytes + 8)};
}

// The key's digits, from the lowest: 5 of 12 bits, each two characters.
constexpr int kDigitBits = 12;
constexpr size_t kDigitValues = size_t{1} << kDigitBits;
constexpr size_t kDigits = 5;

// The values that a digit of a text of symbols takes, ascending: two
// codes, each 0 or a symbol's. They are a quarter of all, and the counts'
// zeros and sums need visit them alone.
constexpr size_t kCodes = kSymbols.size() + 1;
constexpr size_t kCodePairs = kCodes * kCodes;
constexpr std::array<uint16_t, kCodePairs> kDigitsOfSymbols = [] {
  std::array<uint16_t, kCodes> codes{};
  for (size_t c = 0; c < kSymbols.size(); ++c)
    codes[c + 1] = static_cast<uint16_t>(kSymbols[c] - 32);
  std::sort(codes.begin(), codes.end());
  std::array<uint16_t, kCodePairs> digits{};
  for (size_t high = 0; high < kCodes; ++high)
    for (size_t low = 0; low < kCodes; ++low)
      digits[high * kCodes + low] = static_cast<uint16_t>(codes[high] << 6 | codes[low]);
  return digits;
}();

uint32_t DigitOf(uint64_t key, size_t d) { return key >> (kDigitBits * d) & (kDigitValues - 1); }

// Whether the key of a text of `size` bytes reaches its lowest digit
// (characters 9 and 10): most words are shorter, and as their lowest digit
// is 0, their entries go first in the sort by it without being sorted.
bool IsLong(size_t size) { return size >= kKeyChars; }

// A text's place in Text and which part, by first byte, and half of it
// it goes in (PartOf): 8 bytes.
struct Placed {
  uint32_t At;
  uint16_t Size;
  uint16_t Part;
};

// 2 * its first byte for a text's part, + 1 for the long half.
uint16_t PartOf(std::string_view view) {
  return static_cast<uint16_t>(2 * (view.empty() ? 0 : static_cast<uint8_t>(view[0])) +
                               IsLong(view.size()));
}

// While the views are sorted, their own room holds their places, 8 bytes
// in each view's 16: first where the views lay, in its lower half, then
// in parts, in its upper half. The sort takes no fresh pages for them,
// which cost more than it. The sorted views are written from the start
// of the room, 16 bytes each, and never reach the places not yet sorted,
// which lie 8 bytes each from the middle on. The room is reached as bytes,
// as it is the views' and holds places.
struct Room {
  std::byte* Bytes;
  void Put(size_t i, Placed placed) {
    std::memcpy(Bytes + sizeof placed * i, &placed, sizeof placed);
  }
  Placed At(size_t i) const {
    Placed placed;
    std::memcpy(&placed, Bytes + sizeof placed * i, sizeof placed);
    return placed;
  }
};

// The places of the views in the upper half of their room, in parts by
// first byte and each in halves, the texts not long first: where each
// half begins, from place n on, and at [512] where the last ends.
std::array<uint32_t, 513> PlacedInParts(const std::string& text,
                                        std::vector<std::string_view>& views) {
  size_t n = views.size();
  Room room{reinterpret_cast<std::byte*>(views.data())};
  std::array<uint32_t, 513> begins{};
  for (size_t i = 0; i < n; ++i) {
    Placed placed{static_cast<uint32_t>(views[i].data() - text.data()),
                  static_cast<uint16_t>(views[i].size()), PartOf(views[i])};
    ++begins[placed.Part + 1];
    room.Put(i, placed);
  }
  for (size_t h = 1; h < begins.size(); ++h) begins[h] += begins[h - 1];
  std::array<uint32_t, 512> next;
  std::copy_n(begins.begin(), next.size(), next.begin());
  for (size_t i = 0; i < n; ++i) {
    Placed placed = room.At(i);
    room.Put(n + next[placed.Part]++, placed);
  }
  return begins;
}

// Below this many entries, a sort by comparison costs less than the
// counts of the radix sort.
constexpr size_t kFewEntries = 512;

// What the sort of each part works in, made once for all: room for the
// entries of the largest part twice, and each digit's counts.
struct PartRoom {
  std::unique_ptr<Keyed[]> Entries;
  std::unique_ptr<Keyed[]> Other;
  std::unique_ptr<std::array<std::array<uint32_t, kDigitValues>, kDigits>> Counts;
};

PartRoom RoomForParts(size_t largest) {
  return {
      std::make_unique_for_overwrite<Keyed[]>(largest),
      std::make_unique_for_overwrite<Keyed[]>(largest),
      std::make_unique_for_overwrite<std::array<std::array<uint32_t, kDigitValues>, kDigits>>()};
}

// The entries of the texts placed at [begin, end) of the room, those at
// [long_begin, end) long, sorted in the room of the parts: scattered by
// each digit from the lowest to one half of it and back, long entries alone
// by the lowest. Where each value of a digit goes, its count tells; they
// are counted as the entries are made.
std::span<Keyed> SortedPart(const std::string& text, Room room, size_t begin, size_t long_begin,
                            size_t end, PartRoom& part_room) {
  Keyed* keyed = part_room.Entries.get();
  Keyed* other = part_room.Other.get();
  size_t n = end - begin, long_from = long_begin - begin;
  // The texts, which lie all over Text, are asked for in a loop of their
  // own, that waits for many at once; each entry holds its text's bytes
  // until it is made in the next.
  for (size_t i = 0; i < n; ++i) {
    auto [high, low] = BytesAfterFirst(text, room.At(begin + i).At);
    keyed[i] = {high, low};
  }
  if (n < kFewEntries) {
    for (size_t i = 0; i < n; ++i) {
      Placed placed = room.At(begin + i);
      keyed[i] = SymbolKeyed(keyed[i].Key, keyed[i].Rest, placed.At, placed.Size);
    }
    std::sort(keyed, keyed + n, [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
    return {keyed, n};
  }
  std::array<std::array<uint32_t, kDigitValues>, kDigits>& counts = *part_room.Counts;
  for (std::array<uint32_t, kDigitValues>& count : counts)
    for (uint16_t v : kDigitsOfSymbols) count[v] = 0;
  for (size_t i = 0; i < n; ++i) {
    Placed placed = room.At(begin + i);
    Keyed k = SymbolKeyed(keyed[i].Key, keyed[i].Rest, placed.At, placed.Size);
    for (size_t d = 1; d < kDigits; ++d) ++counts[d][DigitOf(k.Key, d)];
    if (i < long_from) {
      other[i] = k;
    } else {
      ++counts[0][DigitOf(k.Key, 0)];
      keyed[i] = k;
    }
  }
  // Where each value of each digit goes: the five sums at once, which do
  // not wait for each other.
  std::array<uint32_t, kDigits> sums{static_cast<uint32_t>(long_from)};
  for (uint16_t v : kDigitsOfSymbols)
    for (size_t d = 0; d < kDigits; ++d)
      counts[d][v] = std::exchange(sums[d], sums[d] + counts[d][v]);
  for (size_t d = 0; d < kDigits; ++d) {
    std::array<uint32_t, kDigitValues>& count = counts[d];
    for (size_t i = d == 0 ? long_from : 0; i < n; ++i)
      other[count[DigitOf(keyed[i].Key, d)]++] = keyed[i];
    std::swap(keyed, other);
  }
  return {keyed, n};
}

// The end of the run of entries from `run` on that are `Same` as it: most
// runs are of two, which a plain loop mispredicts least.
template <typename Same>
Keyed* RunEnd(Keyed* run, Keyed* end, Same same) {
  Keyed* run_end = run + 1;
  while (run_end != end && same(*run, *run_end)) ++run_end;
  return run_end;
}

bool SameKey(const Keyed& a, const Keyed& b) { return a.Key == b.Key; }

// Puts in order entries whose texts agree in their first `from` bytes (a
// shorter text padded with zeros): by their key from there, then by
// length, since of two texts whose keys agree the shorter begins the
// longer, unless both go on past those 8 bytes, which the next 8 order.
void SortRun(const std::string& text, std::span<Keyed> run, size_t from) {
  for (Keyed& k : run) k.Key = KeyAt(text, k.Rest >> 32, SizeOf(k), from);
  std::sort(run.begin(), run.end(), [](const Keyed& a, const Keyed& b) {
    return a.Key != b.Key ? a.Key < b.Key : SizeOf(a) < SizeOf(b);
  });
  Keyed* end = run.data() + run.size();
  for (Keyed* same = run.data(); same != end;) {
    Keyed* same_end = RunEnd(same, end, SameKey);
    Keyed* longer =
        std::find_if(same, same_end, [&](const Keyed& k) { return SizeOf(k) > from + 8; });
    if (same_end - longer > 1) SortRun(text, {longer, same_end}, from + 8);
    same = same_end;
  }
}

// Puts in order entries whose keys agree: by their tails, a sort by
// insertion, as such runs are short; and where the characters of two tails
// agree too, and both texts go on past them, by the rest.
void SortByTail(const std::string& text, Keyed* run, Keyed* end) {
  for (Keyed* i = run + 1; i != end; ++i) {
    Keyed moved = *i;
    Keyed* j = i;
    for (; j != run && TailOf(j[-1]) > TailOf(moved); --j) *j = j[-1];
    *j = moved;
  }
  auto same_chars = [](const Keyed& a, const Keyed& b) { return TailOf(a) >> 8 == TailOf(b) >> 8; };
  for (Keyed* k = run; k + 1 < end; ++k) {
    // Of tails whose characters agree the shorter comes first.
    if (!same_chars(k[0], k[1]) || SizeOf(k[0]) <= kKeyedChars + 1) continue;
    Keyed* same_end = RunEnd(k, end, same_chars);
    SortRun(text, {k, same_end}, kKeyedChars + 1);
    k = same_end - 1;
  }
}

// Writes the views of sorted entries from `out` on, each text once, and
// hands back the end of those written.
std::string_view* WrittenInOrder(const std::string& text, std::span<Keyed> sorted,
                                 std::string_view* out) {
  Keyed* end = sorted.data() + sorted.size();
  for (Keyed* k = sorted.data(); k != end;) {
    if (k + 1 == end || !SameKey(k[0], k[1])) {
      *out++ = ViewOf(text, *k++);
      continue;
    }
    Keyed* run_end = RunEnd(k, end, SameKey);
    SortByTail(text, k, run_end);
    *out++ = ViewOf(text, *k++);
    for (; k != run_end; ++k)
      if (TailOf(*k) != TailOf(k[-1]) || ViewOf(text, *k) != out[-1]) *out++ = ViewOf(text, *k);
  }
  return out;
}

// The views of texts of symbols alone, sorted, each text once, over the
// views as they came.
void SortWords(const std::string& text, std::vector<std::string_view>& views) {
  size_t n = views.size();
  std::array<uint32_t, 513> begins = PlacedInParts(text, views);
  uint32_t largest = 0;
  for (size_t b = 0; b < 256; ++b) largest = std::max(largest, begins[2 * b + 2] - begins[2 * b]);
  PartRoom part_room = RoomForParts(largest);
  Room room{reinterpret_cast<std::byte*>(views.data())};
  std::string_view* out = views.data();
  for (size_t b = 0; b < 256; ++b) {
    if (begins[2 * b] == begins[2 * b + 2]) continue;
    std::span<Keyed> sorted = SortedPart(text, room, n + begins[2 * b], n + begins[2 * b + 1],
                                         n + begins[2 * b + 2], part_room);
    out = WrittenInOrder(text, sorted, out);
  }
  views.resize(static_cast<size_t>(out - views.data()));
}

// Whether a text is one that SortWords sorts: of symbols alone, and short.
bool IsWord(std::string_view text) {
  return text.size() <= kLongestKeyed &&
         std::all_of(text.begin(), text.end(), [](char c) { return SymbolCode(c) >= 0; });
}

}  // namespace

void AddText(WordTexts& texts, std::string_view text) {
  texts.WordsOnly = texts.WordsOnly && IsWord(text);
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
  bool words_only = std::exchange(texts.WordsOnly, true);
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
  // Texts of other bytes, and more than the entries can place and count,
  // are sorted by comparison.
  if (!words_only || texts.Text.size() > kMostKeyed || views.size() > kMostKeyed) {
    std::sort(views.begin(), views.end(), WordBefore);
    views.erase(std::unique(views.begin(), views.end()), views.end());
    return views;
  }
  SortWords(texts.Text, views);
  return views;
}

}  // namespace lexidor
