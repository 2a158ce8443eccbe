// Names and words as lexidor-dict's messages show them: a file name may hold
// any byte, and one that reaches the terminal raw can move the cursor,
// retitle the window or clear the screen.
#pragma once

#include <string>
#include <string_view>

namespace lexidor {

// `text` with every character a terminal may take as a control shown as
// \xHH, byte by byte: the C0 controls and DEL, the C1 controls (as UTF-8,
// or as single bytes that are no part of a UTF-8 character). Everything
// else, UTF-8 and the bytes of other encodings alike, is kept.
std::string ShownText(std::string_view text);

}  // namespace lexidor
