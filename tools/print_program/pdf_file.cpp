/*
 * Writes a PDF so that the target's name shows either the whole new file or what was there before.
 * Open makes an unnamed O_TMPFILE in the target's folder or, failing that, a hidden randomly named
 * file, and locks it. Write collects bytes in memory, and Flush puts them on disk at the offset
 * reached so far. Commit syncs, checks the size, gives an unnamed file a hidden name and renames
 * it over the target. The hidden name is shared with a signal handler through g_hiddenName, and
 * each change to it here happens with the stop signals blocked.
 */
#include "pdf_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/durable_write.h"

namespace kv::print_program {

namespace {

namespace stdfs = std::filesystem;

// Six characters from 62 give 62^6 possible names per target.
constexpr size_t kSuffixChars = 6;
constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameTries = 100;

// --- The stop signals ---------------------------------------------------------
// A print stopped by a signal it can catch (closed, interrupted, terminated)
// removes the hidden name its file has at that moment and ends with status
// 128 + the signal.

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};
// A plain array because the signal handler cannot use a std::string; a leading NUL means there is
// no hidden file to remove.
char g_hiddenName[4096] = {};

// Calls only unlink and _exit, which may be used inside a signal handler; SIGTERM (15) ends with
// status 143.
void RemoveHiddenAndExit(int sig) {
  if (g_hiddenName[0] != '\0') ::unlink(g_hiddenName);
  ::_exit(128 + sig);
}

// Holds the stop signals back for its lifetime, so that the hidden name and
// what is on the disk change together.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    for (const int sig : kStopSignals) sigaddset(&stop, sig);
    ::pthread_sigmask(SIG_BLOCK, &stop, &old_);
  }
  ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// With the stop signals held.
void SetHiddenName(const stdfs::path& p) {
  const std::string& s = p.native();
  // A path too long for the array is not recorded, so a signal leaves that file for a later
  // print's RemoveLeftoverTemps.
  if (s.size() >= sizeof g_hiddenName) return;
  std::memcpy(g_hiddenName, s.c_str(), s.size() + 1);
}

std::array<struct sigaction, kStopSignals.size()> g_oldActions{};
// Count of open PdfFiles: only the first installs the handler, and only the last restores the
// saved actions.
int g_guards = 0;

void GuardStopSignals() {
  if (g_guards++ > 0) return;
  struct sigaction sa {};
  sa.sa_handler = RemoveHiddenAndExit;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &sa, &g_oldActions[i]);
}

void UnguardStopSignals() {
  if (--g_guards > 0) return;
  for (size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &g_oldActions[i], nullptr);
}

// --- Hidden names -------------------------------------------------------------

stdfs::path FolderOf(const stdfs::path& target) {
  // A bare file name like "out.pdf" has no parent, so "." keeps the folder usable for open and
  // directory_iterator.
  return target.has_parent_path() ? target.parent_path() : stdfs::path(".");
}

// For "out.pdf" this gives ".out.pdf.", and hidden names look like ".out.pdf.Ab3xY9".
std::string HiddenPrefix(const stdfs::path& target) { return "." + target.filename().string() + "."; }

bool IsHiddenName(std::string_view name, std::string_view prefix) {
  // Exact length and alphabet are required, so for ".out.pdf." only 15-character names match, and
  // a user's ".out.pdf.bak" does not.
  if (name.size() != prefix.size() + kSuffixChars || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size()))
    if (kNameChars.find(c) == std::string_view::npos) return false;
  return true;
}

stdfs::path RandomHiddenName(const stdfs::path& target) {
  std::array<unsigned char, kSuffixChars> bytes{};
  ssize_t got;
  // Retries when interrupted; a short read counts as having no random bytes.
  do got = ::getrandom(bytes.data(), bytes.size(), 0);
  while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(bytes.size())) {
    // No random bytes: the process id and the time tell the names apart.
    unsigned long v = static_cast<unsigned long>(::getpid()) * 2654435761UL ^ static_cast<unsigned long>(::time(nullptr));
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(v >>= 5);
  }
  std::string name = HiddenPrefix(target);
  // Each byte picks a character by b % 62: byte 200 gives 200 % 62 = 14, the letter O.
  for (const unsigned char b : bytes) name += kNameChars[b % kNameChars.size()];
  return FolderOf(target) / name;
}

}  // namespace

std::string WriteFailureText(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "ディスクの空き容量が足りません。";
    case EROFS: return "書き込みのできないディスクです。";
    case EACCES:
    case EPERM: return "書き込む権限がありません。";
    case ENOENT:
    case ENOTDIR: return "保存先のフォルダがありません。";
    case EFBIG: return "ファイルが大きすぎます。";
    case EIO: return "ディスクの読み書きに失敗しました。";
    default: return "書き込みに失敗しました。(" + std::string(std::strerror(err)) + ")";
  }
}

