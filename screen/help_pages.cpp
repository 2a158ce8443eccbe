#include "screen/help_pages.h"

#include <array>
#include <string_view>

#include "screen/list_panel.h"

namespace lexidor {
namespace {

constexpr int kPageLines = 21;  // the page prompt takes row 22
using HelpPage = std::array<std::string_view, kPageLines>;

static_assert(MarkerChars[1] == 0x10, "page 1 shows the marked marker");

constexpr std::array<HelpPage, 3> kHelpPages = {{
    HelpPage{
        "Left / Right Arrows",
        "  The left and right arrows select which word list is the currently",
        "  selected list.  The left arrow moves to \"Word List\" and the right",
        "  arrow moves to \"Holding List\".  The current list is indicated by",
        "  the name at the top of the column flashing.  The list that is",
        "  currently selected affects the operation of the [L]oad, [D]elete,",
        "  [A]dd, [M]ark, [U]nmark, and [E]xchange commands.",
        "",
        "Up / Down Arrows - Page Up / Page Down",
        "  The up and down arrows let you move through the current list.",
        "  Page Up and Down will move one screen at a time through the list.",
        "",
        "[SPACEBAR] (un)mark word",
        "  The word that is highlighted in the current list is marked or",
        "  unmarked.  The \"\x10\" character to the left of the word indicates",
        "  that it is marked.",
        "",
        "[A]dd Single Word",
        "  Allows you to type in a word manually to add to the currently",
        "  selected list.",
        "",
    },
    HelpPage{
        "[L]oad file of words",
        "  Load a file containing a list of word into the currently selected",
        "  word list.  The file must have a format of one word per line.",
        "",
        "[E]xchange marked words",
        "  Move the marked words from the currently selected list to the",
        "  other list.  If the \"Word List\" is flashing then the marked words",
        "  from it will be moved to the holding list.  If \"Holding List\" is",
        "  flashing then the marked words from it will be moved to the other",
        "  list.",
        "",
        "[D]elete marked words",
        "  Delete the marked words in the currently selected list.",
        "  *WARNING* once deleted you cannot retrieve the words again without",
        "  manually entering them or recovering them from a file.",
        "",
        "[S]ave Word List & Quit",
        "  Save the words in \"Word List\" back into the dictionary.  The old",
        "  user created words are removed from the dictionary and replaced",
        "  with the words in that list.",
        "",
    },
    HelpPage{
        "[M]ark all words",
        "  Mark all words in the currently selected list.",
        "",
        "[U]nmark all words",
        "  Unmark all words in the currently selected list.",
        "",
        "[W]rite words to file",
        "  Write the words from the current list to a disk file.",
        "",
        "[Q]uit and abandon changes",
        "  Quit Lexidor and abandon any changes make to the",
        "  dictionary.",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    },
}};

constexpr std::string_view kPagePrompt = "              [RETURN] FOR NEXT PAGE - [ESC] TO EXIT";

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;

void WritePage(Console& console, const HelpPage& page) {
  for (std::string_view line : page) {
    WriteText(console, line);
    NewLine(console);
  }
  WriteText(console, kPagePrompt);
}

// Waits for Enter or Escape; every other code is ignored. True for Enter.
bool NextPageWanted(Console& console) {
  for (;;) {
    uint8_t code = ReadKeyCode(console);
    if (code == kEnter) return true;
    if (code == kEscape) return false;
  }
}

}  // namespace

void ShowHelp(Console& console) {
  ScreenSave save;
  SaveScreen(console, save);
  SetWindow(console, 5, 2, 75, 23);
  SetBackground(console, console.Scheme.HelpBackground);
  SetTextColour(console, console.Scheme.HelpText);
  ClearWindow(console);
  SetWindow(console, 6, 2, 75, 23);
  for (const HelpPage& page : kHelpPages) {
    ClearWindow(console);
    WritePage(console, page);
    if (!NextPageWanted(console)) break;
  }
  RestoreScreen(console, save);
  SetTextColour(console, 15);
  SetBackground(console, console.Scheme.NormalBackground);
  SetWindow(console, 1, 1, kScreenColumns, kScreenRows);
}

}  // namespace lexidor
