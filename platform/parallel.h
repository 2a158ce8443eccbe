// Work split into units that a few threads take at once, the calling
// thread among them.
//
// A thread takes the next unit not yet taken until none is left, so a
// thread that the system starts or wakes late, or runs slowly, only does
// less; the caller returns once every unit has run, and does not wait for
// a thread that found no unit left, which touches nothing of the caller's.
// The threads are started once and kept, waiting for the next run, until
// the process ends. Every signal is blocked in them: a termination
// signal's handler then runs on a thread that the rest of the program
// knows (its terminal, its exit chain), never in a unit.
//
// The units must share nothing that any of them writes; each writes only
// what is its own.
#pragma once

#include <cstddef>

namespace lexidor {

// How many threads are worth running here: the processors that the process
// may run on, but no more than `limit` and at least 1.
size_t ParallelThreads(size_t limit);

// Runs unit(context, 0), ..., unit(context, units - 1), each once, on the
// calling thread and on up to `threads` - 1 others, and returns once every
// one has ended. A thread that cannot be started leaves its share to the
// others: later, but with the same result.
void RunInParallel(size_t units, size_t threads, void (*unit)(void* context, size_t i),
                   void* context);

// The same for a callable taking the unit's number.
template <typename Unit>
void RunInParallel(size_t units, size_t threads, Unit& unit) {
  RunInParallel(
      units, threads, [](void* context, size_t i) { (*static_cast<Unit*>(context))(i); }, &unit);
}

}  // namespace lexidor
