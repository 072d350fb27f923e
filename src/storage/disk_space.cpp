/*
 * Checks for free disk space before work files are written. Each check takes a DiskProbe for the
 * kind and free space of a file system, and the forms without one use SystemDiskProbe.
 * NearlyFullFreeBytes is the shared gate: a remote file system, or one with more than
 * kNearlyFullClusters free clusters, passes at once, and only a nearly full local one is compared
 * with a byte need. FreeSpaceCheck and DiskSpaceChk show a message through PlainMessage when the
 * room falls short, while DiskFreeGet only gives its answer.
 */
#include "storage/disk_space.h"

#include <sys/stat.h>

#include <fstream>

#include "core/window_services.h"
#include "platform/ui.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/stored_number_base.h"
#include "storage/level_files.h"
#include "storage/row_record.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

// The mount point of the file system a path lies on (the "drive root").
std::string DriveRootOf(const stdfs::path& path) {
  std::error_code ec;
  stdfs::path p = stdfs::absolute(path, ec);
  if (ec) p = path;
  // Climbs to the nearest ancestor that exists so that stat has a real path to examine. When
  // absolute() fails, the climb starts from the path as given.
  while (!p.empty() && !stdfs::exists(p, ec) && p.has_parent_path() && p.parent_path() != p)
    p = p.parent_path();
  struct stat info {};
  // When even that path cannot be stat'ed, it is named as it stands.
  if (::stat(p.c_str(), &info) != 0) return p.string();
  dev_t dev = info.st_dev;
  // Climbs while the parent has the same st_dev, so the result is the highest folder on that
  // device. A parent that cannot be stat'ed stops the climb at the last matching folder.
  while (p.has_parent_path() && p.parent_path() != p) {
    struct stat up {};
    if (::stat(p.parent_path().c_str(), &up) != 0 || up.st_dev != dev) break;
    p = p.parent_path();
  }
  return p.string();
}

// nullopt when the file system need not be checked (network, or more than
// 1000 free clusters); else its free bytes (0 when unknown).
std::optional<std::uint64_t> NearlyFullFreeBytes(const stdfs::path& path, const DiskProbe& probe) {
  if (probe.kind(path) == fs::DriveKind::Remote) return std::nullopt;
  std::optional<fs::DiskSpace> space = probe.space(path);
  // Unknown space gives 0, so any positive need fails and the file system counts as full.
  if (!space) return 0;
  // Exactly 1000 free clusters is still checked, because only a count above the limit skips the
  // check.
  if (space->freeClusters > kNearlyFullClusters) return std::nullopt;
  return space->FreeBytes();
}

void PlainMessage(ProgramState& st, const std::string& text) {
  // Float windows lose topmost while the box shows and get it back afterwards, so the box is not
  // hidden under them.
  FloatWindowsTopMostSet(st, false);
  st.ui.MsgBox(text, vbOKOnly, kMsgTitle);
  FloatWindowsTopMostSet(st, true);
}

std::uint64_t FileLengthOr0(const stdfs::path& path) {
  std::error_code ec;
  auto size = stdfs::file_size(path, ec);
  return ec ? 0 : size;
}

}  // namespace

DiskProbe SystemDiskProbe() {
  return {[](const stdfs::path& p) { return fs::DriveKindOf(p); },
          [](const stdfs::path& p) { return fs::DiskSpaceOf(p); }};
}

bool FreeSpaceCheck(ProgramState& st) { return FreeSpaceCheck(st, SystemDiskProbe()); }

bool FreeSpaceCheck(ProgramState& st, const DiskProbe& probe) {
  stdfs::path base(st.WorkFileBase);
  // A work folder that has gone (removed while the editor runs) has no free
  // space to learn; say so rather than blame a full disk.
  if (probe.kind(base) == fs::DriveKind::NoRoot) {
    stdfs::path folder = base.parent_path();
    PlainMessage(st, "作業フォルダ [ " + (folder.empty() ? base : folder).string() +
                         " ] が見つかりません。記録できません。");
    return false;
  }
  std::optional<std::uint64_t> free = NearlyFullFreeBytes(base, probe);
  if (!free) return true;
  // A negative DataLen counts as 0. For example, DataLen 512 needs 512000 free bytes, and a need
  // of 0 passes even when the free space is unknown.
  std::uint64_t need = static_cast<std::uint64_t>(st.DataLen > 0 ? st.DataLen : 0) * 1000u;
  if (*free >= need) return true;
  PlainMessage(st, "[ " + DriveRootOf(base) + " ]のﾃﾞｨｽｸの空き容量が有りません");
  return false;
}

bool DiskFreeGet(ProgramState& st, const std::string& workBase, const std::string& targetPath) {
  return DiskFreeGet(st, workBase, targetPath, SystemDiskProbe());
}

bool DiskFreeGet(ProgramState& st, const std::string& workBase, const std::string& targetPath,
                 const DiskProbe& probe) {
  std::optional<std::uint64_t> free = NearlyFullFreeBytes(stdfs::path(targetPath), probe);
  if (!free) return true;
  std::uint64_t total = 0;
  // Component extensions are indexed from 1 and capped at kMaxCompFiles. Each file is found
  // without regard to letter case, and a missing file adds 0.
  for (int i = 1; i <= st.CompFileCount && i <= kMaxCompFiles; ++i)
    total += FileLengthOr0(fs::ResolveNoCase(stdfs::path(workBase + st.CompFileExt[i])));
  return *free >= total;
}

bool DiskSpaceChk(ProgramState& st, const std::string& workBase) {
  return DiskSpaceChk(st, workBase, SystemDiskProbe());
}

bool DiskSpaceChk(ProgramState& st, const std::string& workBase, const DiskProbe& probe) {
  std::optional<std::uint64_t> free = NearlyFullFreeBytes(stdfs::path(workBase), probe);
  if (!free) return true;
  st.ui.SetBusyPointer(true);
  // The estimates converted here are of the older form: 256-byte records.
  constexpr size_t kOldRecord = 256;
  std::uint64_t total = 0;
  std::uint64_t lastRecords = 0;
  // Level 1 is not counted. A level whose file is not a regular file is skipped.
  for (int level = 2; level <= st.LevelCount && level <= kMaxLevels; ++level) {
    stdfs::path path = LevelFilePath(st, workBase, level);
    std::error_code ec;
    if (!stdfs::is_regular_file(path, ec)) continue;
    total += FileLengthOr0(path);
    std::ifstream in(path, std::ios::binary);
    std::string rec(kOldRecord, ' ');
    // Only whole 256-byte records are read, so a short tail is ignored. Each record whose next
    // link converts to kNoRecord is counted.
    while (in.read(rec.data(), static_cast<std::streamsize>(kOldRecord)))
      if (BaseStrToNum(LinkField(rec, kNextPos), st) == kNoRecord) ++lastRecords;
  }
  st.ui.SetBusyPointer(false);
  // For example, level files of 10240 bytes in all with 3 such records need 10240 + 768 + 256 =
  // 11264 bytes.
  std::uint64_t need = total + kOldRecord * lastRecords + kOldRecord;
  if (*free >= need) return true;
  PlainMessage(st,
               "空スペースが無いのでディスクに書き込めません\nユーティリティーなどでディスクの整理をして下さい！！");
  return false;
}

}  // namespace kv
