#include "platform/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace lexidor {

namespace {

// The one process-wide record: a signal handler can reach nothing else.
struct RestoreRecord {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios modes{};
  char sequence[255] = {};
  size_t length = 0;
  volatile std::sig_atomic_t stopped = 0;
};

RestoreRecord record;

// The handler that WatchTerminalStops wrapped.
struct sigaction wrapped_stop {};

void OnStop(int signal) {
  wrapped_stop.sa_handler(signal);
  record.stopped = 1;
}

}  // namespace

void ArmTerminalRestore(int fd, const termios& modes, std::string_view sequence) {
  record.armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  record.fd = fd;
  record.modes = modes;
  record.length = std::min(sequence.size(), sizeof record.sequence);
  std::memcpy(record.sequence, sequence.data(), record.length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  record.armed = 1;
}

void DisarmTerminalRestore() { record.armed = 0; }

void WatchTerminalStops() {
  struct sigaction now {};
  if (sigaction(SIGTSTP, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0 ||
      now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN || now.sa_handler == OnStop) {
    return;
  }
  wrapped_stop = now;
  now.sa_handler = OnStop;
  now.sa_flags &= ~SA_RESTART;
  sigaction(SIGTSTP, &now, nullptr);
}

bool TakeTerminalStopped() {
  if (!record.stopped) return false;
  record.stopped = 0;
  return true;
}

void RestoreTerminalFromSignal() {
  if (!record.armed) return;
  record.armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  int saved_errno = errno;  // the interrupted code may be about to read it
  size_t done = 0;
  while (done < record.length) {
    ssize_t n = write(record.fd, record.sequence + done, record.length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  tcsetattr(record.fd, TCSANOW, &record.modes);
  errno = saved_errno;
}

}  // namespace lexidor