int RemoveLeftoverTemps(const stdfs::path& target) {
  const std::string prefix = HiddenPrefix(target);
  std::vector<stdfs::path> names;
  std::error_code ec;
  // If the folder cannot be opened, ec is set and no names are found.
  for (const auto& entry : stdfs::directory_iterator(FolderOf(target), ec))
    if (IsHiddenName(entry.path().filename().native(), prefix)) names.push_back(entry.path());
  int removed = 0;
  for (const stdfs::path& p : names) {
    // O_NOFOLLOW skips symbolic links with the pattern, and O_NONBLOCK keeps a FIFO from blocking
    // the open.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    // A print that runs holds its file locked; the lock of a killed one went
    // with it. The name must still be that file when it is removed.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(p.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
        ::unlink(p.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

PdfFile::PdfFile(stdfs::path target) : target_(std::move(target)) {}

PdfFile::~PdfFile() {
  if (fd_ < 0) return;
  {
    const StopSignalsHeld held;
    // Only a hidden name needs removing; an unnamed file goes with its descriptor, and after
    // Commit temp_ is empty.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    g_hiddenName[0] = '\0';
  }
  ::close(fd_);
  UnguardStopSignals();
}

std::string PdfFile::Failure(int err) const {
  return "PDF ファイル [ " + target_.string() + " ] を書き込めません。" + WriteFailureText(err);
}

bool PdfFile::Open(std::string& error) {
  // Runs before this print's own file exists, so it cannot remove it.
  RemoveLeftoverTemps(target_);
  const stdfs::path folder = FolderOf(target_);
  // Held from creating the hidden file until SetHiddenName records it, so a signal cannot leave an
  // unrecorded file behind.
  const StopSignalsHeld held;
  // With O_TMPFILE the path is the folder, and the file gets no name.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  unnamed_ = fd >= 0;
  // A file system without unnamed files (or a kernel without them, which
  // takes the flag for a folder) gets a hidden name instead.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int i = 0; i < kNameTries; ++i) {
      const stdfs::path name = RandomHiddenName(target_);
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        temp_ = name;
        SetHiddenName(temp_);
        break;
      }
      // Only a name collision is retried; any other error is reported below with its errno.
      if (errno != EEXIST) break;
    }
  }
  if (fd < 0) {
    error = Failure(errno);
    return false;
  }
  fd_ = fd;
  ::flock(fd_, LOCK_EX | LOCK_NB);
  // Runs only after success, so the destructor's UnguardStopSignals is always paired with it.
  GuardStopSignals();
  return true;
}

bool PdfFile::Flush() {
  // Writes the buffer at offset written_; on failure the first errno is kept and the buffer
  // dropped, so each later Write returns false.
  if (fs::WriteAt(fd_, buffer_, written_)) {
    written_ += buffer_.size();
    buffer_.clear();
    return true;
  }
  error_ = errno;
  buffer_.clear();
  return false;
}

bool PdfFile::Write(const char* data, size_t n) {
  if (fd_ < 0 || error_ != 0) return false;
  buffer_.append(data, n);
  // Bytes stay in memory until the buffer reaches fs::kWritePieceBytes; only then does a write
  // reach the disk.
  return buffer_.size() < fs::kWritePieceBytes || Flush();
}

bool PdfFile::LinkUnnamed(std::string& error) {
  // Linking this /proc path with AT_SYMLINK_FOLLOW gives the open unnamed file a name in its
  // folder.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int i = 0; i < kNameTries; ++i) {
    const stdfs::path name = RandomHiddenName(target_);
    // linkat will not replace an existing file, which is why a hidden name comes first and rename
    // then replaces the target.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = name;
      SetHiddenName(temp_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = Failure(errno);
  return false;
}

bool PdfFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = Failure(EBADF);
    return false;
  }
  if (error_ == 0 && !buffer_.empty()) Flush();
  if (error_ != 0) {
    error = Failure(error_);
    return false;
  }
  // The bytes on the disk, and as many as were written.
  if (::fsync(fd_) != 0) {
    error = Failure(errno);
    return false;
  }
  struct stat s {};
  if (::fstat(fd_, &s) != 0) {
    error = Failure(errno);
    return false;
  }
  // A file of the wrong size is refused, for example 4096 bytes on disk after 8192 were written.
  if (static_cast<std::uint64_t>(s.st_size) != written_) {
    error = "PDF ファイル [ " + target_.string() + " ] を書き込めません。ディスク上の大きさ (" +
            std::to_string(s.st_size) + " バイト) が書き込んだ大きさ (" + std::to_string(written_) + " バイト) と違います。";
    return false;
  }
  // Held until the hidden name is cleared, so the handler never removes a name that was just
  // renamed to the target.
  const StopSignalsHeld held;
  if (unnamed_ && !LinkUnnamed(error)) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error = Failure(errno);
    return false;
  }
  committed_ = true;
  temp_.clear();
  // The file now has the target's name, so a signal must no longer remove anything.
  g_hiddenName[0] = '\0';
  // Makes the rename itself durable; its result does not change the outcome.
  fs::SyncFolder(FolderOf(target_));
  return true;
}

}  // namespace kv::print_program
