#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/exit_chain.h"

namespace lexidor {
namespace {

// The child's reports to the test, through a pipe, with async-signal-safe
// writes.
int report_fd = -1;

void Report(const char* what) {
  ssize_t ignored = ::write(report_fd, what, 1);
  (void)ignored;
}

void RestoreForTest() { Report("T"); }
void ExitHookForTest(void*) { Report("X"); }

struct ChildEnd {
  std::string reports;  // in the order they came
  int signal = 0;       // the signal it died by, 0 when it exited
  int exit_code = -1;
};

ChildEnd RunChild(const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    report_fd = fds[1];
    InstallSignalHandlers(RestoreForTest);
    AddExitProcedure(ExitHookForTest, nullptr);
    body();
    ::_exit(7);
  }
  ::close(fds[1]);
  ChildEnd end;
  char c;
  while (::read(fds[0], &c, 1) == 1) end.reports += c;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  return end;
}

TEST(Signals, TerminationRestoresTheTerminalRunsTheChainAndDiesBySignal) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
    ChildEnd end = RunChild([signal] { ::raise(signal); });
    EXPECT_EQ(end.reports, "TX") << strsignal(signal);
    EXPECT_EQ(end.signal, signal);
  }
}

TEST(Signals, DeferredTerminationIsNotedUntilTheWorkEndsTheRun) {
  ChildEnd end = RunChild([] {
    DeferTermination(true);
    ::raise(SIGTERM);
    Report(TerminationPending() == SIGTERM ? "P" : "-");
    DeferTermination(false);
    EndByPendingSignal();
  });
  EXPECT_EQ(end.reports, "PTX");
  EXPECT_EQ(end.signal, SIGTERM);
}

TEST(Signals, NothingPendingEndsNothing) {
  ChildEnd end = RunChild([] { EndByPendingSignal(); });
  EXPECT_EQ(end.exit_code, 7);
  EXPECT_EQ(end.reports, "");  // _exit runs no exit procedures
}

TEST(Signals, CrashRestoresTheTerminalOnly) {
  ChildEnd end = RunChild([] { ::abort(); });
  EXPECT_EQ(end.reports, "T");
  EXPECT_EQ(end.signal, SIGABRT);
}

}  // namespace
}  // namespace lexidor
