#include "screen/main_screen.h"

#include <string_view>

namespace lexidor {
namespace {

// Code page 437 box drawing.
constexpr uint8_t kTopLeft = 201;
constexpr uint8_t kTopRight = 187;
constexpr uint8_t kBottomLeft = 200;
constexpr uint8_t kBottomRight = 188;
constexpr uint8_t kHorizontal = 205;
constexpr uint8_t kVertical = 186;
constexpr uint8_t kTopJunction = 203;
constexpr uint8_t kBottomJunction = 202;
constexpr uint8_t kLeftJunction = 204;
constexpr uint8_t kRightJunction = 185;
constexpr uint8_t kArrowUp = 24;
constexpr uint8_t kArrowDown = 25;
constexpr uint8_t kArrowRight = 26;
constexpr uint8_t kArrowLeft = 27;

// The frame's columns and the separators between the three columns.
constexpr int kFrameLeft = 2;
constexpr int kFrameRight = 79;
constexpr int kWordListSeparator = 26;
constexpr int kHoldingListSeparator = 55;

// The middle column holds the title block; notices are centred in it.
constexpr int kMiddleLeft = 27;
constexpr int kMiddleWidth = 28;
constexpr std::string_view kNotices[] = {"User words of TAVIN.DIC", "Copyright 2026 Lexidor team"};

constexpr std::string_view kLegend[] = {
    "[SPACEBAR] (un)mark word",
    "[A]dd Single Word",
    "[L]oad file of words",
    "[E]xchange marked words",
    "[D]elete marked words",
    "[M]ark all words",
    "[U]nmark all words",
    "[S]ave Word List & Quit",
    "[W]rite words to disk",
    "[Q]uit and abandon changes",
    "[H]elp",
};

void WriteAt(Console& console, int column, int row, uint8_t character) {
  MoveCursor(console, column, row);
  WriteChar(console, character);
}

void WriteAt(Console& console, int column, int row, std::string_view text) {
  MoveCursor(console, column, row);
  WriteText(console, text);
}

void WriteHorizontalLine(Console& console, int count) {
  for (int i = 0; i < count; ++i) WriteChar(console, kHorizontal);
}

void DrawFrame(Console& console) {
  WriteChar(console, ' ');
  WriteChar(console, kTopLeft);
  WriteHorizontalLine(console, kFrameRight - kFrameLeft - 1);
  WriteChar(console, kTopRight);
  for (int row = 2; row < kScreenRows; ++row) {
    for (int column : {kFrameLeft, kWordListSeparator, kHoldingListSeparator, kFrameRight}) {
      WriteAt(console, column, row, kVertical);
    }
  }
  WriteAt(console, kFrameLeft, kScreenRows, kBottomLeft);
  WriteHorizontalLine(console, kFrameRight - kFrameLeft - 1);
  WriteChar(console, kBottomRight);
}

void DrawBottomLegend(Console& console) {
  WriteAt(console, 28, kScreenRows, "[ ");
  WriteChar(console, kArrowUp);
  WriteChar(console, '/');
  WriteChar(console, kArrowDown);
  WriteText(console, "  PgUp/PgDn to move ]");
}

void DrawTitleBlock(Console& console) {
  WriteAt(console, 29, 2, "Lexidor V" LEXIDOR_VERSION_SHORT);
  int row = 3;
  for (std::string_view notice : kNotices) {
    int column = kMiddleLeft + (kMiddleWidth - static_cast<int>(notice.size())) / 2;
    WriteAt(console, column, row++, notice);
  }
  MoveCursor(console, kMiddleLeft, 5);
  WriteHorizontalLine(console, kMiddleWidth);
  WriteAt(console, kWordListSeparator, 5, kLeftJunction);
  WriteAt(console, kHoldingListSeparator, 5, kRightJunction);
}

void DrawCommandLegend(Console& console) {
  WriteAt(console, 28, 13, kArrowLeft);
  WriteChar(console, '/');
  WriteChar(console, kArrowRight);
  WriteText(console, "  Select active list");
  int row = 14;
  for (std::string_view line : kLegend) WriteAt(console, 28, row++, line);
}

}  // namespace

void DrawMainScreen(Console& console) {
  if (!BeginConsole(console, nullptr)) return;
  ClearWindow(console);
  DrawFrame(console);
  DrawBottomLegend(console);
  for (int column : {kWordListSeparator, kHoldingListSeparator}) {
    WriteAt(console, column, 1, kTopJunction);
    WriteAt(console, column, kScreenRows, kBottomJunction);
  }
  WriteAt(console, 3, 1, "[ Word List ]");
  WriteAt(console, 56, 1, "[ Holding List ]");
  DrawTitleBlock(console);
  DrawCommandLegend(console);
}

void DrawListTitles(Console& console, ActiveList active) {
  struct Title {
    int column;
    std::string_view name;
  };
  constexpr Title kWordListTitle{5, "Word List"};
  constexpr Title kHoldingListTitle{58, "Holding List"};
  bool word_list = active == ActiveList::WordList;
  const Title& on = word_list ? kWordListTitle : kHoldingListTitle;
  const Title& off = word_list ? kHoldingListTitle : kWordListTitle;
  SetTextColour(console, 143);
  WriteAt(console, on.column, 1, on.name);
  SetTextColour(console, 15);
  WriteAt(console, off.column, 1, off.name);
}

}  // namespace lexidor
