#include "platform/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal_restore.h"
#include "platform/terminfo.h"

namespace lexidor {

namespace {

constexpr int kEscapeDelayMs = 25;

attr_t CursesAttributes(const CellStyle& style) {
  attr_t a = A_NORMAL;
  if (style.Bold) a |= A_BOLD;
  if (style.Blink) a |= A_BLINK;
  if (style.Reverse) a |= A_REVERSE;
  return a;
}

}  // namespace

CursesTerminal::CursesTerminal() { std::setlocale(LC_CTYPE, ""); }

CursesTerminal::~CursesTerminal() {
  End();
  if (curses_ != nullptr) delscreen(curses_);
}

void CursesTerminal::WriteLine(std::string_view text) {
  if (active_) {
    held_lines_.emplace_back(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Settles, once, how characters and colours go out. Monochrome() may ask
// before Begin, so the colour numbers come from the terminal description,
// read without starting curses.
void CursesTerminal::Probe() {
  if (probed_) return;
  probed_ = true;
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* term = std::getenv("TERM");
  const char* no_color = std::getenv("NO_COLOR");
  known_terminal_ = ReadTerminalDescription(term, &description_);
  depth_ = ChooseColourDepth(term, no_color, description_.Colours, description_.Pairs);
}

bool CursesTerminal::Monochrome() {
  Probe();
  return depth_ == ColourDepth::kNone;
}

bool CursesTerminal::Begin(std::string* err) {
  if (active_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *err = "standard input and output must be a terminal";
    return false;
  }
  Probe();
  if (!description_.CursorAddressing) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0') {
      *err = "TERM is not set";
    } else {
      *err = std::string(known_terminal_ ? "terminal type \"" : "unknown terminal type \"") +
             term + (known_terminal_ ? "\" cannot show a full screen" : "\"");
    }
    return false;
  }
  std::fflush(stdout);
  // The modes from before curses, for a restore from a signal handler.
  termios original{};
  bool have_original = tcgetattr(STDOUT_FILENO, &original) == 0;
  if (curses_ == nullptr) {
    curses_ = newterm(nullptr, stdout, stdin);
    if (curses_ == nullptr) {
      *err = "curses cannot start on this terminal";
      return false;
    }
    raw();  // also turns flow control (IXON) off: Ctrl+S and Ctrl+Q come in
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    if (depth_ != ColourDepth::kNone) {
      start_color();
      // No cell is drawn in pair 0; letting it be the terminal's default
      // colours only shortens the reset curses sends after each refresh.
      use_default_colors();
      for (int pair = 1; pair <= PairCount(depth_); ++pair) {
        int foreground, background;
        PairColours(depth_, pair, &foreground, &background);
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
      }
    }
    // Everything around the 80 x 25 screen: blanks in light grey on black.
    CellStyle margin = StyleForAttribute(0x07, depth_);
    wbkgdset(stdscr, ' ' | CursesAttributes(margin) |
                         static_cast<chtype>(COLOR_PAIR(margin.Pair)));
    // Until curses has once been suspended and resumed it takes itself for
    // a low-level terminfo program and flushes its output after every
    // cursor move: a write per line drawn. Suspending it here makes the
    // first refresh resume it, and from then on each refresh goes out in
    // one write.
    endwin();
  }
  // Every refresh after an endwin() restores the program's terminal modes
  // and enters the alternate screen again.
  active_ = true;
  if (have_original) {
    ArmTerminalRestore(STDOUT_FILENO, original, LeaveFullScreenSequence());
  }
  layout_lines_ = -1;
  cursor_state_ = -1;
  Draw();
  return true;
}

void CursesTerminal::End() {
  if (!active_) return;
  DisarmTerminalRestore();
  endwin();
  active_ = false;
  for (const std::string& line : held_lines_) WriteLine(line);
  held_lines_.clear();
}

void CursesTerminal::Present(const VideoMemory& screen, int cursor_column,
                             int cursor_row, bool cursor_visible) {
  shown_ = screen;
  cursor_column_ = cursor_column;
  cursor_row_ = cursor_row;
  cursor_visible_ = cursor_visible;
  if (active_) Draw();
}

bool CursesTerminal::TooSmall() const {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void CursesTerminal::Draw() {
  if (LINES != layout_lines_ || COLS != layout_columns_) {
    // First drawing or a new size: everything is laid out afresh and the
    // whole terminal repainted, since its contents are unknown after a
    // resize or a return from the normal screen.
    clearok(curscr, TRUE);
    werase(stdscr);
    layout_lines_ = LINES;
    layout_columns_ = COLS;
  }
  bool show_cursor = false;
  if (TooSmall()) {
    DrawSizeNote();
  } else {
    int left = (COLS - kScreenColumns) / 2;
    int top = (LINES - kScreenRows) / 2;
    DrawScreen(left, top);
    show_cursor = cursor_visible_ && cursor_column_ >= 1 &&
                  cursor_column_ <= kScreenColumns && cursor_row_ >= 1 &&
                  cursor_row_ <= kScreenRows;
    if (show_cursor) wmove(stdscr, top + cursor_row_ - 1, left + cursor_column_ - 1);
  }
  // A hidden cursor may stay wherever the last change left it: no bytes
  // are spent on moving it back.
  leaveok(stdscr, show_cursor ? FALSE : TRUE);
  int state = show_cursor ? 1 : 0;
  if (state != cursor_state_) {
    curs_set(state);
    cursor_state_ = state;
  }
  wrefresh(stdscr);
}

void CursesTerminal::DrawScreen(int left, int top) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (utf8_) {
      cchar_t line[kScreenColumns];
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = shown_.At(column, row);
        CellStyle style = StyleForAttribute(cell.Attribute, depth_);
        wchar_t text[2] = {
            static_cast<wchar_t>(style.Blank ? U' ' : Cp437ToUnicode(cell.Character)),
            L'\0'};
        setcchar(&line[column - 1], text, CursesAttributes(style),
                 static_cast<short>(style.Pair), nullptr);
      }
      mvwadd_wchnstr(stdscr, top + row - 1, left, line, kScreenColumns);
    } else {
      chtype line[kScreenColumns];
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = shown_.At(column, row);
        CellStyle style = StyleForAttribute(cell.Attribute, depth_);
        chtype glyph = ' ';
        if (!style.Blank) {
          char letter = Cp437LineDrawing(cell.Character);
          glyph = letter != 0 ? NCURSES_ACS(letter)
                              : static_cast<unsigned char>(Cp437ToAscii(cell.Character));
        }
        line[column - 1] = glyph | CursesAttributes(style) |
                           static_cast<chtype>(COLOR_PAIR(style.Pair));
      }
      mvwaddchnstr(stdscr, top + row - 1, left, line, kScreenColumns);
    }
  }
}

