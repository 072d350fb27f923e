#include "storage/work_set_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/level_links.h"
#include "core/record_file.h"
#include "core/stored_number.h"
#include "state/program_state.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

struct CheckedLevel {
  stdfs::path path;
  bool present = false;
  LevelLinks links;
  std::vector<bool> walked;  // by first record: its chain was found sound
};

}  // namespace

bool WorkSetWhole(ProgramState& st, const std::string& workBase) {
  const int levelCount = std::min(st.LevelCount, kMaxLevels);
  if (levelCount < 1) return true;
  const bool hex = IsHexBase(st.H_Link);
  std::vector<CheckedLevel> levels(static_cast<size_t>(levelCount) + 1);
  for (int i = 1; i <= levelCount; ++i) {
    CheckedLevel& lv = levels[static_cast<size_t>(i)];
    lv.path = LevelFilePath(st, workBase, i);
    std::error_code ec;
    if (!stdfs::is_regular_file(lv.path, ec)) continue;
    try {
      RecordFile file(lv.path, st.DataLen, RecordFileMode::ReadOnly);
      FileRecords source(file);
      if (LevelFileProblem p = LevelLinksRead(source, hex, lv.links)) {
        LevelFileFaultShow(st, lv.path, p);
        return false;
      }
    } catch (const RecordFileError& e) {
      LevelFileErrorShow(st, lv.path, e.what());
      return false;
    }
    lv.present = true;
    lv.walked.assign(static_cast<size_t>(lv.links.Count()) + 1, false);
  }
  if (!levels[1].present || levels[1].links.Count() < 1) return true;

  // Depth first over the chains still to walk.
  struct Pending {
    int level;
    int first;
    int holder;  // the record of the level above naming it (0: the top sheet)
  };
  std::vector<Pending> todo{{1, 1, 0}};
  std::vector<int> chain;
  while (!todo.empty()) {
    const Pending at = todo.back();
    todo.pop_back();
    CheckedLevel& lv = levels[static_cast<size_t>(at.level)];
    if (!lv.present) {
      // A breakdown link into a level file that is gone.
      LevelFileErrorShow(st, lv.path, "ファイルがありません。");
      return false;
    }
    if (at.first > lv.links.Count()) {
      // A breakdown link past the end of its level file: damage of the
      // record holding it.
      LevelFileFaultShow(st, lv.path, BreakdownProblem({LevelFault::LinkPastEnd, 0}, at.holder));
      return false;
    }
    if (lv.walked[static_cast<size_t>(at.first)]) {
      // A breakdown two records name: it belongs to neither for sure.
      LevelFileFaultShow(st, lv.path, {LevelFault::SharedRecord, at.first});
      return false;
    }
    if (LevelFileProblem p = lv.links.Walk(at.first, lv.links.Count(), chain)) {
      LevelFileFaultShow(st, lv.path, p);
      return false;
    }
    lv.walked[static_cast<size_t>(at.first)] = true;
    for (const int r : chain) {
      const int child = lv.links.Child(r);
      if (child < 1) continue;
      if (at.level + 1 > levelCount) {
        LevelFileFaultShow(st, lv.path, {LevelFault::LinkPastEnd, r});
        return false;
      }
      todo.push_back({at.level + 1, child, r});
    }
  }
  return true;
}

}  // namespace kv
