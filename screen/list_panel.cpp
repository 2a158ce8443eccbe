#include "screen/list_panel.h"

namespace lexidor {
namespace {

constexpr int kPanelWidth = 23;
constexpr int kPanelRows = 23;
constexpr int kMiddleRow = 12;

using RowTable = std::array<const WordEntry*, kPanelRows + 1>;  // [1..23]

// The list has no backward links, so the entries before the Current one are
// kept in a sliding history while walking to it.
RowTable ChooseRows(const WordList& list) {
  RowTable rows{};
  const WordEntry* entry = list.First;
  for (; entry != nullptr && !entry->Current; entry = entry->Next) {
    for (int row = 1; row < kMiddleRow - 1; ++row) rows[row] = rows[row + 1];
    rows[kMiddleRow - 1] = entry;
  }
  if (entry == nullptr) return RowTable{};  // an empty list has no Current
  rows[kMiddleRow] = entry;
  entry = entry->Next;
  for (int row = kMiddleRow + 1; row <= kPanelRows && entry != nullptr;
       ++row, entry = entry->Next) {
    rows[row] = entry;
  }
  return rows;
}

// A word loaded from the dictionary may be longer than the 22 columns
// after the marker: it shows as much as they hold, and never wraps.
void WriteEntry(Console& console, const WordEntry& entry) {
  WriteChar(console, MarkerChars[entry.Marked ? 1 : 0]);
  WriteText(console, std::string_view(entry.Text).substr(0, kPanelWidth - 1));
}

}  // namespace

void DrawListPanel(Console& console, const WordList& list, int left) {
  RowTable rows = ChooseRows(list);
  const ColourScheme& scheme = console.Scheme;
  SetWindow(console, left, 2, left + kPanelWidth - 1, kScreenRows - 1);
  SetBackground(console, scheme.NormalBackground);
  for (int row = 1; row <= kPanelRows; ++row) {
    MoveCursor(console, 1, row);
    const WordEntry* entry = rows[row];
    if (entry == nullptr) {
      ClearToLineEnd(console);
    } else if (entry->Current) {
      SetTextColour(console, scheme.HighlightText);
      SetBackground(console, scheme.HighlightBackground);
      WriteEntry(console, *entry);
      ClearToLineEnd(console);
      SetTextColour(console, 15);
      SetBackground(console, scheme.NormalBackground);
    } else {
      SetTextColour(console, 15);
      WriteEntry(console, *entry);
      ClearToLineEnd(console);
    }
  }
  SetWindow(console, 1, 1, kScreenColumns, kScreenRows);
}

void DrawWordListPanel(Console& console, const WordList& list) {
  DrawListPanel(console, list, kWordListPanelLeft);
}

void DrawHoldingListPanel(Console& console, const WordList& list) {
  DrawListPanel(console, list, kHoldingListPanelLeft);
}

}  // namespace lexidor
