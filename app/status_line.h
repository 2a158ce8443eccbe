// The status line below the screen, on terminals taller than 25 rows: how
// many words each list holds and how many of them are marked, where the
// cursor stands in the active list, and which dictionary is open, e.g.
// " Word List 40,270 of 100,000, 3 marked | Holding List 0 | /home/ann/TAVIN.DIC".
// It fits the frame's columns 2 to 79; the counts come first and whole,
// the path is shortened from the left to what is left of the line. The
// text is in code page 437, as the screen's cells are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lists/word_list.h"
#include "screen/active_list.h"

namespace lexidor {

constexpr size_t kStatusLineWidth = 79;

// `count` with a comma between each group of three digits: 100,000.
std::string GroupedNumber(size_t count);

std::string StatusLineText(const WordList& words, const WordList& holding, ActiveList active,
                           std::string_view path);

}  // namespace lexidor
