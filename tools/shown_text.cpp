#include "tools/shown_text.h"

#include <cstdio>

namespace lexidor {

namespace {

void AppendEscaped(std::string& shown, unsigned char c) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  shown += hex;
}

bool IsContinuation(unsigned char c) { return c >= 0x80 && c <= 0xbf; }

// The length of the UTF-8 character that starts at `at`, or 0 when none
// does.
size_t Utf8Length(std::string_view text, size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                  : lead >= 0xe0 && lead <= 0xef ? 3
                  : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) return 0;
  return length;
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f)
        AppendEscaped(shown, c);
      else
        shown += static_cast<char>(c);
      ++at;
      continue;
    }
    size_t length = Utf8Length(text, at);
    if (length == 0) {  // a byte of another encoding: C1 in the 8-bit sets
      if (c <= 0x9f)
        AppendEscaped(shown, c);
      else
        shown += static_cast<char>(c);
      ++at;
      continue;
    }
    bool c1 = c == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
    for (size_t k = 0; k < length; ++k) {
      if (c1)
        AppendEscaped(shown, static_cast<unsigned char>(text[at + k]));
      else
        shown += text[at + k];
    }
    at += length;
  }
  return shown;
}

}  // namespace lexidor
