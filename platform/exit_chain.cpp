#include "platform/exit_chain.h"

#include <cstdlib>
#include <vector>

namespace lexidor {

namespace {

struct ExitEntry {
  int token;
  ExitProcedure procedure;
  void* context;
};

struct ExitChain {
  std::vector<ExitEntry> entries;  // the newest at the back
  int next_token = 1;
  bool registered = false;
};

ExitChain& Chain() {
  static ExitChain* chain = new ExitChain;  // never destroyed: atexit uses it
  return *chain;
}

void RunAtExit() { RunExitChain(); }

}  // namespace

int AddExitProcedure(ExitProcedure procedure, void* context) {
  ExitChain& chain = Chain();
  if (!chain.registered) {
    std::atexit(RunAtExit);
    chain.registered = true;
  }
  int token = chain.next_token++;
  chain.entries.push_back({token, procedure, context});
  return token;
}

void RemoveExitProcedure(int token) {
  std::vector<ExitEntry>& entries = Chain().entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->token == token) {
      entries.erase(it);
      return;
    }
  }
}

void RunExitChain() {
  std::vector<ExitEntry>& entries = Chain().entries;
  while (!entries.empty()) {
    // Unlink before running, so that a procedure that ends the process
    // again does not run twice.
    ExitEntry entry = entries.back();
    entries.pop_back();
    entry.procedure(entry.context);
  }
}

}  // namespace lexidor
