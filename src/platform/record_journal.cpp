#include "platform/record_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>

#include "platform/durable_write.h"
#include "platform/fs.h"
#include "platform/kept_journal.h"

namespace kv::fs {

namespace {

constexpr std::string_view kMagic = "KORVANE-JOURNAL 1\n";
// The seal: "end " + eight hexadecimal digits + "\n".
constexpr size_t kSealSize = 13;

std::string JournalText(const std::vector<FilePatch>& files) {
  std::string body(kMagic);
  for (const FilePatch& f : files) {
    body += "file " + std::to_string(f.size) + " " + std::to_string(f.writes.size()) + " " + f.name + "\n";
    for (const auto& [at, bytes] : f.writes) {
      body += "at " + std::to_string(at) + " " + std::to_string(bytes.size()) + "\n";
      body += bytes;
    }
  }
  return body + "end " + Hex32(Crc(body)) + "\n";
}

// Reads the journal back; nullopt when it is torn or altered.
class JournalReader {
 public:
  explicit JournalReader(std::string_view text) : text_(text) {}

  std::optional<std::vector<FilePatch>> Files() {
    if (text_.size() < kMagic.size() + kSealSize) return std::nullopt;
    const std::string_view body = text_.substr(0, text_.size() - kSealSize);
    if (text_.substr(body.size()) != "end " + Hex32(Crc(body)) + "\n") return std::nullopt;
    if (body.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    text_ = body.substr(kMagic.size());
    std::vector<FilePatch> files;
    while (!text_.empty()) {
      FilePatch f;
      std::uint64_t count = 0;
      if (!Word("file ") || !Number(f.size, ' ') || !Number(count, ' ')) return std::nullopt;
      const size_t end = text_.find('\n');
      if (end == std::string_view::npos) return std::nullopt;
      f.name = std::string(text_.substr(0, end));
      text_.remove_prefix(end + 1);
      if (!RecordableName(f.name)) return std::nullopt;
      for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t at = 0, size = 0;
        if (!Word("at ") || !Number(at, ' ') || !Number(size, '\n') || size > text_.size()) return std::nullopt;
        f.writes.emplace_back(at, std::string(text_.substr(0, size)));
        text_.remove_prefix(size);
      }
      files.push_back(std::move(f));
    }
    return files;
  }

