#include "platform/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>

namespace lexidor {

namespace {

void AppendCapability(const char* name, std::string* out) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {  // a delay such as "$<5>"
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out->push_back(*p);
  }
}

}  // namespace

bool ReadTerminalDescription(const char* term, TerminalDescription* description) {
  if (term == nullptr) return false;
  TERMINAL* previous = cur_term;
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return false;
  description->Colours = tigetnum("colors");
  description->Pairs = tigetnum("pairs");
  const char* address = tigetstr("cup");
  description->CursorAddressing =
      address != nullptr && address != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  set_curterm(previous);
  return true;
}

std::string LeaveFullScreenSequence() {
  std::string sequence;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    AppendCapability(name, &sequence);
  }
  return sequence;
}

}  // namespace lexidor
