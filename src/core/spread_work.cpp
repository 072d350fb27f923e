#include "core/spread_work.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kv {

// One spread: its tasks, taken by the threads one index at a time.
struct SpreadJob {
  std::size_t count = 0;
  void (*task)(void*, std::size_t) = nullptr;
  void* arg = nullptr;
  std::atomic<std::size_t> next{0};
  // Under the pool's lock:
  std::size_t finished = 0;  // tasks ended
  std::size_t inside = 0;    // workers taking tasks of this job
  std::exception_ptr error;
};

namespace {

using Job = SpreadJob;

constexpr std::size_t kMostWorkers = 3;

// Set on the workers for good and on a caller while it runs tasks: a spread
// begun there runs its tasks in turn.
thread_local bool tInTask = false;

// Set in a child process forked after the workers started: they are not in
// it.
std::atomic<bool> gForkedChild{false};

std::size_t CoresAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

class Pool {
 public:
  static Pool& Get() {
    // Never destroyed: the workers wait on it to the program's end.
    static Pool* const pool = new Pool();
    return *pool;
  }

  std::size_t Width() const { return WorkersGone() ? 1 : workers_ + 1; }

  // Puts the job where the workers take its tasks, without the caller
  // taking any; false when another thread's job holds them.
  bool Post(Job& job) {
    if (WorkersGone()) return false;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (job_ != nullptr) return false;
      job_ = &job;
      ++generation_;
      KeepOffCallersCore();
    }
    wake_.notify_all();
    return true;
  }

  // The posted job's tasks no worker took run here; returns when every
  // task has ended and the job is no longer posted.
  void Finish(Job& job) {
    const bool outer = !tInTask;
    tInTask = true;
    const std::size_t ran = Take(job);
    if (outer) tInTask = false;
    std::unique_lock<std::mutex> lock(m_);
    job.finished += ran;
    settled_.wait(lock, [&] { return job.finished == job.count && job.inside == 0; });
    job_ = nullptr;
  }

  // Runs the job with the workers; false when another thread's job holds
  // them (the job is then not begun).
  bool Run(Job& job) {
    if (!Post(job)) return false;
    // Only the workers that took the job are waited for: one the system has
    // not run yet finds no job when it wakes.
    Finish(job);
    return true;
  }

 private:
  Pool() : workers_(std::min(kMostWorkers, CoresAllowed() - 1)) {
    // A process forked from this one has none of the workers, and the pool's
    // lock and wake-ups may have been taken mid-way by them: the child runs
    // every task on its own thread and never touches them.
    ::pthread_atfork(nullptr, nullptr, [] { gForkedChild.store(true, std::memory_order_relaxed); });
    for (std::size_t i = 0; i < workers_; ++i) {
      std::thread worker([this] { Serve(); });
      threads_.push_back(worker.native_handle());
      worker.detach();
    }
  }

  // Where the system knows no cache shared between the cores (as in some
  // virtual machines), it wakes a sleeping worker on the core of the thread
  // that woke it, and the two then share that core until the system moves
  // one of them, often milliseconds later: a spread ran no faster than the
  // caller alone. So the workers are woken with the caller's core left out
  // of the cores they may run on, and each takes back all the caller's
  // cores as soon as it runs. Under the pool's lock.
  void KeepOffCallersCore() {
    restore_valid_ = false;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int core = ::sched_getcpu();
    if (core < 0 || core >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        CPU_COUNT(&allowed) < 2 || !CPU_ISSET(core, &allowed))
      return;
    cpu_set_t others = allowed;
    CPU_CLR(core, &others);
    restore_ = allowed;
    restore_valid_ = true;
    for (pthread_t t : threads_) ::pthread_setaffinity_np(t, sizeof others, &others);
  }

  static bool WorkersGone() { return gForkedChild.load(std::memory_order_relaxed); }

  void Serve() {
    tInTask = true;
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return job_ != nullptr && generation_ != seen; });
      seen = generation_;
      if (restore_valid_) ::pthread_setaffinity_np(::pthread_self(), sizeof restore_, &restore_);
      Job& job = *job_;
      ++job.inside;
      lock.unlock();
      const std::size_t ran = Take(job);
      lock.lock();
      job.finished += ran;
      --job.inside;
      if (job.finished == job.count && job.inside == 0) settled_.notify_all();
    }
  }

  // Runs tasks of the job until none is left; the number run.
  std::size_t Take(Job& job) {
    std::size_t ran = 0;
    for (std::size_t i; (i = job.next.fetch_add(1, std::memory_order_relaxed)) < job.count; ++ran) {
      try {
        job.task(job.arg, i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(m_);
        if (!job.error) job.error = std::current_exception();
      }
    }
    return ran;
  }

  const std::size_t workers_;
  std::mutex m_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  Job* job_ = nullptr;
  std::uint64_t generation_ = 0;
  std::vector<pthread_t> threads_;  // the workers
  cpu_set_t restore_{};             // the cores a woken worker takes back
  bool restore_valid_ = false;
};

}  // namespace

std::size_t SpreadWidth() { return Pool::Get().Width(); }

void SpreadWork(std::size_t count, void (*task)(void* arg, std::size_t i), void* arg) {
  if (count == 0) return;
  Job job;
  job.count = count;
  job.task = task;
  job.arg = arg;
  if (count == 1 || tInTask || SpreadWidth() == 1 || !Pool::Get().Run(job)) {
    // In turn on this thread, with the same rule for exceptions.
    const bool outer = !tInTask;
    tInTask = true;
    for (std::size_t i = 0; i < count; ++i) {
      try {
        task(arg, i);
      } catch (...) {
        if (!job.error) job.error = std::current_exception();
      }
    }
    if (outer) tInTask = false;
  }
  if (job.error) std::rethrow_exception(job.error);
}

struct SideWork::Posted {
  Job job;
  void (*side)(void*) = nullptr;
  void* arg = nullptr;
  bool posted = false;
  bool waited = false;
};

SideWork::SideWork(void (*side)(void* arg), void* arg) : posted_(new Posted) {
  posted_->side = side;
  posted_->arg = arg;
  Job& job = posted_->job;
  job.count = 1;
  job.task = [](void* p, std::size_t) {
    const Posted& posted = *static_cast<const Posted*>(p);
    posted.side(posted.arg);
  };
  job.arg = posted_;
  posted_->posted = !tInTask && SpreadWidth() > 1 && Pool::Get().Post(job);
}

SideWork::~SideWork() {
  try {
    Wait();
  } catch (...) {
    // Told by Wait when it was called; a destructor throws nothing.
  }
  delete posted_;
}

void SideWork::Wait() {
  if (posted_->waited) return;
  posted_->waited = true;
  Job& job = posted_->job;
  if (posted_->posted) {
    Pool::Get().Finish(job);
  } else {
    try {
      job.task(job.arg, 0);
    } catch (...) {
      job.error = std::current_exception();
    }
  }
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace kv
