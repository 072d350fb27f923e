#pragma once
// Opening the estimate the recovery restored, at start-up after the wizard.
#include <functional>
#include <string>

namespace kv {

struct ProgramState;
class GridModel;

// Puts a path at the head of the recent-file list.
using RecentEstimateAdd = std::function<void(ProgramState& st, const std::string& path)>;

// Makes the restored file st.RecoveredFilePath (DATA/FILEnnn.YZH) the current
// estimate, much as File > Open does, without a save prompt or an old-format
// conversion. Its lock is taken (LanLockAcquire; given up to another holder,
// nothing is opened); the file is unpacked into WORK (UnpackEstimateFile); when its
// layout differs from the untitled one the user chooses whose settings apply
// (ChooseOpenedLayout with the "復旧ファイル" boxes: Yes its own, No its
// records moved into the current form), before anything of the estimate
// shown is given up; the settings return to DAVIROV.INI and the untitled
// layout, then the choice is made current and its own settings file loaded;
// level 1 is read and shown with its embedded objects (into `sheetGrid`, the
// editor's sheet grid, when given), the level tree rebuilt, the file put at
// the head of the recent-file list (`addRecent`, or st.fileCommands when not
// given), and the undo snapshot taken.
//
// False when the lock is given up, the file does not unpack (the user is
// told, UnpackFailureShow), its top sheet cannot be read (TopLevelReadable
// tells it), or the user does not open it in its own layout where the current
// one cannot hold it (or it cannot be converted, told): its work files go,
// the restored file stays in DATA, the estimate open until then stays
// current, and a lock taken for the file is released. Once the file is open,
// the lock of the estimate open until then is released.
bool RecoverFileOpen(ProgramState& st, const RecentEstimateAdd& addRecent = {}, GridModel* sheetGrid = nullptr);

}  // namespace kv
