#pragma once
// Work spread over the processor's cores: a few independent pieces of one
// command (a level file each) done at once by the calling thread and the
// program's kept worker threads.
//
// The workers are started at the first spread and kept for the program's
// life, so that a repeated command starts no thread and finds the buffers
// its readers keep for each thread (kept_memory.h) where it left them.
#include <cstddef>

namespace kv {

// Runs task(arg, i) for every i in [0, count), each once, on the calling
// thread and up to one worker less than the cores the program may run on
// (at most 3 workers), and returns when every task has ended. The tasks run
// in any order and at the same time: each must touch only what is its own.
// A spread begun inside a task, or while another thread's spread is running,
// runs its tasks in turn on its own thread. An exception leaving a task is
// thrown again here once every task has ended (the first one, when several).
void SpreadWork(std::size_t count, void (*task)(void* arg, std::size_t i), void* arg);

// The same for a callable taken by reference: fn(std::size_t i).
template <typename F>
void SpreadWork(std::size_t count, F& fn) {
  SpreadWork(count, [](void* f, std::size_t i) { (*static_cast<F*>(f))(i); }, &fn);
}

// The threads a spread runs on: the caller and the workers.
std::size_t SpreadWidth();

// Work done beside the caller's own: side(arg) begun on a kept worker when
// one is free (none is inside a task, on one core, or while another
// thread's spread holds the workers), while the caller goes on with its own
// work. `Wait` (or the destructor) returns once it has ended; side(arg) not
// taken by a worker by then runs there, on the caller, so it must end at
// once when asked to (the caller's own flag, set before waiting). An
// exception leaving it is thrown again by `Wait`. Spreads the caller begins
// in the meantime run their tasks in turn.
class SideWork {
 public:
  SideWork(void (*side)(void* arg), void* arg);
  ~SideWork();
  SideWork(const SideWork&) = delete;
  SideWork& operator=(const SideWork&) = delete;
  void Wait();

 private:
  struct Posted;
  Posted* posted_;
};

}  // namespace kv
