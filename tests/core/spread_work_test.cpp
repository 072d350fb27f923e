#include "core/spread_work.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;

// Every task runs exactly once, spread after spread: a worker waking late
// for a spread already over must neither run a task of the next one twice
// nor leave one out.
TEST(SpreadWorkTest, EveryTaskRunsOnceInSpreadAfterSpread) {
  for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, SpreadWidth(), size_t{37}}) {
    for (int round = 0; round < 300; ++round) {
      std::vector<std::atomic<int>> runs(count);
      auto task = [&](size_t i) { runs[i].fetch_add(1); };
      SpreadWork(count, task);
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "count " << count << " task " << i;
    }
  }
}

// With more than one core the tasks run at the same time: two tasks that
// each wait for the other to have begun both end.
TEST(SpreadWorkTest, TasksRunAtTheSameTime) {
  if (SpreadWidth() < 2) GTEST_SKIP() << "one core only";
  std::atomic<int> begun{0};
  std::atomic<int> metOther{0};
  auto task = [&](size_t) {
    begun.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (begun.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (begun.load() >= 2) metOther.fetch_add(1);
  };
  SpreadWork(2, task);
  EXPECT_EQ(metOther.load(), 2);
}

// A worker is woken away from the caller's core, and takes back every core
// the caller may run on before it runs a task: no worker is left kept off a
// core, spread after spread.
TEST(SpreadWorkTest, AWorkerRunsItsTasksOnEveryCoreOfTheCaller) {
  if (SpreadWidth() < 2) GTEST_SKIP() << "one core only";
  cpu_set_t callers;
  ASSERT_EQ(::sched_getaffinity(0, sizeof callers, &callers), 0);
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> begun{0};
    std::vector<cpu_set_t> seen(2);
    auto task = [&](size_t i) {
      begun.fetch_add(1);
      const auto until = std::chrono::steady_clock::now() + 10s;
      while (begun.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      ::sched_getaffinity(0, sizeof seen[i], &seen[i]);
    };
    SpreadWork(2, task);
    for (const cpu_set_t& s : seen) ASSERT_TRUE(CPU_EQUAL(&s, &callers)) << "round " << round;
  }
}

// A spread inside a task, and spreads from two threads at once, run every
// task without waiting on each other for ever.
TEST(SpreadWorkTest, NestedAndSimultaneousSpreadsEnd) {
  std::atomic<int> inner{0};
  auto outer = [&](size_t) {
    auto one = [&](size_t) { inner.fetch_add(1); };
    SpreadWork(5, one);
  };
  SpreadWork(4, outer);
  EXPECT_EQ(inner.load(), 20);

  std::atomic<int> total{0};
  auto many = [&] {
    for (int round = 0; round < 200; ++round) {
      auto add = [&](size_t) { total.fetch_add(1); };
      SpreadWork(3, add);
    }
  };
  std::thread other(many);
  many();
  other.join();
  EXPECT_EQ(total.load(), 2 * 200 * 3);
}

// A task that throws does not stop the others; the exception reaches the
// caller once they have all ended.
TEST(SpreadWorkTest, AnExceptionReachesTheCallerAfterEveryTask) {
  std::atomic<int> ran{0};
  auto task = [&](size_t i) {
    ran.fetch_add(1);
    if (i == 1) throw std::runtime_error("task 1");
  };
  EXPECT_THROW(SpreadWork(6, task), std::runtime_error);
  EXPECT_EQ(ran.load(), 6);
}

// Side work runs beside the caller when a worker is free: the caller and
// it each wait for the other to have begun. While another thread's spread
// holds the workers it runs at Wait, on the caller, after the caller's own
// work; a spread begun by the caller meanwhile still runs every task; an
// exception leaving it reaches Wait.
TEST(SpreadWorkTest, SideWorkRunsBesideTheCallerOrAtWait) {
  struct Flags {
    std::atomic<bool> sideBegun{false}, callerBegun{false}, metCaller{false};
  };
  const auto side = [](void* arg) {
    auto& f = *static_cast<Flags*>(arg);
    f.sideBegun = true;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!f.callerBegun && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    f.metCaller = f.callerBegun.load();
  };
  if (SpreadWidth() >= 2) {
    Flags f;
    SideWork work(side, &f);
    f.callerBegun = true;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!f.sideBegun && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_TRUE(f.sideBegun.load()) << "not begun beside the caller";
    std::atomic<int> ran{0};
    auto task = [&](size_t) { ran.fetch_add(1); };
    SpreadWork(5, task);
    EXPECT_EQ(ran.load(), 5);
    work.Wait();
    EXPECT_TRUE(f.metCaller.load());
  }

  // The workers held by another thread's spread: the side work waits for Wait.
  std::atomic<bool> held{false}, release{false};
  std::thread other([&] {
    auto hold = [&](size_t) {
      held = true;
      while (!release) std::this_thread::yield();
    };
    SpreadWork(2, hold);
  });
  while (!held) std::this_thread::yield();
  Flags f;
  f.callerBegun = true;
  {
    SideWork work(side, &f);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(f.sideBegun.load()) << "begun while the workers were held";
    work.Wait();
    EXPECT_TRUE(f.sideBegun.load());
  }
  release = true;
  other.join();

  const auto thrower = [](void*) { throw std::runtime_error("side"); };
  SideWork failing(thrower, nullptr);
  EXPECT_THROW(failing.Wait(), std::runtime_error);
}

// A child forked after the workers started has none of them: its spreads and
// side work run on its own thread and end. A child that used the parent's
// pool waited for ever on workers that are not in it (a test killing a
// recalculation midway hung so).
TEST(SpreadWorkTest, AForkedChildRunsItsWorkItself) {
  std::atomic<int> warm{0};
  auto warmTask = [&](size_t) { warm.fetch_add(1); };
  SpreadWork(8, warmTask);
  ASSERT_EQ(warm.load(), 8);
  std::this_thread::sleep_for(50ms);  // the workers back waiting
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(20);  // a hang ends the child with SIGALRM
    std::atomic<int> ran{0};
    auto task = [&](size_t) { ran.fetch_add(1); };
    SpreadWork(16, task);
    int sideRan = 0;
    {
      SideWork side([](void* arg) { ++*static_cast<int*>(arg); }, &sideRan);
      side.Wait();
    }
    ::_exit(ran.load() == 16 && sideRan == 1 && SpreadWidth() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child did not end: signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kv
