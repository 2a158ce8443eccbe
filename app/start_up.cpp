#include "app/start_up.h"

#include <string>
#include <string_view>

#include "app/command_loop.h"
#include "app/dictionary_search.h"
#include "dict/dictionary.h"
#include "dict/node_store.h"
#include "platform/path.h"
#include "screen/colour_scheme.h"
#include "screen/list_panel.h"
#include "screen/main_screen.h"

namespace lexidor {

namespace {

// Opens the dictionary that the search finds, by its full path; false when
// there is none or it will not open for reading and writing.
bool OpenFoundDictionary(App& app, const char* path_variable) {
  std::string found = FindDictionary(path_variable);
  std::string full;
  std::string err;
  return !found.empty() && FullPathName(found, &full, &err) &&
         OpenDictionary(app.Dictionary, full);
}

void WriteLine(Console& console, std::string_view text) {
  WriteText(console, text);
  NewLine(console);
}

}  // namespace

int StartUp(App& app, Terminal& terminal, FileSystem& files, const char* path_variable) {
  Console& console = app.Display;
  console.Backend = &terminal;
  app.Dictionary.Files = &files;
  InitEngine(app.Dictionary);
  WriteLine(console, "Loading words from dictionary...");
  ReleaseNodeCache(app.Dictionary);  // every node read goes to the file
  uint8_t saved_attribute = console.TextAttribute;
  HideCursor(console);
  if (terminal.Monochrome()) {
    console.Scheme = kMonochromeScheme;
  } else {
    console.Scheme = kColourScheme;
    SetBackground(console, console.Scheme.NormalBackground);
  }
  ClearList(app.Words);
  ClearList(app.Holding);

  if (!OpenFoundDictionary(app, path_variable)) {
    WriteLine(console, "I cannot find the dictionary!");
    ShowCursor(console);
    console.TextAttribute = saved_attribute;
    EndConsole(console);
    return 0;
  }
  LoadUserWords(app.Words, app.Dictionary);

  std::string err;
  if (!BeginConsole(console, &err)) {
    FlushAndClose(app.Dictionary);
    WriteLine(console, "lexidor: " + err);
    EndConsole(console);
    return 1;
  }
  DrawMainScreen(console);
  DrawWordListPanel(console, app.Words);
  DrawHoldingListPanel(console, app.Holding);
  CommandLoop(app);

  FlushAndClose(app.Dictionary);
  ShowCursor(console);
  console.TextAttribute = saved_attribute;
  ClearWindow(console);
  EndConsole(console);
  return 0;
}

}  // namespace lexidor
