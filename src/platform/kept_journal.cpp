#include "platform/kept_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/durable_write.h"
#include "platform/file_set_replace.h"

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

// The file grows in whole blocks, each written (zeros at first) before it
// is used, so that a journal written over it later allocates nothing.
constexpr std::uint64_t kBlock = 4096;

// The byte a spent journal begins with: journals begin with "K".
constexpr char kSpent = '-';

struct Kept {
  stdfs::path path;
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  pid_t pid = 0;           // the process that made it
  std::uint64_t size = 0;  // the file's size
  std::uint64_t used = 0;  // how far the last journal written reaches
};

class KeptJournals {
 public:
  ~KeptJournals() {
    // Spent journals go with the process; a forked child leaves its
    // parent's alone.
    for (auto& [folder, k] : kept_)
      if (k.pid == ::getpid()) {
        ::close(k.fd);
        ::unlink(k.path.c_str());
      }
  }

  std::mutex mutex;

  // This process's journal of `folder` when it is still the file of its name.
  Kept* Find(const stdfs::path& folder) {
    auto it = kept_.find(folder.string());
    if (it == kept_.end()) return nullptr;
    struct stat s {};
    const Kept& k = it->second;
    if (k.pid == ::getpid() && ::stat(k.path.c_str(), &s) == 0 && s.st_dev == k.dev && s.st_ino == k.ino)
      return &it->second;
    Forget(folder);
    return nullptr;
  }

  Kept& Add(const stdfs::path& folder, Kept k) { return kept_[folder.string()] = std::move(k); }

  void Forget(const stdfs::path& folder) {
    auto it = kept_.find(folder.string());
    if (it == kept_.end()) return;
    ::close(it->second.fd);
    kept_.erase(it);
  }

 private:
  std::map<std::string, Kept> kept_;
};

KeptJournals& Journals() {
  static KeptJournals journals;
  return journals;
}

// Drops the journal of `folder` for good: closed, removed, the folder flushed.
void Discard(KeptJournals& journals, const stdfs::path& folder, const Kept& k) {
  const stdfs::path path = k.path;
  journals.Forget(folder);
  ::unlink(path.c_str());
  SyncFolder(folder);
}

}  // namespace

bool WriteKeptJournal(const stdfs::path& folder, const std::string& label, std::string_view journal,
                      std::string& name, std::error_code& ec) {
  KeptJournals& journals = Journals();
  std::lock_guard lock(journals.mutex);
  Kept* k = journals.Find(folder);
  const bool made = k == nullptr;
  if (made) {
    Kept fresh;
    fresh.path = folder / MakeOwnedName(label, ThisProcess(), "journal");
    fresh.fd = ::open(fresh.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    struct stat s {};
    if (fresh.fd < 0 || ::fstat(fresh.fd, &s) != 0) {
      ec = Errno(errno);
      name = fresh.path.filename().string();
      if (fresh.fd >= 0) {
        ::close(fresh.fd);
        ::unlink(fresh.path.c_str());
      }
      return false;
    }
    fresh.dev = s.st_dev;
    fresh.ino = s.st_ino;
    fresh.pid = ::getpid();
    k = &journals.Add(folder, std::move(fresh));
  }
  name = k->path.filename().string();

  // The journal, then zeros over what the last one wrote beyond it and, when
  // the file must grow, up to its new end.
  const bool grows = journal.size() > k->size;
  const std::uint64_t size = grows ? (journal.size() + kBlock - 1) / kBlock * kBlock : k->size;
  const std::uint64_t end = std::max<std::uint64_t>(k->used, grows ? size : journal.size());
  std::string bytes(journal);
  bytes.resize(static_cast<size_t>(end), '\0');
  bool ok = WriteAt(k->fd, bytes, 0);
  // A new file is flushed with its folder's entry, a grown one whole, and
  // one written over by its bytes only.
  if (ok) ok = made ? FlushWithFolder(k->fd, folder) : (grows ? ::fsync(k->fd) : ::fdatasync(k->fd)) == 0;
  if (!ok) {
    ec = Errno(errno);
    Discard(journals, folder, *k);
    return false;
  }
  k->size = size;
  k->used = journal.size();
  return true;
}

void SpendKeptJournal(const stdfs::path& folder) {
  KeptJournals& journals = Journals();
  std::lock_guard lock(journals.mutex);
  Kept* k = journals.Find(folder);
  if (k == nullptr) return;
  if (!WriteAt(k->fd, std::string_view(&kSpent, 1), 0) || ::fdatasync(k->fd) != 0) Discard(journals, folder, *k);
}

void LeaveKeptJournal(const stdfs::path& folder) {
  KeptJournals& journals = Journals();
  std::lock_guard lock(journals.mutex);
  journals.Forget(folder);
}

void DropKeptJournal(const stdfs::path& folder) {
  KeptJournals& journals = Journals();
  std::lock_guard lock(journals.mutex);
  if (Kept* k = journals.Find(folder)) Discard(journals, folder, *k);
}

std::string_view WithoutPadding(std::string_view text) {
  const size_t end = text.find_last_not_of('\0');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace kv::fs
