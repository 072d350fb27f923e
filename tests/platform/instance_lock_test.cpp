/*
 * Tests the single-instance lock. A lock held through one InstanceLock is refused to every other
 * one on the same file, whether in this process or another, until its holder calls Release, is
 * destroyed or is killed. A program started by a holder does not keep the lock. The lock's path
 * comes from XDG_RUNTIME_DIR, or else from /tmp and the user id. A file that cannot be opened
 * reports Unavailable. The shared program-folder lock reports HeldByOther to another user, while a
 * user's own lock reports Unavailable to them.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runner.h"
#include "support/temp_folder.h"

namespace kv {
namespace {

using Result = InstanceLock::Result;

TEST(InstanceLock, SecondInstanceIsRefusedUntilTheFirstLetsGo) {
  test::TempFolder t;
  InstanceLock first(t / "korvane.lock");
  InstanceLock second(t / "korvane.lock");
  EXPECT_EQ(first.TryAcquire(), Result::Acquired);
  EXPECT_EQ(second.TryAcquire(), Result::HeldByOther);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.TryAcquire(), Result::Acquired);
  {
    // A refused lock going out of scope must not drop the hold that second has, as the check after
    // the block shows.
    InstanceLock third(t / "korvane.lock");
    EXPECT_EQ(third.TryAcquire(), Result::HeldByOther);
  }
  EXPECT_TRUE(second.Held());
}

TEST(InstanceLock, DestructionReleases) {
  test::TempFolder t;
  { InstanceLock a(t / "k.lock"); ASSERT_EQ(a.TryAcquire(), Result::Acquired); }
  InstanceLock b(t / "k.lock");
  EXPECT_EQ(b.TryAcquire(), Result::Acquired);
}

TEST(InstanceLock, CrashedHolderLeavesItFree) {
  test::TempFolder t;
  const auto path = t / "k.lock";
  // The pipe makes the parent wait until the child really holds the lock; without it the refusal
  // check could run before the child acquires it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock held(path);
    char c = held.TryAcquire() == Result::Acquired ? 'y' : 'n';
    (void)::write(ready[1], &c, 1);
    ::pause();  // killed below, never releasing the lock itself
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  InstanceLock mine(path);
  EXPECT_EQ(mine.TryAcquire(), Result::HeldByOther);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // After SIGKILL no Release ran in the child, so the lock is free only because the system drops a
  // dead process's hold.
  EXPECT_EQ(mine.TryAcquire(), Result::Acquired);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(InstanceLock, StartedProgramDoesNotInheritTheLock) {
  test::TempFolder t;
  InstanceLock a(t / "k.lock");
  ASSERT_EQ(a.TryAcquire(), Result::Acquired);
  std::error_code ec;
  // The sleep keeps the started program alive past Release, so b can acquire only if that program
  // did not inherit the held descriptor.
  long pid = StartProgram("/bin/sh", {"-c", "sleep 2"}, {}, ec);
  ASSERT_GT(pid, 0) << ec.message();
  a.Release();
  InstanceLock b(t / "k.lock");
  EXPECT_EQ(b.TryAcquire(), Result::Acquired);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  WaitProcessEnd(pid, 5000);
}

TEST(InstanceLock, LockFileLivesInTheRuntimeFolder) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // The old value is copied before setenv can replace it, and the variable is put back only if it
  // was set.
  std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
  EXPECT_EQ(InstanceLockPath(), "/run/user/1234/korvane.lock");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLockPath(), "/tmp/korvane-" + std::to_string(::getuid()) + ".lock");
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(InstanceLock, UnopenableLockFileTellsNothing) {
  test::TempFolder t;
  InstanceLock a(t / "no/such/folder/k.lock");
  EXPECT_EQ(a.TryAcquire(), Result::Unavailable);
}

// The program folder's lock is asked by editors of other users too: one who
// cannot write the lock file still finds it held, while a user's own lock
// stays closed to others. Needs the super-user to act as another user.
TEST(InstanceLock, AProgramFolderLockIsHeldAgainstOtherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as another user";
  test::TempFolder t;
  std::filesystem::permissions(t.path(), std::filesystem::perms(0755));
  InstanceLock folder(ProgramFolderLockPath(t.path()), true);
  InstanceLock own(t / "own.lock");
  ASSERT_EQ(folder.TryAcquire(), Result::Acquired);
  ASSERT_EQ(own.TryAcquire(), Result::Acquired);
  // What another user's start finds, in a child that has become "nobody".
  const auto askAsNobody = [](const std::filesystem::path& path, bool shared) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Exit code 99 marks a failed switch to the other user and is checked before any result is
      // judged.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
      InstanceLock other(path, shared);
      ::_exit(static_cast<int>(other.TryAcquire()));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const int shared = askAsNobody(ProgramFolderLockPath(t.path()), true);
  if (shared == 99) GTEST_SKIP() << "this machine cannot act as another user";
  EXPECT_EQ(shared, static_cast<int>(Result::HeldByOther));
  // The own lock's file is closed to other users, so it cannot even be opened, which gives
  // Unavailable rather than HeldByOther.
  EXPECT_EQ(askAsNobody(t / "own.lock", false), static_cast<int>(Result::Unavailable));
}

}  // namespace
}  // namespace kv
