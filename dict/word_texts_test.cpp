#include "dict/word_texts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testing/platform/scratch_dir.h"
#include "words/alphabet.h"
#include "words/word_rule.h"

namespace lexidor {
namespace {

using Views = std::vector<std::string_view>;

TEST(InWordListOrder, AscendingBytesEachTextOnce) {
  struct Case {
    std::vector<std::string> added;
    Views order;
  } cases[] = {
      {{}, {}},
      {{"B", "A-", "AB", "A'", "A", "B", "AB"}, {"A", "A'", "A-", "AB", "B"}},
      // Sorted already, equal texts side by side.
      {{"A", "A", "AB", "B", "B"}, {"A", "AB", "B"}},
      // Sorted up to a point only: what came before is sorted with the rest.
      {{"A", "A", "C", "D", "B", "A"}, {"A", "B", "C", "D"}},
      // Bytes above 127 sort after every letter, as unsigned bytes do.
      {{"\x8e", "Z", "ZZ", "Z"}, {"Z", "ZZ", "\x8e"}},
      // A word that begins another comes first; equal beginnings of 20
      // letters do not make two words one.
      {{"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTV"},
       {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTV"}},
      // Sorted as they come, and then not, beyond the first 16 bytes: the
      // same beginning of 20 letters, and one text twice.
      {{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU",
        "ABCDEFGHIJKLMNOPQRSTV", "ABCDEFGHIJKLMNOPQRSTUV", "ABCDEFGHIJKLMNOPQ"},
       {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU",
        "ABCDEFGHIJKLMNOPQRSTUV", "ABCDEFGHIJKLMNOPQRSTV"}},
      {{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTV"},
       {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTV"}},
      // A NUL byte sorts after the end of a text and before every letter.
      {{std::string("A\0B", 3), "A", std::string("A\0", 2), "AA"},
       {"A", std::string_view("A\0", 2), std::string_view("A\0B", 3), "AA"}},
  };
  for (const Case& c : cases) {
    WordTexts words;
    for (const std::string& text : c.added) AddText(words, text);
    EXPECT_EQ(InWordListOrder(words), c.order) << testing::PrintToString(c.added);
  }
}

// Many texts, drawn so that many share their first six bytes and every
// first byte comes up, empty texts and NULs among them; the views stay
// valid once the texts move with their WordTexts.
TEST(InWordListOrder, ManyTextsInAnyOrder) {
  std::mt19937 random(1412);
  std::vector<std::string> drawn;
  for (int i = 0; i < 70000; ++i) {
    std::string text(random() % 13, 'Q');
    for (size_t k = 0; k < text.size(); ++k)
      text[k] = k < 6 && random() % 4 != 0 ? "ANTIDI"[k] : static_cast<char>(random() % 256);
    drawn.push_back(text);
  }
  std::vector<std::string> reference = drawn;
  std::sort(reference.begin(), reference.end(), [](const std::string& a, const std::string& b) {
    return std::string_view(a) < std::string_view(b);
  });
  reference.erase(std::unique(reference.begin(), reference.end()), reference.end());
  Views sorted;
  WordTexts words;
  {
    WordTexts added;
    for (const std::string& text : drawn) AddText(added, text);
    sorted = InWordListOrder(added);
    words = std::move(added);
  }
  ASSERT_EQ(sorted.size(), reference.size());
  for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], reference[i]) << i;
}

// Texts that agree in their first 8, 16, 24 or 32 bytes, and some in all
// of them, so that only their rest or their length orders them: a common
// beginning of any length, then bytes of few values, NULs among them.
TEST(InWordListOrder, TextsThatAgreeInLongBeginnings) {
  constexpr std::string_view kShared = "ANTIDISESTABLISHMENTARIANISMS-CO-OP'S-TAVIN";
  std::mt19937 random(2024);
  std::vector<std::string> drawn;
  for (int i = 0; i < 40000; ++i) {
    std::string text(kShared.substr(0, random() % kShared.size()));
    for (size_t rest = random() % 4; rest > 0; --rest) text += "\0AZ\xff"[random() % 4];
    drawn.push_back(text);
  }
  WordTexts words;
  for (const std::string& text : drawn) AddText(words, text);
  Views sorted = InWordListOrder(words);
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  EXPECT_EQ(std::vector<std::string>(sorted.begin(), sorted.end()), drawn);
}

// Texts drawn from an alphabet, in any order, against a sort by
// comparison: many share beginnings of 0 to 40 bytes, so that only the
// bytes past their keys and tails, or their lengths, order them; some are
// empty and some come twice. Texts of the dictionary's symbols alone are
// sorted by the codes of their characters; of any bytes, or longer than
// an entry holds, by comparison.
TEST(InWordListOrder, AgreesWithASortByComparison) {
  std::string every_byte(256, '\0');
  for (size_t b = 0; b < every_byte.size(); ++b) every_byte[b] = static_cast<char>(b);
  struct Case {
    std::string alphabet;
    size_t longest;
    bool words_only;
  } cases[] = {
      {std::string(kSymbols), 60, true},
      {every_byte, 60, false},
      {std::string(kSymbols), 300, false},
  };
  for (const Case& c : cases) {
    std::mt19937 random(2718);
    auto drawn_from = [&](size_t length) {
      std::string text(length, ' ');
      for (char& byte : text) byte = c.alphabet[random() % c.alphabet.size()];
      return text;
    };
    std::vector<std::string> beginnings;
    for (int i = 0; i < 6; ++i) beginnings.push_back(drawn_from(40));
    std::vector<std::string> drawn = {"", drawn_from(c.longest)};
    for (int i = 0; i < 30000; ++i) {
      std::string text = beginnings[random() % beginnings.size()].substr(0, random() % 41);
      text += drawn_from(random() % 6);
      drawn.push_back(text);
      if (random() % 8 == 0) drawn.push_back(text);
    }
    drawn.push_back("");
    WordTexts words;
    for (const std::string& text : drawn) AddText(words, text);
    EXPECT_EQ(words.WordsOnly, c.words_only);
    Views sorted = InWordListOrder(words);
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ(std::vector<std::string>(sorted.begin(), sorted.end()), drawn)
        << testing::PrintToString(c.alphabet.size()) << " " << c.longest;
  }
}

// Opens a pipe that holds `bytes`, whole (they fit in its buffer), as a
// word file: one whose size the reader cannot tell.
void OpenPipeOf(WordFileReader& reader, const std::string& bytes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  std::string err;
  ASSERT_TRUE(OpenWordFile(reader, "/proc/self/fd/" + std::to_string(fds[0]), &err)) << err;
  ::close(fds[0]);
}

// The words a word file gives, added between texts added alone, against
// its lines read one by one and checked: those added after move the
// buffer, and the order is the texts' own whatever the views told of it as
// they came. Random files, with every kind of line end, long lines, Ctrl-Z,
// typographic apostrophes and characters that make a line no word; now
// and then from a pipe, so that the buffer grows line by line.
TEST(AddWordFileWords, GivesTheLinesThatAreWordsAmongOtherTexts) {
  ScratchDir dir;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    std::string bytes;
    size_t size = 1 + rng() % 30000;
    while (bytes.size() < size) {
      size_t length = rng() % 30 == 0 ? rng() % 5000 : rng() % 14;
      for (size_t i = 0; i < length; ++i) {
        static const std::vector<std::string> kPieces = {"a",        "b",
                                                         "c",        "A",
                                                         "B",        "C",
                                                         "x",        "y",
                                                         "z",        "X",
                                                         "Y",        "Z",
                                                         "\'",       "-",
                                                         ".",        "/",
                                                         "\t",       "*",
                                                         "4",        std::string(1, '\0'),
                                                         "\xe9",     "\xe2\x80\x99",
                                                         "\xca\xbc", "\xc3\xa9"};
        bytes += kPieces[rng() % (rng() % 4 == 0 ? kPieces.size() : 12)];
      }
      bytes += std::vector<std::string>{"\n", "\r\n", "\r\n", "\r", "\n\r"}[rng() % 5];
    }
    if (seed % 5 == 0) bytes.insert(rng() % bytes.size(), 1, '\x1a');
    if (seed % 3 == 0) bytes.pop_back();
    // Sorted lines now and then, so that the texts ascend as they come.
    if (seed % 7 == 0) bytes = "AA\nAB\nAB\nB\n" + bytes;
    WriteBytes(dir / "words", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    size_t line_length = seed % 2 ? SIZE_MAX : kMaxEngineWord * kMaxCharacterBytes + 1;

    std::vector<std::string> before = {"MIDDLE", "APPLE"}, expected = before;
    if (seed % 7 == 0) before = expected = {};
    WordFileReader lines;
    std::string err;
    ASSERT_TRUE(OpenWordFile(lines, dir / "words", &err)) << err;
    lines.LineLength = line_length;
    size_t refused = 0;
    for (std::string_view line; ReadWordLine(lines, &line);) {
      CheckedWord checked = CheckWord(line);
      refused += checked.Fault != WordFault::None && checked.Fault != WordFault::Empty;
      if (checked.Fault == WordFault::None) expected.push_back(checked.Word);
    }
    std::vector<std::string> after;
    for (int i = 0; i < 200; ++i) after.push_back(std::string(1 + rng() % 25, 'A' + rng() % 26));
    expected.insert(expected.end(), after.begin(), after.end());

    WordTexts words;
    for (const std::string& text : before) AddText(words, text);
    WordFileReader reader;
    if (seed % 4 == 0)
      OpenPipeOf(reader, bytes);
    else
      ASSERT_TRUE(OpenWordFile(reader, dir / "words", &err)) << err;
    reader.LineLength = line_length;
    LeftOutLines left_out;
    AddWordFileWords(reader, words, &left_out);
    EXPECT_TRUE(reader.Ended);
    EXPECT_EQ(LeftOutCount(left_out), refused) << "seed " << seed;
    for (const std::string& text : after) AddText(words, text);
    EXPECT_EQ(std::vector<std::string>(words.Views.begin(), words.Views.end()), expected)
        << "seed " << seed;

    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::string_view(a) < std::string_view(b);
    });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    Views in_order = InWordListOrder(words);
    EXPECT_EQ(std::vector<std::string>(in_order.begin(), in_order.end()), expected)
        << "seed " << seed;
  }
}

}  // namespace
}  // namespace lexidor
