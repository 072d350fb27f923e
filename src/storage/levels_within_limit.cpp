/*
 * Checks the open estimate's level files against their record limits before a save, compacting
 * once and warning when some level is still past its limit.
 */
#include "storage/levels_within_limit.h"

#include <string>

#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/file_command_steps.h"
#include "storage/level_files.h"
#include "storage/level_record_limit.h"

namespace kv {

bool LevelsWithinLimit(ProgramState& st) {
  if (IsUntitledName(st.WorkFileBase) || LevelsPastLimitText(st, st.WorkFileBase, true).empty()) return true;
  // A refused compaction has told the user.
  if (!CompactEstimate(st, st.WorkFileBase)) return false;
  // The tree is rebuilt because the compaction has just rewritten the level files.
  if (st.sheetEngine) st.sheetEngine->EditTreeBuild(st);
  const std::string past = LevelsPastLimitText(st, st.WorkFileBase, true);
  if (past.empty()) return true;
  WarnMsgBox(st, "見積データ [ " + NameOf(st, st.CurrentFilePath) + " ] の" + past +
                     "\r\n保存を中止します。その階層の行を減らしてください。");
  return false;
}

}  // namespace kv
