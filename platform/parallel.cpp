#include "platform/parallel.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>

namespace lexidor {

size_t ParallelThreads(size_t limit) {
  cpu_set_t cpus;
  size_t available = 1;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
    available = static_cast<size_t>(std::max(1, CPU_COUNT(&cpus)));
  return std::clamp<size_t>(available, 1, std::max<size_t>(limit, 1));
}

namespace {

// What the threads of one run share. It lives on the heap, and the last of
// them to let go of it frees it: a thread may let go after the caller has
// returned.
struct Job {
  void (*Unit)(void* context, size_t i);
  void* Context;
  size_t Units;
  std::atomic<size_t> Next{0};  // the next unit to take
  std::atomic<size_t> Done{0};  // the units that have ended
  std::atomic<size_t> Holders;
};

void LetGo(Job* job) {
  if (job->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete job;
}

// Runs units until none is left. The context is touched only for a unit
// taken, which the caller is still waiting for.
void TakeUnits(Job& job) {
  for (;;) {
    size_t i = job.Next.fetch_add(1, std::memory_order_relaxed);
    if (i >= job.Units) return;
    job.Unit(job.Context, i);
    if (job.Done.fetch_add(1, std::memory_order_acq_rel) + 1 == job.Units) job.Done.notify_all();
  }
}

void* RunThread(void* job) {
  TakeUnits(*static_cast<Job*>(job));
  LetGo(static_cast<Job*>(job));
  return nullptr;
}

}  // namespace

void RunInParallel(size_t units, size_t threads, void (*unit)(void* context, size_t i),
                   void* context) {
  if (units == 0) return;
  size_t others = std::min(std::max<size_t>(threads, 1), units) - 1;
  auto* job = new Job{unit, context, units, {}, {}, {others + 1}};
  // A thread starts with the mask of the thread that makes it: every
  // signal blocked for the making, then the caller's own mask back.
  sigset_t all, own;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &own);
  pthread_attr_t detached;
  pthread_attr_init(&detached);
  pthread_attr_setdetachstate(&detached, PTHREAD_CREATE_DETACHED);
  for (size_t i = 0; i < others; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &detached, RunThread, job) != 0) LetGo(job);
  }
  pthread_attr_destroy(&detached);
  pthread_sigmask(SIG_SETMASK, &own, nullptr);
  TakeUnits(*job);
  for (size_t done = job->Done.load(std::memory_order_acquire); done < units;
       done = job->Done.load(std::memory_order_acquire))
    job->Done.wait(done, std::memory_order_acquire);
  LetGo(job);
}

}  // namespace lexidor
