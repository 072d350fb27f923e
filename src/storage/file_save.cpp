#include "storage/file_save.h"

#include "state/program_state.h"
#include "storage/estimate_pack.h"
#include "storage/file_command_steps.h"
#include "storage/level_files.h"
#include "storage/levels_within_limit.h"
#include "storage/recent_files.h"
#include "storage/work_set_check.h"

namespace kv {

SaveResult FileSaveRun(ProgramState& st) {
  CommandEnd end(st);
  // The work files are packed over the estimate's file: a set that lost
  // records or links (damaged or removed under the editor) would replace a
  // good estimate with a broken one. Found so, nothing is written.
  const bool packs = !IsUntitledName(st.WorkFileBase) && (st.SheetModified || st.PackPending);
  if (packs && !WorkSetWhole(st, st.WorkFileBase)) return SaveResult::NotRecorded;
  if (st.SheetModified) {
    CommandBusySet(st, true);
    if (!RecordSheet(st)) return SaveResult::NotRecorded;
    st.SheetModified = false;
    st.PackPending = true;
    // The set the record made is walked again: a sheet in memory with a
    // breakdown link that leads nowhere would otherwise be packed as it is.
    // The recorded sheet stays pending.
    if (packs && !WorkSetWhole(st, st.WorkFileBase)) return SaveResult::Refused;
  }
  if (!IsUntitledName(st.WorkFileBase) && st.PackPending) {
    if (!st.CommandBusy) CommandBusySet(st, true);
    // Another user's estimate is not written over; it stays pending, and
    // Save As is offered.
    if (!PackLockCheck(st)) return FileSaveAsRun(st, true) ? SaveResult::Saved : SaveResult::LockRefused;
    // No level goes into the estimate past its most records; it stays pending.
    if (!LevelsWithinLimit(st)) return SaveResult::Refused;
    const int result = PackEstimate(st, st.CurrentFilePath);
    st.PackPending = false;
    if (result == kEstimatePackRefused) {
      PackResultShow(st, result, NameOf(st, st.WorkFileBase));
      st.PackPending = true;
      return SaveResult::Refused;
    }
    if (result != kEstimatePacked) {
      // Still to be packed: nothing recorded may be lost at the end of the
      // program, whatever the user does with Save As.
      st.PackPending = true;
      AskUser(st, ReadOnlyFileText(st.CurrentFilePath), vbOKOnly + vbExclamation);
      return FileSaveAsRun(st, true) ? SaveResult::Saved : SaveResult::Failed;
    }
  }
  // The estimate saved heads the recent list, whichever way it was opened
  // (one named on the command line has not entered it on the way in).
  if (!IsUntitledName(st.WorkFileBase)) AddRecentEstimate(st, st.CurrentFilePath);
  return SaveResult::Saved;
}

void FileSave(ProgramState& st) { FileSaveRun(st); }

}  // namespace kv
