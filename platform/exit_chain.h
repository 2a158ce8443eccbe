// The exit chain: procedures that run once when the process ends, by any
// path, the one added last first. This stands in for the exit procedures of
// the run-time library; the engine adds its hook here so that an open
// dictionary is closed whatever way the run ends.
#pragma once

namespace lexidor {

using ExitProcedure = void (*)(void* context);

// Adds a procedure to the front of the chain and returns its token.
int AddExitProcedure(ExitProcedure procedure, void* context);

// Takes a procedure out of the chain without running it (its owner is gone).
void RemoveExitProcedure(int token);

// Runs every procedure still in the chain, each at most once, newest first.
// Called at normal process end (through atexit) and on the way out after a
// termination signal (never from a signal handler: the procedures free
// memory and close files).
void RunExitChain();

}  // namespace lexidor