void CursesTerminal::DrawSizeNote() {
  std::string lines[2] = {
      "Terminal too small: " + std::to_string(COLS) + " x " + std::to_string(LINES),
      "Please enlarge it to " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kScreenRows)};
  werase(stdscr);
  int top = (LINES - 2) / 2;
  for (int i = 0; i < 2; ++i) {
    int width = static_cast<int>(lines[i].size());
    int left = width < COLS ? (COLS - width) / 2 : 0;
    mvwaddnstr(stdscr, top + i, left, lines[i].c_str(), COLS - left);
  }
}

// Reads one key from the terminal and queues its codes; false when no key
// came (only when not waiting). While the terminal is too small keys are
// read and dropped: nothing on the screen could answer them.
bool CursesTerminal::FetchKey(bool wait) {
  wtimeout(stdscr, wait ? -1 : 0);
  wint_t ch = 0;
  int kind = wget_wch(stdscr, &ch);
  if (kind == ERR) return false;
  KeyCodes codes;
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      Draw();
      return true;
    }
    codes = TranslateCursesKey(static_cast<int>(ch));
  } else if (ch == 27) {
    codes = DecodeEscape();
  } else {
    codes = TranslateCharacter(static_cast<char32_t>(ch));
  }
  if (TooSmall()) return true;
  // The bound on Codes as well keeps GCC 12 at -O3 from a false warning.
  for (int i = 0; i < codes.Count && i < 2; ++i) pending_.push_back(codes.Codes[i]);
  return true;
}

// Escape came on its own or with the character of an Alt key: curses has
// waited the Escape delay already, so a character that belongs to it is
// in the input queue by now.
KeyCodes CursesTerminal::DecodeEscape() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  int kind = wget_wch(stdscr, &next);
  if (kind == OK) {
    KeyCodes alt = TranslateAltCharacter(static_cast<char32_t>(next));
    if (alt.Count != 0) return alt;
    unget_wch(static_cast<wchar_t>(next));
  } else if (kind == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
  }
  return TranslateCharacter(27);
}

namespace {

// Whether the terminal has gone: its window closed, or the line hung up.
// A read that waits then fails at once, again and again.
bool InputGone() {
  pollfd input = {fileno(stdin), POLLIN, 0};
  return ::poll(&input, 1, 0) < 0 ||
         (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

uint8_t CursesTerminal::ReadKeyCode() {
  if (!active_) return 0;
  while (pending_.empty()) {
    if (FetchKey(true) || errno == EINTR || !InputGone()) continue;
    // End as a hangup does, rather than wait for ever on a terminal that
    // is not there; should the signal be ignored, end all the same.
    std::raise(SIGHUP);
    std::exit(129);
  }
  uint8_t code = pending_.front();
  pending_.pop_front();
  return code;
}

bool CursesTerminal::KeyWaiting() {
  if (!active_) return false;
  while (pending_.empty()) {
    if (!FetchKey(false)) return false;
  }
  return true;
}

}  // namespace lexidor
