#include "core/mapped_file.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>

namespace kv {

MappedFile::MappedFile(int fd, size_t size, int& error) { error = Map(fd, size); }

MappedFile::MappedFile(const std::filesystem::path& path, size_t recordLength) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && recordLength > 0) {
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > 0 && size % recordLength == 0 && size / recordLength <= static_cast<std::uintmax_t>(INT_MAX))
      Map(fd, static_cast<size_t>(size));
  }
  ::close(fd);  // the mapping stays
}

int MappedFile::Map(int fd, size_t size) {
  if (size == 0) return EINVAL;
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return errno;
  data_ = static_cast<const char*>(p);
  size_ = size;
  return 0;
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

namespace {

// Where a bus error of this thread jumps to: the innermost guarded run, or
// none. Read by the signal handler on the same thread.
thread_local sigjmp_buf* volatile tJump = nullptr;

struct sigaction gEarlier {};  // the handler before ours
std::once_flag gInstalled;

void OnBusError(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* const jump = tJump) {
    tJump = nullptr;
    siglongjmp(*jump, 1);
  }
  // Not a guarded run: what would have happened without the guard.
  if (gEarlier.sa_flags & SA_SIGINFO) {
    gEarlier.sa_sigaction(sig, info, context);
    return;
  }
  if (gEarlier.sa_handler != SIG_DFL && gEarlier.sa_handler != SIG_IGN) {
    gEarlier.sa_handler(sig);
    return;
  }
  // The default action: a fault happens again when the handler returns, a
  // signal sent by a program is raised again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGBUS, &fallback, nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void Install() {
  struct sigaction act {};
  act.sa_sigaction = OnBusError;
  act.sa_flags = SA_SIGINFO;
  sigemptyset(&act.sa_mask);
  ::sigaction(SIGBUS, &act, &gEarlier);
}

}  // namespace

bool MappedAccess(void (*fn)(void*), void* arg) {
  std::call_once(gInstalled, Install);
  sigjmp_buf* const outer = tJump;
  sigjmp_buf jump;
  // The signal mask is not saved: that costs a system call a run. The only
  // change a bus
  // error makes to the mask is the handler's blocking of SIGBUS, taken back
  // here; SIGBUS was not blocked before (a fault on a blocked SIGBUS ends
  // the process).
  if (sigsetjmp(jump, 0) != 0) {
    tJump = outer;
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    ::pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    return false;
  }
  tJump = &jump;
  fn(arg);
  tJump = outer;
  return true;
}

}  // namespace kv
