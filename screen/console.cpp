#include "screen/console.h"

#include <algorithm>

namespace lexidor {
namespace {

constexpr auto kPresentInterval = std::chrono::milliseconds(100);

int WindowWidth(const Console& console) { return console.Window.Right - console.Window.Left + 1; }

int WindowHeight(const Console& console) { return console.Window.Bottom - console.Window.Top + 1; }

Cell& CellInWindow(Console& console, int column, int row) {
  return console.Screen.At(console.Window.Left + column - 1, console.Window.Top + row - 1);
}

void Present(Console& console) {
  console.Backend->Present(console.Screen, console.Window.Left + console.Column - 1,
                           console.Window.Top + console.Row - 1, console.CursorVisible);
  console.LastPresent = console.Now();
}

// Moves the window's rows 2 and below up by one and blanks the bottom row.
void ScrollUp(Console& console) {
  int width = WindowWidth(console);
  for (int row = 1; row < WindowHeight(console); ++row) {
    for (int column = 1; column <= width; ++column) {
      CellInWindow(console, column, row) = CellInWindow(console, column, row + 1);
    }
  }
  for (int column = 1; column <= width; ++column) {
    CellInWindow(console, column, WindowHeight(console)) = Cell{' ', console.TextAttribute};
  }
}

void SendPendingLine(Console& console) {
  console.Backend->WriteLine(console.PendingLine);
  console.PendingLine.clear();
  console.PendingColumn = 0;
}

// Before the full screen is taken, characters build the line that goes out
// on the normal screen, with the same overwriting and backing up.
void WriteCharToLine(Console& console, uint8_t character) {
  if (character == 8) {
    if (console.PendingColumn > 0) --console.PendingColumn;
    return;
  }
  if (console.PendingColumn < console.PendingLine.size()) {
    console.PendingLine[console.PendingColumn] = static_cast<char>(character);
  } else {
    console.PendingLine.push_back(static_cast<char>(character));
  }
  ++console.PendingColumn;
}

}  // namespace

bool BeginConsole(Console& console, std::string* err) {
  if (console.Begun) return true;
  if (!console.Backend->Begin(err)) return false;
  console.Begun = true;
  console.LastPresent.reset();
  return true;
}

void EndConsole(Console& console) {
  if (console.Begun) {
    console.Backend->End();
    console.Begun = false;
  }
  if (!console.PendingLine.empty()) SendPendingLine(console);
}

void SetWindow(Console& console, int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) {
    return;
  }
  console.Window = ConsoleWindow{x1, y1, x2, y2};
  console.Column = 1;
  console.Row = 1;
}

void ClearWindow(Console& console) {
  for (int row = 1; row <= WindowHeight(console); ++row) {
    for (int column = 1; column <= WindowWidth(console); ++column) {
      CellInWindow(console, column, row) = Cell{' ', console.TextAttribute};
    }
  }
  console.Column = 1;
  console.Row = 1;
}

void ClearToLineEnd(Console& console) {
  for (int column = console.Column; column <= WindowWidth(console); ++column) {
    CellInWindow(console, column, console.Row) = Cell{' ', console.TextAttribute};
  }
}

void MoveCursor(Console& console, int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth(console) || row > WindowHeight(console)) {
    return;
  }
  console.Column = column;
  console.Row = row;
}

int CursorColumn(const Console& console) { return console.Column; }

int CursorRow(const Console& console) { return console.Row; }

void SetTextColour(Console& console, int colour) {
  uint8_t blink = colour >= 16 ? 0x80 : 0;
  console.TextAttribute =
      static_cast<uint8_t>((console.TextAttribute & 0x70) | (colour & 0x0f) | blink);
}

void SetBackground(Console& console, int colour) {
  console.TextAttribute =
      static_cast<uint8_t>((console.TextAttribute & 0x8f) | ((colour & 0x07) << 4));
}

void WriteChar(Console& console, uint8_t character) {
  if (!console.Begun) {
    WriteCharToLine(console, character);
    return;
  }
  if (character == 8) {
    console.Column = std::max(1, console.Column - 1);
    return;
  }
  CellInWindow(console, console.Column, console.Row) = Cell{character, console.TextAttribute};
  if (++console.Column > WindowWidth(console)) NewLine(console);
}

void WriteText(Console& console, std::string_view text) {
  for (char c : text) WriteChar(console, static_cast<uint8_t>(c));
}

void NewLine(Console& console) {
  if (!console.Begun) {
    SendPendingLine(console);
    return;
  }
  console.Column = 1;
  if (console.Row < WindowHeight(console)) {
    ++console.Row;
  } else {
    ScrollUp(console);
  }
}

uint8_t ReadKeyCode(Console& console) {
  if (console.Begun) Present(console);
  return console.Backend->ReadKeyCode();
}

bool KeyWaiting(Console& console) {
  PresentIfDue(console);
  return console.Backend->KeyWaiting();
}

bool PresentIsDue(Console& console) {
  return console.Begun &&
         (!console.LastPresent || console.Now() - *console.LastPresent >= kPresentInterval);
}

void PresentIfDue(Console& console) {
  if (PresentIsDue(console)) Present(console);
}

void SetStatusLine(Console& console, std::string_view text) {
  console.Backend->SetStatusLine(text);
}

void HideCursor(Console& console) { console.CursorVisible = false; }

void ShowCursor(Console& console) { console.CursorVisible = true; }

void SaveScreen(const Console& console, ScreenSave& save) { save = console.Screen; }

void RestoreScreen(Console& console, const ScreenSave& save) { console.Screen = save; }

}  // namespace lexidor
