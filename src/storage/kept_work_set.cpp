/*
 * Keeps the component and sheet object files of a work name while another estimate of that name is
 * unpacked. The constructor links or copies them into a temporary folder inside the work folder.
 * PutBack calls WorkFilesDelete for the name, then moves the kept files back. whole_ records
 * whether every file found was kept, and PutBack shows an error when it was not or when a move
 * back failed.
 */
#include "storage/kept_work_set.h"

#include <memory>
#include <system_error>

#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/file_command_steps.h"
#include "storage/level_files.h"
#include "storage/work_files.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

// True when `file` belongs to the work set of `name`: a component file or a
// sheet object file of it.
bool OfWorkSet(const ProgramState& st, const std::string& file, const std::string& name) {
  if (IsObjectFileOf(file, name)) return true;
  // Extensions are indexed from 1 and bounded by both CompFileCount and kMaxCompFiles; an empty
  // extension is skipped, so it never matches the bare name.
  for (int i = 1; i <= st.CompFileCount && i <= kMaxCompFiles; ++i)
    if (!st.CompFileExt[size_t(i)].empty() && fs::NameEqualsNoCase(file, name + st.CompFileExt[size_t(i)]))
      return true;
  return false;
}

// `from` at `to`: renamed, linked or copied, as `move` asks and the file
// system allows.
bool Place(const stdfs::path& from, const stdfs::path& to, bool move) {
  std::error_code ec;
  if (move) {
    stdfs::rename(from, to, ec);
    if (!ec) return true;
  } else {
    stdfs::create_hard_link(from, to, ec);
    if (!ec) return true;
  }
  // A failed rename or link falls back to an overwriting copy; the error is cleared first so that
  // only the copy's result decides.
  ec.clear();
  return stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec) && !ec;
}

}  // namespace

KeptWorkSet::KeptWorkSet(ProgramState& st, const std::string& name) : st_(st), name_(name) {
  // An empty name_ makes PutBack return true at once.
  if (name.empty() || IsUntitledName(name)) {
    name_.clear();
    return;
  }
  const stdfs::path work(st.AppPath + st.WorkFolderName);
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = stdfs::directory_iterator(work, ec); !ec && it != stdfs::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    const std::string file = it->path().filename().string();
    if (it->is_regular_file(typeEc) && OfWorkSet(st, file, name)) found.push_back(file);
  }
  // Found nothing means nothing to keep, so the set counts as whole; after placing, 3 found and 2
  // placed gives false.
  whole_ = found.empty();
  if (found.empty()) return;
  folder_ = std::make_unique<packing::TempFolder>(work, "kvkept");
  if (!folder_->ok()) return;
  for (const std::string& file : found)
    if (Place(work / file, folder_->path() / file, false)) files_.push_back(file);
  whole_ = files_.size() == found.size();
}

bool KeptWorkSet::PutBack() {
  if (name_.empty()) return true;
  WorkFilesDelete(st_, name_);
  // Only reached when no file was found, so the delete alone restores the name.
  if (!folder_ && whole_) return true;
  const stdfs::path work(st_.AppPath + st_.WorkFolderName);
  bool all = true;
  // Place comes before `&& all` so every file is still tried after one fails.
  for (const std::string& file : files_) all = Place(folder_->path() / file, work / file, true) && all;
  files_.clear();
  if (whole_ && all) return true;
  LevelFileErrorShow(st_, LevelFilePath(st_, WorkBaseOf(st_, name_), 1),
                     "開いていた見積の作業ファイルを元に戻せませんでした。");
  return false;
}

}  // namespace kv
