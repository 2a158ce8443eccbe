#include "platform/parallel.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace lexidor {
namespace {

TEST(ParallelTest, RunsEveryUnitOnce) {
  struct Case {
    size_t units, threads;
  } cases[] = {{0, 4}, {1, 4}, {5, 1}, {3, 0}, {7, 3}, {500, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, " << c.threads << " threads");
    std::vector<std::atomic<int>> runs(c.units);
    auto unit = [&](size_t i) { ++runs[i]; };
    RunInParallel(c.units, c.threads, unit);
    for (size_t i = 0; i < c.units; ++i) EXPECT_EQ(runs[i], 1) << i;
  }
}

// Two units, each held until the other has started: one runs on the
// caller, one on a thread started for it, which must have every signal
// blocked, so that a termination signal finds the thread the program knows.
TEST(ParallelTest, StartedThreadsBlockEverySignalAndTheCallerKeepsItsMask) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  ASSERT_FALSE(sigismember(&before, SIGTERM));
  std::atomic<int> started{0};
  struct Seen {
    bool on_caller = false;
    int blocked = -1;
  } seen[2];
  pthread_t caller = pthread_self();
  auto unit = [&](size_t i) {
    ++started;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (started < 2 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    seen[i] = {pthread_equal(pthread_self(), caller) != 0,
               sigismember(&mask, SIGTERM) + sigismember(&mask, SIGINT)};
  };
  RunInParallel(2, 2, unit);
  ASSERT_NE(seen[0].on_caller, seen[1].on_caller) << "both units ran on the same thread";
  for (const Seen& s : seen) EXPECT_EQ(s.blocked, s.on_caller ? 0 : 2);
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_FALSE(sigismember(&after, SIGTERM));
  EXPECT_FALSE(sigismember(&after, SIGINT));
}

// Threads that start after the caller has taken every unit and returned
// must touch nothing of its: here its context is gone by then, which the
// address sanitizer reports if one does.
TEST(ParallelTest, ThreadsThatStartLateLeaveTheCallerAlone) {
  for (int run = 0; run < 300; ++run) {
    std::vector<int> results(2, 0);
    auto unit = [&results](size_t i) { results[i] = static_cast<int>(i) + 1; };
    RunInParallel(2, 2, unit);
    ASSERT_EQ(results, (std::vector<int>{1, 2}));
  }
}

// The threads are kept for the next run: runs one after another, each
// needing a second thread, are helped by the few kept, not by new ones.
TEST(ParallelTest, ThreadsAreKeptForTheNextRun) {
  std::set<pid_t> helpers;
  for (int run = 0; run < 20; ++run) {
    std::atomic<int> started{0};
    pid_t helper = 0;
    pid_t caller = gettid();
    auto unit = [&](size_t) {
      ++started;
      auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (started < 2 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
      if (gettid() != caller) helper = gettid();
    };
    RunInParallel(2, 2, unit);
    ASSERT_NE(helper, 0) << "run " << run << " had no second thread";
    helpers.insert(helper);
  }
  // At most as many as any test here asked for at once.
  EXPECT_LE(helpers.size(), 8u);
}

TEST(ParallelTest, ThreadsStayWithinTheLimit) {
  EXPECT_EQ(ParallelThreads(0), 1u);
  EXPECT_EQ(ParallelThreads(1), 1u);
  EXPECT_GE(ParallelThreads(64), 1u);
  EXPECT_LE(ParallelThreads(64), 64u);
}

}  // namespace
}  // namespace lexidor
