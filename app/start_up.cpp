#include "app/start_up.h"

#include <cstdlib>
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

// Opens the dictionary named, or else the one that the search finds, by
// its full path; false when there is none or it will not open for reading
// and writing.
bool OpenFoundDictionary(App& app, const char* path_variable, const char* dictionary) {
  std::string found = dictionary ? dictionary : FindDictionary(path_variable);
  std::string full;
  std::string err;
  return !found.empty() && FullPathName(found, &full, &err) &&
         OpenDictionary(app.Dictionary, full);
}

void WriteLine(Console& console, std::string_view text) {
  WriteText(console, text);
  NewLine(console);
}

// The end of a run that reached the command loop: the dictionary written
// back and closed, the screen cleared in the attribute found at start and
// the terminal given back.
void ShutDown(App& app, uint8_t saved_attribute) {
  Console& console = app.Display;
  FlushAndClose(app.Dictionary);
  ShowCursor(console);
  console.TextAttribute = saved_attribute;
  ClearWindow(console);
  EndConsole(console);
}

}  // namespace

int StartUp(App& app, Terminal& terminal, FileSystem& files, const char* path_variable,
            const char* dictionary) {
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

  if (!OpenFoundDictionary(app, path_variable, dictionary)) {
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
  // A quit typed while the terminal is too small to show the screen can
  // come in the middle of any command: the run ends from there.
  terminal.OnQuitWhileHidden([&app, saved_attribute] {
    ShutDown(app, saved_attribute);
    std::exit(0);
  });
  DrawMainScreen(console);
  DrawWordListPanel(console, app.Words);
  DrawHoldingListPanel(console, app.Holding);
  CommandLoop(app);

  ShutDown(app, saved_attribute);
  return 0;
}

}  // namespace lexidor
