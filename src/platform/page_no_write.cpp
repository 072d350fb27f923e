#include "platform/page_no_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "core/mapped_file.h"
#include "core/record_file.h"
#include "core/stored_number.h"
#include "platform/fs.h"

namespace kv {

namespace {

// The four bytes of a page field (PageFieldText) into `out`.
void PageFieldChars(int page, bool hex, char (&out)[kPageFieldWidth]) {
  if (page < 1 || page > 0xFFF) {
    std::memset(out, ' ', kPageFieldWidth);
    return;
  }
  char text[8];
  if (!hex && page <= 999)
    std::snprintf(text, sizeof text, "%3dP", page);
  else
    std::snprintf(text, sizeof text, "%3Xh", static_cast<unsigned>(page));
  std::memcpy(out, text, kPageFieldWidth);
}

// The records of a level file taken into the plan, in file order. Records
// ahead are fetched early: one cache line a record, which the processor does
// not foresee across pages.
struct PlanRecords {
  PagePlanBuilder& plan;
  size_t level;
  const char* bytes;
  size_t count, len;
  void operator()() {
    const char* rec = bytes;
    constexpr size_t kAhead = 16;
    for (size_t n = 1; n <= count; ++n, rec += len) {
      if (n + kAhead <= count) __builtin_prefetch(rec + kAhead * len);
      plan.Record(level, static_cast<int>(n), rec);
    }
  }
};

// A page field to be written: where, what, and how it went.
struct FieldPut {
  size_t file = 0;
  int record = 0;  // 0: no such record, nothing written
  char field[kPageFieldWidth] = {};
  bool holds = false;   // the field holds the text afterwards
  bool stored = false;  // written by this run
};

// A level file as the stores into mappings see it.
struct MappedTarget {
  char* base = nullptr;  // its mapping, or null when not mapped
  bool writable = false;
};

// Page fields stored in their files' mappings, from `next` on, each unless
// it holds the text already. `next` moves past each field done, so after a
// bus error it names the field whose page failed.
struct MappedStores {
  FieldPut* puts;
  size_t count;
  const MappedTarget* files;
  size_t len;
  volatile size_t next;
  void operator()() {
    for (size_t i = next; i < count; ++i) {
      next = i;
      FieldPut& p = puts[i];
      if (p.record < 1) continue;  // no such record (or file)
      const MappedTarget& f = files[p.file];
      if (!f.base) continue;
      char* const at = f.base + static_cast<size_t>(p.record - 1) * len + kPageFieldPos - 1;
      if (std::memcmp(at, p.field, kPageFieldWidth) == 0) {
        p.holds = true;
        continue;
      }
      if (!f.writable) continue;
      p.stored = true;
      std::memcpy(at, p.field, kPageFieldWidth);
      p.holds = true;
    }
    next = count;
  }
};

// The level files of a work set, each mapped (shared, open for writing too
// where the file system allows it) and its records taken into the page
// plan. A field is stored in the mapping where it lies, so only the pages
// of changed fields are written; a stop at any point leaves every record
// whole. A bus error on a mapping (the file cut by another program, no room
// for a page written) counts as a failed read or write. A file that cannot
// be mapped is read whole and written with positioned writes.
class LevelFileSet {
 public:
  LevelFileSet(const std::filesystem::path& workBase, const std::vector<std::string>& levelExts, int recordLength,
               PagePlanBuilder& plan)
      : len_(static_cast<size_t>(recordLength)) {
    files_.resize(levelExts.size());
    for (size_t i = 0; i < levelExts.size(); ++i) Open(i, workBase.string() + levelExts[i], plan);
  }
  ~LevelFileSet() {
    for (File& f : files_) {
      f.map = MappedFile();
      if (f.changed) RecordFileChanged(f.path);
      if (f.fd >= 0) ::close(f.fd);
    }
  }
  LevelFileSet(const LevelFileSet&) = delete;
  LevelFileSet& operator=(const LevelFileSet&) = delete;

  // Puts each field into its record's page field where it differs from what
  // the field holds, and tells in `holds` whether the field holds its text
  // afterwards. The fields of mapped files are stored in one guarded run,
  // resumed after a field whose page failed: a guarded run costs more than
  // a field.
  void Put(std::vector<FieldPut>& puts) {
    std::vector<MappedTarget> targets(files_.size());
    for (size_t i = 0; i < files_.size(); ++i) targets[i] = {files_[i].map.data(), files_[i].writable};
    for (FieldPut& p : puts) {
      p.holds = p.stored = false;
      if (p.file >= files_.size() || p.record < 1 || static_cast<size_t>(p.record) > files_[p.file].records)
        p.record = 0;
      else if (!files_[p.file].map)
        PutByWrite(files_[p.file], p);
    }
    MappedStores stores{puts.data(), puts.size(), targets.data(), len_, 0};
    while (stores.next < puts.size() && !MappedAccess(stores)) stores.next = stores.next + 1;
    for (const FieldPut& p : puts)
      if (p.stored) files_[p.file].changed = true;
  }

