// Giving the terminal back when the process dies by a signal or a crash,
// where curses can no longer be trusted to run.
//
// CursesTerminal arms the restore when it takes the terminal over and
// disarms it when it gives the terminal back. A handler for SIGSEGV,
// SIGABRT, SIGTERM, SIGHUP and the like calls RestoreTerminalFromSignal()
// before it ends the process: the user's shell then finds the normal
// screen, a visible cursor and its own terminal modes (echo, line editing)
// again.
#pragma once

#include <termios.h>

#include <string_view>

namespace lexidor {

// Records what the restore puts back: `modes` for terminal `fd`, and the
// escape sequence that leaves the full-screen mode (attributes off, cursor
// shown, keypad back to normal, alternate screen left). A sequence longer
// than 255 bytes is cut.
void ArmTerminalRestore(int fd, const termios& modes, std::string_view sequence);

// Nothing to restore any more: the terminal was given back normally.
void DisarmTerminalRestore();

// Whether the process was stopped and has continued since the terminal
// restore was first armed or this was last asked. Curses gives the
// terminal to the shell while the process is stopped and repaints it with
// its own attributes when it continues, so what the terminal shows is then
// unknown to anyone else. Arming starts the watch (a SIGCONT handler).
bool TakeTerminalContinued();

// Writes the recorded sequence and sets the recorded terminal modes, using
// only write() and tcsetattr(), which are async-signal-safe. Runs at most
// once per arming; does nothing when not armed.
void RestoreTerminalFromSignal();

}  // namespace lexidor
