#pragma once
// The state of one recovery of left-over work files: which job is restored,
// what the run found and made, and the hooks through which the progress
// window follows the run and asks it to stop. The wizard fills in the job,
// the engine the rest; the wizard's result step reads the outcome.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// Outcome of a recovery run.
inline constexpr int kRecAll = 1;      // everything restored
inline constexpr int kRecPartial = 2;  // restored, with losses
inline constexpr int kRecNothing = 3;  // nothing restored; the job's work files stay

// The engine handles the level files ".Y1" to ".Y8" of a job: every level an
// estimate can have, so that no level of a deep estimate is left behind.
inline constexpr int kRecMaxLevels = 8;

// Why part of a sheet did not come back.
enum class RecLossKind {
  Damaged,         // its chain is broken: a link to a record that is not there or does not name itself
  LevelUnsound,    // its level file is missing, empty or of a broken length, or deeper than 8 levels
  TooManyRecords,  // its level file holds no more record numbers (RecoveredRecordLimit)
  Renumbered,      // a level-1 record that did not name its own position, numbered right
  SharedCopied,    // its records lie in a breakdown of another row too: copied under each
};

// One sheet that did not come back whole.
struct RecoveryLoss {
  int level = 1;                // the sheet's level
  std::vector<int> parentRows;  // the rows above it, from level 1 down (empty for the level-1 sheet)
  int keptRows = 0;             // its first rows that came back; 0: none of it
  RecLossKind kind = RecLossKind::Damaged;
  int row = 0;                  // Renumbered: the level-1 row
  // SharedCopied: the rows above the other sheet that holds its records.
  std::vector<int> sharedWith;
};

struct RecoveryContext {
  // --- The job (set by the wizard) ---
  std::string RecWorkFolder;  // program folder + "/WORK/"
  std::string RecJobName;     // work name: the ".Y1" file's name without ".Y1"

  // --- What the run found and made ---
  int RecLevelCount = 0;  // consecutive sound level files of the job, 0..8
  // Records written so far into each restored level file [1..8]; [0] unused.
  std::array<std::int32_t, kRecMaxLevels + 1> RecLevelRecCount{};
  std::string RecOutBase;   // scratch base: program folder + "/KV1RECOVER/" + RecFileName
  std::string RecFileName;  // "FILE" + three digits
  int RecResult = 0;        // kRecAll, kRecPartial or kRecNothing
  // With kRecPartial: what did not come back, in the order met (level 1
  // first, each breakdown depth first) ...
  std::vector<RecoveryLoss> RecLosses;
  // ... and the name ("FILE" + three digits) under which the job's files, as
  // they were in WORK, are packed into DATA beside the restored estimate.
  std::string RecKeptFileName;
  std::vector<std::string> RecObjFiles;  // the job's sheet object files found in WORK

  // The job's own record length and number base, from its settings file.
  int JobDataLen = 0;
  bool JobHex = false;

  // Why nothing was restored (RecResult 3), in words for the result step;
  // empty when there is nothing to add.
  std::string FailureText;

  // --- Progress and cancel ---
  // The step text ("ファイルチェック中", "ファイル復旧中") and the bar (0..100).
  std::function<void(const std::string& text)> ShowStep;
  std::function<void(int percent)> ShowProgress;
  // The pauses of the run (seconds), during which window events run. Empty:
  // WaitSeconds on the program's UI.
  std::function<void(int seconds)> Pause;
  // Set by the progress window's Cancel; the run looks at it between its
  // steps, stops, cleans its scratch folder and ends with RecResult 3.
  bool CancelRequested = false;
  bool Cancelled = false;  // the last run stopped at the user's request
};

}  // namespace kv
