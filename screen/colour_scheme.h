// The five colours that the drawings take from the display kind: chosen once
// at start-up and kept in the Console.
#pragma once

#include <cstdint>

namespace lexidor {

struct ColourScheme {
  uint8_t NormalBackground;
  uint8_t HighlightText;
  uint8_t HighlightBackground;
  uint8_t HelpBackground;
  uint8_t HelpText;
  bool operator==(const ColourScheme&) const = default;
};

// A display without colours: the highlight bar becomes text colour 0 on
// background 7 (15 & 7), which shows as inverse video.
constexpr ColourScheme kMonochromeScheme{0, 0, 15, 0, 15};

// Every colour display: blue panels, a white-on-black bar, white-on-red help.
constexpr ColourScheme kColourScheme{1, 15, 0, 4, 15};

}  // namespace lexidor