 private:
  struct File {
    std::filesystem::path path;
    int fd = -1;
    MappedFile map;    // the whole file
    std::string copy;  // the whole file as read, where it cannot be mapped
    size_t records = 0;
    bool writable = false;
    bool changed = false;
  };

  // A field of a file that could not be mapped: compared with the copy read
  // and written with a positioned write.
  void PutByWrite(File& f, FieldPut& p) {
    const size_t offset = static_cast<size_t>(p.record - 1) * len_ + kPageFieldPos - 1;
    char* const at = f.copy.data() + offset;
    if (std::memcmp(at, p.field, kPageFieldWidth) == 0) {
      p.holds = true;
      return;
    }
    if (!f.writable) return;
    size_t done = 0;
    while (done < kPageFieldWidth) {
      const ssize_t w = ::pwrite(f.fd, p.field + done, kPageFieldWidth - done, static_cast<off_t>(offset + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
      p.stored = true;
    }
    if (done < kPageFieldWidth) return;
    std::memcpy(at, p.field, kPageFieldWidth);
    p.holds = true;
  }

  void Open(size_t i, const std::string& name, PagePlanBuilder& plan) {
    File& f = files_[i];
    f.path = fs::ResolveNoCase(std::filesystem::path(name));
    f.fd = ::open(f.path.c_str(), O_RDWR | O_CLOEXEC);
    f.writable = f.fd >= 0;
    if (f.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
      f.fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) return;
    struct stat info {};
    if (::fstat(f.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return;
    plan.Level(i, static_cast<std::int64_t>(info.st_size));
    const size_t size = static_cast<size_t>(info.st_size);
    if (len_ == 0 || size % len_ != 0) return;  // refused by the plan as a whole
    int mapError = 0;
    f.map = MappedFile(f.fd, size, f.writable, true, mapError);
    const char* bytes = f.map.data();
    if (!f.map) {
      std::error_code ec;
      std::optional<std::string> read = fs::ReadFileBytes(f.path, ec);
      if (!read || read->size() != size) {  // an unreadable file holds no sheet, as an empty one
        plan.Level(i, 0);
        return;
      }
      f.copy = std::move(*read);
      bytes = f.copy.data();
    }
    PlanRecords records{plan, i, bytes, size / len_, len_};
    if (!MappedAccess(records)) {  // cut meanwhile: unreadable
      plan.Level(i, 0);
      f.map = MappedFile();
      return;
    }
    f.records = size / len_;
  }

  size_t len_;
  std::vector<File> files_;
};

int PageNoWrite(const std::filesystem::path& workBase, int recordLength, std::string_view numberBase,
                int rowsPerPage, const std::vector<std::string>& levelExts, bool leaveOutX,
                std::vector<PagePlanDamage>* damaged) {
  PagePlanRule rule{recordLength, IsHexBase(numberBase), rowsPerPage, leaveOutX};
  rule.firstRowOnly = true;  // only each sheet's first row is numbered
  if (damaged) damaged->clear();
  if (rowsPerPage < 1 || recordLength < kPageFieldPos + kPageFieldWidth - 1) return 0;
  PagePlanBuilder builder(levelExts.size(), rule);
  LevelFileSet levels(workBase, levelExts, recordLength, builder);
  const PagePlan plan = builder.Make();
  if (damaged) *damaged = plan.damaged;
  std::vector<FieldPut> puts;
  puts.reserve(plan.sheets.size());
  for (const PagePlanSheet& sheet : plan.sheets) {
    if (sheet.rows.empty()) continue;
    FieldPut& p = puts.emplace_back();
    p.file = static_cast<size_t>(sheet.level - 1);
    p.record = sheet.rows.front().record;
    PageFieldChars(sheet.firstPage, rule.hex, p.field);
  }
  levels.Put(puts);
  int numbered = 0;
  for (const FieldPut& p : puts) numbered += p.holds ? 1 : 0;
  return numbered;
}

}  // namespace

std::string PageFieldText(int page, bool hex) {
  char field[kPageFieldWidth];
  PageFieldChars(page, hex, field);
  return std::string(field, kPageFieldWidth);
}

PagePlan PagePlanOfFiles(const std::filesystem::path& workBase, const std::vector<std::string>& levelExts,
                         const PagePlanRule& rule) {
  PagePlanBuilder builder(levelExts.size(), rule);
  LevelFileSet levels(workBase, levelExts, rule.recordLength, builder);
  return builder.Make();
}

int PageNoWrite2(const std::filesystem::path& workBase, const std::filesystem::path& /*programFolder*/,
                 int recordLength, std::string_view numberBase, int rowsPerPage,
                 const std::vector<std::string>& levelExts, std::vector<PagePlanDamage>* damaged) {
  return PageNoWrite(workBase, recordLength, numberBase, rowsPerPage, levelExts, false, damaged);
}

int PageNoWriteOrvi(const std::filesystem::path& workBase, const std::filesystem::path& /*programFolder*/,
                    int recordLength, std::string_view numberBase, int rowsPerPage,
                    const std::vector<std::string>& levelExts, std::vector<PagePlanDamage>* damaged) {
  return PageNoWrite(workBase, recordLength, numberBase, rowsPerPage, levelExts, true, damaged);
}

}  // namespace kv
