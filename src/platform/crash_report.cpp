#include "platform/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kv {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* kNoteName = "/.untold";  // hidden: the report the next start tells of
constexpr size_t kPathRoom = 4096;

// Everything the handler writes that can be known before the crash, made at
// the install: the handler itself formats nothing but numbers.
struct Prepared {
  char folder[kPathRoom] = {};
  char report[kPathRoom] = {};
  char note[kPathRoom] = {};
  char head[3 * kPathRoom] = {};  // the program, the process, the start
  bool files = false;             // the paths fitted
  time_t started = 0;
};
Prepared g_prepared;

// The thread in the handler (0: none), so that a second crash while the
// first is written waits for it, and a fault inside the handler ends the
// program at once.
std::atomic<long> g_reporting{0};

// A stack of its own for the handler: a crash by an exhausted stack leaves
// none to run it on.
alignas(16) char g_altStack[64 * 1024];

bool Copy(char* to, size_t room, const std::string& text) {
  if (text.size() + 1 > room) return false;
  std::memcpy(to, text.c_str(), text.size() + 1);
  return true;
}

// --- async-signal-safe pieces ------------------------------------------------

// A text built up in a fixed buffer, cut when full.
struct Line {
  char text[1024] = {};
  size_t size = 0;
  Line& operator<<(const char* s) {
    while (*s != '\0' && size + 1 < sizeof text) text[size++] = *s++;
    text[size] = '\0';
    return *this;
  }
  Line& Number(unsigned long v, unsigned base = 10) {
    char digits[24];
    size_t n = 0;
    do {
      digits[n++] = "0123456789abcdef"[v % base];
      v /= base;
    } while (v != 0 && n < sizeof digits);
    if (base == 16) *this << "0x";
    while (n > 0 && size + 1 < sizeof text) text[size++] = digits[--n];
    text[size] = '\0';
    return *this;
  }
};

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    size -= static_cast<size_t>(w);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "SIG?";
  }
}

// The signal's own default action: the program ends as the signal ends it
// (the exit status says so), once the handler returns and the signal is no
// longer blocked.
void DefaultActionRaise(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const long tid = static_cast<long>(::gettid());
  long none = 0;
  if (!g_reporting.compare_exchange_strong(none, tid)) {
    if (none != tid)
      for (;;) ::pause();  // the thread reporting ends the program
    DefaultActionRaise(sig);  // the report itself failed: end now
    return;
  }

  int fd = -1;
  if (g_prepared.files) {
    ::mkdir(g_prepared.folder, 0755);
    fd = ::open(g_prepared.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  Line what;
  what << "TheKorvane: シグナル " << SignalName(sig) << " (";
  what.Number(static_cast<unsigned>(sig)) << ") で異常終了しました。\n";
  Line where;
  if (info != nullptr && info->si_code > 0) {
    // Raised by the processor's fault: where it faulted.
    where << "アドレス: ";
    where.Number(reinterpret_cast<unsigned long>(info->si_addr), 16) << "  コード: ";
    where.Number(static_cast<unsigned>(info->si_code)) << "\n";
  } else if (info != nullptr && info->si_pid != ::getpid()) {
    where << "送ったプロセス: ";
    where.Number(static_cast<unsigned long>(info->si_pid)) << "\n";
  }
  where << "スレッド: ";
  where.Number(static_cast<unsigned long>(tid)) << "  開始から ";
  where.Number(static_cast<unsigned long>(::time(nullptr) - g_prepared.started)) << " 秒\n";
  Line file;
  if (fd >= 0) file << "記録: " << g_prepared.report << "\n";

  void* frames[64];
  const int count = ::backtrace(frames, static_cast<int>(std::size(frames)));
  for (const int out : {STDERR_FILENO, fd}) {
    if (out < 0) continue;
    WriteText(out, what.text);
    WriteText(out, where.text);
    WriteText(out, g_prepared.head);
    WriteText(out, file.text);
    WriteText(out, "バックトレース:\n");
    ::backtrace_symbols_fd(frames, count, out);
  }
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
    // The next start tells of this report.
    const int note = ::open(g_prepared.note, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (note >= 0) {
      WriteText(note, g_prepared.report);
      ::fsync(note);
      ::close(note);
    }
  }
  errno = savedErrno;
  DefaultActionRaise(sig);
}

bool IsOurs(const struct sigaction& a) {
  return (a.sa_flags & SA_SIGINFO) != 0 && a.sa_sigaction == &OnFatalSignal;
}

bool IsDefault(const struct sigaction& a) { return (a.sa_flags & SA_SIGINFO) == 0 && a.sa_handler == SIG_DFL; }

}  // namespace

std::string CrashReportFolder(const std::string& programFolder) { return programFolder + "/CRASH"; }

unsigned CrashReportInstall(const std::string& programFolder) {
  Prepared& p = g_prepared;
  p.started = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&p.started, &local);
  char stamp[32];
  char shown[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &local);
  const std::string pid = std::to_string(::getpid());
  const std::string folder = CrashReportFolder(programFolder);
  std::error_code ec;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  p.files = Copy(p.folder, sizeof p.folder, folder) &&
            Copy(p.report, sizeof p.report, folder + "/" + stamp + "-" + pid + ".txt") &&
            Copy(p.note, sizeof p.note, folder + kNoteName);
  Copy(p.head, sizeof p.head,
       "プログラム: " + (ec ? std::string("?") : program) + "\nプロセス: " + pid + "  開始: " + shown +
           "\n（フレームの +0x… は addr2line -f -C -e プログラム 0x… で関数と行になります）\n");

  // The unwinder is loaded at the first backtrace: now, not in the handler.
  void* warm[2];
  ::backtrace(warm, 2);

  // An alternate stack, unless the thread has one (a sanitizer's).
  stack_t current {};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own {};
    own.ss_sp = g_altStack;
    own.ss_size = sizeof g_altStack;
    ::sigaltstack(&own, nullptr);
  }

  unsigned taken = 0;
  for (const int sig : kFatalSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (!IsDefault(old) && !IsOurs(old)) continue;  // a sanitizer's or a debugger's stays
    struct sigaction handler {};
    handler.sa_sigaction = &OnFatalSignal;
    handler.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&handler.sa_mask);
    if (::sigaction(sig, &handler, nullptr) == 0) taken |= 1u << sig;
  }
  return taken;
}

std::optional<std::string> UntoldCrashReportTake(const std::string& programFolder) {
  const std::filesystem::path note = CrashReportFolder(programFolder) + kNoteName;
  std::error_code ec;
  if (!std::filesystem::exists(note, ec)) return std::nullopt;
  std::string report;
  {
    std::ifstream in(note, std::ios::binary);
    report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Told once: a note that cannot be removed is not told again and again.
  std::filesystem::remove(note, ec);
  if (ec || report.empty()) return std::nullopt;
  return report;
}

}  // namespace kv
