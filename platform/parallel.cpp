#include "platform/parallel.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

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

// The threads started so far, kept for the next run: starting a thread
// costs the caller far more than waking one. Each takes a seat of a job
// from the queue, helps with it and lets go of it, then waits for the
// next. Made once and never freed, as its threads wait on it until the
// process ends.
struct Pool {
  std::mutex Lock;
  std::condition_variable Posted;
  std::deque<Job*> Seats;
  size_t Waiting = 0;   // threads waiting for a seat
  size_t Starting = 0;  // threads started that have not looked yet
};

Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

void* RunThread(void*) {
  Pool& pool = ThePool();
  std::unique_lock<std::mutex> lock(pool.Lock);
  --pool.Starting;
  for (;;) {
    ++pool.Waiting;
    pool.Posted.wait(lock, [&] { return !pool.Seats.empty(); });
    --pool.Waiting;
    Job* job = pool.Seats.front();
    pool.Seats.pop_front();
    lock.unlock();
    TakeUnits(*job);
    LetGo(job);
    lock.lock();
  }
}

// Puts `seats` seats of `job` in the queue, and starts as many threads as
// the seats that no thread will take otherwise. A thread that cannot be
// started leaves its seat for one that looks later.
void PostSeats(Job* job, size_t seats) {
  Pool& pool = ThePool();
  size_t start = 0;
  {
    std::lock_guard<std::mutex> lock(pool.Lock);
    for (size_t i = 0; i < seats; ++i) pool.Seats.push_back(job);
    size_t takers = pool.Waiting + pool.Starting;
    start = pool.Seats.size() > takers ? pool.Seats.size() - takers : 0;
    pool.Starting += start;
  }
  pool.Posted.notify_all();
  // A thread starts with the mask of the thread that makes it: every
  // signal blocked for the making, then the caller's own mask back.
  sigset_t all, own;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &own);
  pthread_attr_t detached;
  pthread_attr_init(&detached);
  pthread_attr_setdetachstate(&detached, PTHREAD_CREATE_DETACHED);
  for (size_t i = 0; i < start; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &detached, RunThread, nullptr) != 0) {
      std::lock_guard<std::mutex> lock(pool.Lock);
      --pool.Starting;
    }
  }
  pthread_attr_destroy(&detached);
  pthread_sigmask(SIG_SETMASK, &own, nullptr);
}

}  // namespace

void RunInParallel(size_t units, size_t threads, void (*unit)(void* context, size_t i),
                   void* context) {
  if (units == 0) return;
  size_t others = std::min(std::max<size_t>(threads, 1), units) - 1;
  auto* job = new Job{unit, context, units, {}, {}, {others + 1}};
  if (others > 0) PostSeats(job, others);
  TakeUnits(*job);
  for (size_t done = job->Done.load(std::memory_order_acquire); done < units;
       done = job->Done.load(std::memory_order_acquire))
    job->Done.wait(done, std::memory_order_acquire);
  LetGo(job);
}

}  // namespace lexidor