 private:
  bool Word(std::string_view w) {
    if (text_.substr(0, w.size()) != w) return false;
    text_.remove_prefix(w.size());
    return true;
  }
  bool Number(std::uint64_t& v, char after) {
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    if (error != std::errc() || end == text_.data() || end == text_.data() + text_.size() || *end != after)
      return false;
    text_.remove_prefix(static_cast<size_t>(end - text_.data()) + 1);
    return true;
  }
  std::string_view text_;
};

// The writes of `f` into the open file and its size set, not yet flushed.
bool Write(int fd, const FilePatch& f, std::error_code& ec) {
  for (const auto& [at, bytes] : f.writes)
    if (!WriteAt(fd, bytes, at)) {
      ec = Errno(errno);
      return false;
    }
  if (::ftruncate(fd, static_cast<off_t>(f.size)) != 0) {
    ec = Errno(errno);
    return false;
  }
  return true;
}

// The same, flushed.
bool Apply(int fd, const FilePatch& f, std::error_code& ec) {
  if (!Write(fd, f, ec)) return false;
  if (::fdatasync(fd) != 0) {
    ec = Errno(errno);
    return false;
  }
  return true;
}

// One file opened for the patch, with what its writes cover as it was.
struct Opened {
  int fd = -1;
  FilePatch before;
};

bool ReadAt(int fd, std::string& bytes, std::uint64_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Opens the file of `f` and keeps the bytes its writes will cover (as far as
// the file reaches) and its size, to take the writes back.
bool Open(const stdfs::path& path, const FilePatch& f, Opened& out, std::error_code& ec) {
  out.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct stat s {};
  if (out.fd < 0 || ::fstat(out.fd, &s) != 0) {
    ec = Errno(errno);
    return false;
  }
  out.before.size = static_cast<std::uint64_t>(s.st_size);
  for (const auto& [at, bytes] : f.writes) {
    if (at >= out.before.size) continue;
    std::string old(static_cast<size_t>(std::min<std::uint64_t>(bytes.size(), out.before.size - at)), '\0');
    if (!ReadAt(out.fd, old, at)) {
      ec = Errno(errno);
      return false;
    }
    out.before.writes.emplace_back(at, std::move(old));
  }
  return true;
}

void CloseAll(std::vector<Opened>& opened) {
  for (Opened& o : opened)
    if (o.fd >= 0) ::close(o.fd);
}

}  // namespace

PatchOutcome PatchThroughJournal(const stdfs::path& folder, const std::string& label,
                                 const std::vector<FilePatch>& files, std::string& failed, std::error_code& ec,
                                 const RenameObserver& observer) {
  ec.clear();
  std::vector<Opened> opened(files.size());
  struct Closer {
    std::vector<Opened>& o;
    ~Closer() { CloseAll(o); }
  } closer{opened};
  for (size_t i = 0; i < files.size(); ++i) {
    failed = files[i].name;
    if (!RecordableName(files[i].name)) {
      ec = Errno(EINVAL);
      return PatchOutcome::Untouched;
    }
    if (!Open(folder / files[i].name, files[i], opened[i], ec)) return PatchOutcome::Untouched;
  }

  std::string journalName;
  if (!WriteKeptJournal(folder, label, JournalText(files), journalName, ec)) {
    failed = journalName;
    return PatchOutcome::Untouched;
  }
  if (observer) observer(0);

  // Every file written first, then all flushed together: the disk takes the
  // flushes at once instead of one after another.
  size_t reached = 0;  // the files written, whole or in part
  bool ok = true;
  while (ok && reached < files.size()) {
    ok = Write(opened[reached].fd, files[reached], ec);
    if (!ok) failed = files[reached].name;
    ++reached;
    if (ok && observer) observer(static_cast<int>(reached));
  }
  if (ok) {
    std::vector<int> fds;
    for (const Opened& o : opened) fds.push_back(o.fd);
    int error = 0;
    const int notFlushed = FlushTogether(fds, true, error);
    if (notFlushed >= 0) {
      ok = false;
      failed = files[static_cast<size_t>(notFlushed)].name;
      ec = Errno(error);
    }
  }
  if (!ok) {
    // Taken back, the file that failed too; the journal is spent only when
    // every file is as it was again.
    std::error_code undo;
    bool back = true;
    for (size_t j = 0; j < reached; ++j) back = Apply(opened[j].fd, opened[j].before, undo) && back;
    if (!back) {
      LeaveKeptJournal(folder);
      return PatchOutcome::Pending;
    }
    SpendKeptJournal(folder);
    return PatchOutcome::Untouched;
  }
  // Spent for good before any later change of these files: a journal that
  // came back would write its bytes over them.
  SpendKeptJournal(folder);
  return PatchOutcome::Done;
}

UndoRecord::UndoRecord(stdfs::path folder, const std::string& label)
    : folder_(std::move(folder)), path_(folder_ / MakeOwnedName(label, ThisProcess(), "undo")) {}

UndoRecord::~UndoRecord() {
  std::error_code ec;
  if (stdfs::remove(path_, ec)) SyncFolder(folder_);
}

bool UndoRecord::Keep(const std::vector<FilePatch>& files, std::error_code& ec) {
  for (const FilePatch& f : files) {
    if (!RecordableName(f.name)) {
      ec = Errno(EINVAL);
      return false;
    }
    Opened o;
    const bool opened = Open(folder_ / f.name, f, o, ec);
    if (o.fd >= 0) ::close(o.fd);
    if (!opened) return false;
    o.before.name = f.name;
    before_.push_back(std::move(o.before));
  }
  return Store(ec);
}

bool UndoRecord::KeepWhole(const std::string& name, std::error_code& ec) {
  if (!RecordableName(name)) {
    ec = Errno(EINVAL);
    return false;
  }
  std::optional<std::string> bytes = ReadFileBytes(folder_ / name, ec);
  if (!bytes) return false;
  FilePatch whole;
  whole.name = name;
  whole.size = bytes->size();
  whole.writes.emplace_back(0, std::move(*bytes));
  before_.push_back(std::move(whole));
  return Store(ec);
}

bool UndoRecord::Store(std::error_code& ec) { return WriteFileAtomic(path_, JournalText(before_), ec, Flush::Flushed); }

int SettleJournals(const stdfs::path& folder) {
  std::vector<std::pair<std::string, OwnedName>> journals;
  std::vector<std::pair<std::string, OwnedName>> undos;
  std::error_code ec;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::optional<OwnedName> o = ParseOwnedName(name);
    if (o && o->kind == "journal") journals.emplace_back(name, std::move(*o));
    if (o && o->kind == "undo") undos.emplace_back(name, std::move(*o));
  }
  int written = 0;
  for (const auto& [name, owner] : journals) {
    const stdfs::path journal = folder / name;
    if (!OwnerGone(owner.owner, journal)) continue;
    std::optional<std::string> text = ReadFileBytes(journal, ec);
    if (!text) continue;  // unreadable: left for a later start
    if (std::optional<std::vector<FilePatch>> files = JournalReader(WithoutPadding(*text)).Files()) {
      bool all = true;
      for (const FilePatch& f : *files) {
        const int fd = ::open((folder / f.name).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
          all = all && errno == ENOENT;  // a file removed since has nothing to finish
          continue;
        }
        all = Apply(fd, f, ec) && all;
        ::close(fd);
      }
      if (!all) continue;  // tried again at the next start
      ++written;
    }
    ::unlink(journal.c_str());
    SyncFolder(folder);
  }
  // A series stopped half way: its files as they were before it, the parts
  // kept last put back first (a range kept twice ends with its oldest bytes).
  for (const auto& [name, owner] : undos) {
    const stdfs::path record = folder / name;
    if (!OwnerGone(owner.owner, record)) continue;
    std::optional<std::string> text = ReadFileBytes(record, ec);
    if (!text) continue;  // unreadable: left for a later start
    if (std::optional<std::vector<FilePatch>> files = JournalReader(*text).Files()) {
      bool all = true;
      for (auto f = files->rbegin(); f != files->rend(); ++f) {
        const int fd = ::open((folder / f->name).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
          all = all && errno == ENOENT;
          continue;
        }
        all = Apply(fd, *f, ec) && all;
        ::close(fd);
      }
      if (!all) continue;  // tried again at the next start
    }
    ::unlink(record.c_str());
    SyncFolder(folder);
  }
  return written;
}

}  // namespace kv::fs
