/*
 * Each FileCommandServices call is forwarded to the free storage routine of the same name. The
 * object adds what those routines need and the program state does not carry: the disk probe for
 * packing, the editor's sheet grid for the sheet objects, and the write lock for a Save As name.
 * FileCommandsOf finds the object again from the program state.
 */
#include "storage/file_commands.h"

#include "state/program_state.h"
#include "storage/compact_work_files.h"
#include "storage/convert_classification_file.h"
#include "storage/empty_file_discard.h"
#include "storage/estimate_pack.h"
#include "storage/lan_lock.h"
#include "storage/recent_files.h"
#include "storage/save_as_name_input.h"
#include "storage/sheet_objects.h"

namespace kv {

// The probe starts as the system's. The converter member wraps the free routine, so tests can
// replace it or leave it empty.
FileCommands::FileCommands()
    : probe(SystemDiskProbe()),
      ConvertClassificationFile([](ProgramState& st, const std::string& workBase, const std::string& ext) {
        return kv::ConvertClassificationFile(st, workBase, ext);
      }) {}

std::optional<std::string> FileCommands::SaveAsNameInput(ProgramState& st) {
  std::optional<std::string> path = kv::SaveAsNameInput(st);
  // A name whose write lock cannot be taken is dropped, so the caller sees the same nullopt as a
  // cancelled dialog.
  if (path && !LanLockAcquire(st, *path, LockFor::Write)) return std::nullopt;
  return path;
}

bool FileCommands::CompactWorkFiles(ProgramState& st, const std::string& workBase) {
  return kv::CompactWorkFiles(st, workBase);
}

int FileCommands::PackEstimateFile(ProgramState& st, const std::string& path, bool deleteAfter) {
  return kv::PackEstimateFile(st, path, deleteAfter, probe);
}

void FileCommands::AddRecentEstimate(ProgramState& st, const std::string& path) {
  kv::AddRecentEstimate(st, path);
}

void FileCommands::SaveSheetObjects(ProgramState& st, const std::string& workBase) {
  // While there is no editor window no grid is set, and the sheet objects are not saved.
  if (sheetGrid) kv::SaveSheetObjects(st, workBase, *sheetGrid);
}

bool FileCommands::EmptyFileDiscard(ProgramState& st) { return kv::EmptyFileDiscard(st); }

// dynamic_cast gives null when st.fileCommands holds another FileCommandServices implementation,
// and also when it is null.
FileCommands* FileCommandsOf(ProgramState& st) { return dynamic_cast<FileCommands*>(st.fileCommands); }

}  // namespace kv
