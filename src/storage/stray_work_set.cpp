#include "storage/stray_work_set.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/fs.h"
#include "platform/packing_files.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"
#include "storage/file_command_steps.h"
#include "storage/level_files.h"
#include "storage/recovery_jobs.h"
#include "storage/work_files.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr int kMaxAsideNumber = 999;

stdfs::path StrayWorkFolder(const ProgramState& st) { return stdfs::path(st.AppPath + st.WorkFolderName); }

// A component file (any spelling of name + extension) or a sheet object file
// of the work name.
bool IsWorkFileOf(const ProgramState& st, std::string_view file, const std::string& name) {
  if (IsObjectFileOf(file, name)) return true;
  for (int i = 1; i <= st.CompFileCount && i <= kMaxCompFiles; ++i)
    if (!st.CompFileExt[i].empty() && fs::NameEqualsNoCase(file, name + st.CompFileExt[i])) return true;
  return false;
}

// True when a file name begins with `prefix`, letter case aside.
bool BeginsNoCase(std::string_view file, std::string_view prefix) {
  return file.size() >= prefix.size() && fs::NameEqualsNoCase(file.substr(0, prefix.size()), prefix);
}

// The first aside name of `name` that nothing in the work folder begins with.
std::optional<std::string> FreeAsideName(const stdfs::path& work, const std::string& name) {
  std::vector<std::string> entries;
  std::error_code ec;
  for (auto it = stdfs::directory_iterator(work, ec); !ec && it != stdfs::directory_iterator(); it.increment(ec))
    entries.push_back(it->path().filename().string());
  if (ec) return std::nullopt;
  for (int n = 1; n <= kMaxAsideNumber; ++n) {
    const std::string aside = name + "(未復旧" + std::to_string(n) + ")";
    bool taken = false;
    for (const std::string& e : entries) taken = taken || BeginsNoCase(e, aside);
    if (!taken) return aside;
  }
  return std::nullopt;
}

std::string SetAsideRefusalText(const std::string& name, const std::string& file) {
  return "作業フォルダに、前回正常に終了しなかったときの [ " + name + " ] の作業ファイルが残っています。\r" +
         "これを別の名前に移せなかったため、処理を中止します。\r[ " + file + " ]";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> StrayWorkSetMoves(const ProgramState& st, const std::string& name) {
  std::vector<std::pair<std::string, std::string>> moves;
  if (name.empty() || IsUntitledName(name) || SameWorkName(NameOf(st, st.WorkFileBase), name)) return moves;
  const stdfs::path work = StrayWorkFolder(st);
  std::vector<std::string> stray;
  for (const std::string& f : packing::RegularFileNames(work).value_or(std::vector<std::string>{}))
    if (IsWorkFileOf(st, f, name)) stray.push_back(f);
  if (stray.empty()) return moves;
  // The recovery offers a set by its level-1 file (the fixed extension ".Y1").
  const std::string levelOne = name + ".Y1";
  bool offered = false;
  for (const std::string& f : stray) offered = offered || fs::NameEqualsNoCase(f, levelOne);
  offered = offered && IsRecoverableJobFile(levelOne);
  // Without a free name the moves name the set itself: they fail, and the
  // user is told.
  const std::string aside = offered ? FreeAsideName(work, name).value_or(name) : std::string();
  for (const std::string& f : stray) moves.emplace_back(f, offered ? aside + f.substr(name.size()) : std::string());
  return moves;
}

bool SetAsideStrayWorkSet(ProgramState& st, const std::string& name) {
  const auto moves = StrayWorkSetMoves(st, name);
  if (moves.empty()) return true;
  const stdfs::path work = StrayWorkFolder(st);
  // Files dropped go into a hidden folder that goes with them once every
  // move is made.
  packing::TempFolder dropped(work, "kvstray");
  packing::RenameJournal journal;
  for (const auto& [from, to] : moves) {
    const bool moved = to.empty() ? dropped.ok() && journal.Move(work / from, dropped.path() / from)
                                  : journal.Move(work / from, work / to);
    if (!moved) {
      journal.Rollback();
      WarnMsgBox(st, SetAsideRefusalText(name, (work / from).string()));
      return false;
    }
  }
  journal.Commit();
  // The recovery must find a set under its new name after a stop.
  packing::SyncPath(work, true);
  return true;
}

}  // namespace kv
