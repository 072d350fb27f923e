/*
 * Marks a work set as unfinished while it is being made. The constructor writes an empty mark file
 * beside the set, named from the work name, this process and the kind "unfinished". Finished, or
 * the destructor, removes that file. The other functions list a folder's marks: one tells whether
 * a name is marked, and one deletes the sets and marks whose maker is gone.
 */
#include "storage/unfinished_work_set.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/file_set_replace.h"
#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/work_files.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kMarkKind = "unfinished";

// The marks of the folder: the file name and what it tells.
std::vector<std::pair<std::string, fs::OwnedName>> Marks(const stdfs::path& folder) {
  std::vector<std::pair<std::string, fs::OwnedName>> marks;
  std::error_code ec;
  // The listing stops at the first error, so a folder that cannot be read yields no marks.
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::optional<fs::OwnedName> owned = fs::ParseOwnedName(name);
    // Only owned names of the "unfinished" kind are kept; other owned files in the folder are
    // passed over.
    if (owned && owned->kind == kMarkKind) marks.emplace_back(std::move(name), std::move(*owned));
  }
  return marks;
}

}  // namespace

UnfinishedWorkSet::UnfinishedWorkSet(const std::string& workBase) {
  const stdfs::path base(workBase);
  mark_ = base.parent_path() / fs::MakeOwnedName(base.filename().string(), fs::ThisProcess(), kMarkKind);
  // When the write fails, `marked_` stays false and `error_` holds why, so Finished and the
  // destructor remove nothing.
  marked_ = fs::WriteFileAtomic(mark_, "", error_);
}

UnfinishedWorkSet::~UnfinishedWorkSet() { Finished(); }

void UnfinishedWorkSet::Finished() {
  // A second call does nothing, and a failed removal is ignored.
  if (!marked_) return;
  std::error_code ec;
  stdfs::remove(mark_, ec);
  marked_ = false;
}

bool IsUnfinishedWorkSet(const stdfs::path& workFolder, std::string_view name) {
  const auto marks = Marks(workFolder);
  return std::any_of(marks.begin(), marks.end(),
                     [&](const auto& m) { return fs::NameEqualsNoCase(m.second.finalName, name); });
}

void RemoveUnfinishedWorkSets(const ProgramState& st) {
  const stdfs::path folder(st.AppPath + st.WorkFolderName);
  const fs::FileOwner me = fs::ThisProcess();
  for (const auto& [file, mark] : Marks(folder)) {
    // A set of this process is one it is making now.
    if ((mark.owner.host == me.host && mark.owner.pid == me.pid) || !fs::OwnerGone(mark.owner, folder / file)) continue;
    // The set's files go before its mark, so a removal cut short keeps the mark and is tried again
    // at the next start.
    WorkFilesDelete(st, mark.finalName);
    std::error_code ec;
    stdfs::remove(folder / file, ec);
  }
}

}  // namespace kv
