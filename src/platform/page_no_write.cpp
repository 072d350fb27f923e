#include "platform/page_no_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/record_file.h"
#include "core/record_pieces.h"
#include "core/spread_work.h"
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

// A page field to be written: where, what, and how it went.
struct FieldPut {
  size_t file = 0;
  int record = 0;  // 0: no such record, nothing written
  char field[kPageFieldWidth] = {};
  bool holds = false;   // the field holds the text afterwards
  bool stored = false;  // written by this run
};

// The level files of a work set, each taken once into the page plan (read a
// piece at a time into the reader's kept buffer), keeping only each record's
// page field; a changed field is then written where it lies with one
// positioned write, so only the pages of changed fields are written and a
// stop at any point leaves every record whole. A file that cannot be read
// whole holds no sheet, as a missing one.
//
// The files are read a range of records at a time and written a file at a
// time, several at once (spread_work.h): the copy out of the system's cache
// and each positioned write are the processor's work, each range's share of
// the plan is its own, and a file's writes wait for each other anyway. The
// plan walks each level's chains on the thread that read the level's last
// range, while the others read on.
class LevelFileSet {
 public:
  LevelFileSet(const std::filesystem::path& workBase, const std::vector<std::string>& levelExts, int recordLength,
               PagePlanBuilder& plan)
      : len_(static_cast<size_t>(recordLength)) {
    files_.resize(levelExts.size());
    std::vector<size_t> wholes(files_.size(), 0);
    for (size_t i = 0; i < files_.size(); ++i) wholes[i] = Open(i, workBase.string() + levelExts[i], plan);
    // File after file, so that the plan walks each level's chains as soon
    // as the level is read, while the levels below it are still being read.
    const std::vector<RecordRange> ranges = RecordRanges(wholes, len_, RangeOrder::FileAfterFile);
    std::vector<std::atomic<bool>> failed(files_.size());
    std::vector<std::atomic<size_t>> left(files_.size());  // each file's ranges not read yet
    for (const RecordRange& r : ranges) left[r.file].fetch_add(1, std::memory_order_relaxed);
    for (size_t i = 0; i < files_.size(); ++i)
      if (left[i].load(std::memory_order_relaxed) == 0) plan.LevelIn(i);  // nothing to read
    auto read = [&](size_t k) {
      const RecordRange& r = ranges[k];
      File& f = files_[r.file];
      auto take = [&](const char* bytes, size_t first, size_t n) {
        plan.Records(r.file, static_cast<int>(first) + 1, bytes, n, &f.fields[first * kPageFieldWidth]);
        return 0;
      };
      if (const RecordPiecesRead got = ReadRecordPieces(f.fd, r.from, r.to, len_, take);
          got.error != 0 || got.records * len_ != r.to - r.from)
        failed[r.file].store(true, std::memory_order_relaxed);
      if (left[r.file].fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      // The file's last range: the level is in, whole or not at all.
      if (failed[r.file].load(std::memory_order_relaxed)) {
        // Unreadable, or cut meanwhile: no sheet, as an empty file.
        plan.Level(r.file, 0);
        f.fields.clear();
        f.records = 0;
      }
      plan.LevelIn(r.file);
    };
    SpreadWork(ranges.size(), read);
  }
  ~LevelFileSet() {
    for (File& f : files_) {
      if (f.changed) RecordFileChanged(f.path);
      if (f.fd >= 0) ::close(f.fd);
    }
  }
  LevelFileSet(const LevelFileSet&) = delete;
  LevelFileSet& operator=(const LevelFileSet&) = delete;

  // Puts each field into its record's page field where it differs from what
  // the field held when it was read, and tells in `holds` whether the field
  // holds its text afterwards. `puts` are in file order; each file's are put
  // by one thread.
  void Put(std::vector<FieldPut>& puts) {
    std::vector<size_t> from(files_.size() + 1);  // file i's puts: [from[i], from[i + 1])
    for (size_t i = 0; i <= files_.size(); ++i)
      from[i] = static_cast<size_t>(
          std::partition_point(puts.begin(), puts.end(), [i](const FieldPut& p) { return p.file < i; }) -
          puts.begin());
    for (FieldPut& p : puts) {
      p.holds = p.stored = false;
      if (p.file >= files_.size()) p.record = 0;
    }
    auto putFile = [&](size_t i) {
      File& f = files_[i];
      for (size_t k = from[i]; k < from[i + 1]; ++k) {
        FieldPut& p = puts[k];
        if (p.record < 1 || static_cast<size_t>(p.record) > f.records) {
          p.record = 0;
          continue;
        }
        PutByWrite(f, p);
        if (p.stored) f.changed = true;
      }
    };
    SpreadWork(files_.size(), putFile);
  }

 private:
  struct File {
    std::filesystem::path path;
    int fd = -1;
    std::vector<char> fields;  // the page field of every record, as read
    size_t records = 0;
    bool writable = false;
    bool changed = false;
  };

  // A field compared with the one read and, where it differs, written with a
  // positioned write.
  void PutByWrite(File& f, FieldPut& p) {
    char* const held = f.fields.data() + static_cast<size_t>(p.record - 1) * kPageFieldWidth;
    if (std::memcmp(held, p.field, kPageFieldWidth) == 0) {
      p.holds = true;
      return;
    }
    if (!f.writable) return;
    const size_t offset = static_cast<size_t>(p.record - 1) * len_ + kPageFieldPos - 1;
    size_t done = 0;
    while (done < kPageFieldWidth) {
      const ssize_t w = ::pwrite(f.fd, p.field + done, kPageFieldWidth - done, static_cast<off_t>(offset + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
      p.stored = true;
    }
    if (done < kPageFieldWidth) return;
    std::memcpy(held, p.field, kPageFieldWidth);
    p.holds = true;
  }

  // Opens level file i and gives the plan its length; the bytes of its
  // whole records to be read, 0 when there is nothing to read.
  size_t Open(size_t i, const std::string& name, PagePlanBuilder& plan) {
    File& f = files_[i];
    f.path = fs::ResolveNoCase(std::filesystem::path(name));
    f.fd = ::open(f.path.c_str(), O_RDWR | O_CLOEXEC);
    f.writable = f.fd >= 0;
    if (f.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
      f.fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) return 0;
    struct stat info {};
    if (::fstat(f.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
    plan.Level(i, static_cast<std::int64_t>(info.st_size));
    const size_t size = static_cast<size_t>(info.st_size);
    if (len_ == 0 || size % len_ != 0) return 0;  // refused by the plan as a whole
    f.records = size / len_;
    f.fields.resize(f.records * kPageFieldWidth);
    return size;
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
  // A damaged chain numbers nothing: the pages of every sheet after it would
  // be counted without it.
  if (!plan.damaged.empty()) return 0;
  std::vector<FieldPut> puts;
  puts.reserve(plan.sheets.size());
  for (const PagePlanSheet& sheet : plan.sheets) {
    if (sheet.rows.empty()) continue;
    FieldPut& p = puts.emplace_back();
    p.file = static_cast<size_t>(sheet.level - 1);
    p.record = sheet.rows.front().record;
    PageFieldChars(sheet.firstPage, rule.hex, p.field);
  }
  // Written file by file in record order: each write walks the file system's
  // state of the whole run of cached pages it falls in, which then is still
  // in the cache for the next field of the same run. Stable, so a breakdown
  // numbered under two rows keeps the number of the later one.
  std::stable_sort(puts.begin(), puts.end(), [](const FieldPut& a, const FieldPut& b) {
    return a.file != b.file ? a.file < b.file : a.record < b.record;
  });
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
