#pragma once
// One session of the random estimator: the whole program started on an
// estimate in this (child) process, as main() starts it, and a random
// estimator playing it through the window's own event entries until the
// steps run out, a check fails, or the estimator closes the program (which
// ends the process). Every action and check goes to the parent over a pipe.
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/windows/soak_support.h"

class QWidget;
class QPoint;

namespace kv {

class EDTSHEET_FRM;
class GridModel;
class GridView;
class RefSheet_Frm;

namespace soak {

// Exit codes of a session's process.
enum SessionEnd : int {
  kClosed = 0,      // the program ended through its close
  kViolation = 41,  // a check failed (reported over the pipe)
  kStepsDone = 42,  // the steps ran out
  kNoStart = 43,    // the program did not come up
};

// What a session is handed by the run.
struct SessionContext {
  std::string prog;        // the program folder
  std::string soakDir;     // the soak's own files (snapshots), outside the program folder
  std::string estimate;    // the packed estimate to open
  std::uint64_t seed = 0;  // of this session
  long firstStep = 0;      // steps run before this session
  long lastStep = 0;       // the run ends after this step
  int pipeFd = -1;
  bool trace = false;
};

// A row of the sheet as the grid shows it.
struct ShownRow {
  std::string header;
  std::string kind;  // the row-kind character of the header (" " also for a row with a breakdown)
  bool breakdown = false;
  bool memo = false;
  int colour = 0;  // of the row's cells (2: non-print row)
  std::vector<std::string> cells;  // [1..cols]; [0] unused
};

struct ShownSheet {
  int imax = 0;
  std::vector<ShownRow> rows;  // [1..imax]
  ShownRow totals;
};

// The first difference between the sheet on screen and a sheet of the files
// ("" none); with the automatic totals off the totals and computed cells on
// screen are not compared.
std::string SheetDiff(const ShownSheet& s, const FileSheet& f, const LevelColumns& cols, bool totalsOff);

// What a step did, as far as the edits on screen go.
struct StepSeen {
  bool barChanged = false;    // the level bar names another sheet
  bool recalculated = false;  // all levels were recalculated
  bool openAsked = false;     // the open command was given
  bool fileChosen = false;    // its dialog was answered with a file
  bool declined = false;      // a No or Cancel was answered
  bool modified = false;      // the sheet holds edits not recorded
};
// Whether the sheet on screen may still show edits a No gave up (and so is
// not compared with the files) after a step, from whether it might before.
bool EditsGivenUp(bool before, const StepSeen& step);

class SoakProgram;

class Session {
 public:
  explicit Session(const SessionContext& ctx);
  ~Session();
  [[noreturn]] void Run();

  // --- Randomness and the record of what was done ---
  int Rand(int n);                 // 0 .. n-1
  bool Chance(int percent);
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[size_t(Rand(int(v.size())))]; }
  void Act(const std::string& what);  // one action (or answer) of the estimator
  [[noreturn]] void Violation(const std::string& kind, const std::string& detail);
  void Note(const std::string& line);
  void Dump(const std::string& title);  // a line for the parent: "B" box texts and such
  void CheckCount(const std::string& kind, long n = 1) { checks_[kind] += n; }
  void SendChecks();

  // Answers of the user to what the program asks (the Qt seam's boxes).
  int AnswerMsgBox(const std::string& text, int style);
  std::optional<std::string> AnswerInputBox(const std::string& prompt);
  std::optional<std::string> AnswerOpenFile();
  std::optional<std::string> AnswerSaveFile();
  void AnswerModal(const std::string& window);

 private:
  // ---- actions (soak_actions.cpp) ----
  void Step();
  void Settle();
  EDTSHEET_FRM& W();
  QWidget* Loaded(std::string_view window);
  GridModel& Grid();
  GridView* View();
  QWidget* KeyTarget();
  void Key(int qtKey, int mods = 0);
  void KeyTo(QWidget* target, int qtKey, int mods = 0);
  bool ClickGrid(GridView* view, int col, int row, int mods = 0, bool right = false, bool dbl = false);
  bool ClickCell(int col, int row, int mods = 0, bool right = false, bool dbl = false);
  void GoToCell(int col, int row);
  void TypeText(const std::string& utf8);
  std::string RandomEntry(int col);
  void Commit();
  bool Menu(const std::string& name, int index);
  bool Toolbar(int bar, const std::string& key);
  void SelectRange();
  void AnswerPopup();
  int UsedRowsShown();

  void ActType();
  void ActKeys();
  void ActLevelDown();
  void ActLevelUp();
  void ActLevelButton();
  void ActTree();
  void ActEditMenu();
  void ActRowCommand();
  void ActCalcMenu();
  void ActMarks();
  void ActRecalcAll();
  void FileCommand(const std::string& caption, int item, const std::string& button);
  void ActSave();
  void ActSaveAs();
  void ActOpen();
  void ActClose();
  void ActPopup();
  void ActCalcBox();
  void ActReference();
  void ActSearch();

  // ---- checks (soak_checks.cpp) ----
  void CheckAll(const std::string& after);
  ShownSheet ReadShown();
  void CheckShownSheet(const ShownSheet& s, const LevelColumns& cols, int level);
  void CheckFileSheets(const EstimateFiles& f);
  void CheckCarries(const EstimateFiles& f, const ShownSheet& s);
  void CheckLevelBar(const EstimateFiles& f, const ShownSheet& s);
  void CheckSaved(const EstimateFiles& f, const std::string& workBase);
  void CheckReopened(const EstimateFiles& f);
  bool SheetModifiedFlag();
  void BeforeSave();
  void BeforeOpen();
  void CheckForeignFiles();
  std::string CurrentEstimatePath();
  std::string Snapshot(const EstimateFiles& f);
  const LevelColumns& Cols(int level);
  int ShownLevel();

  SessionContext ctx_;
  std::mt19937_64 rng_;
  long step_ = 0;
  std::map<std::string, long> checks_;  // by kind, not yet sent
  std::string lastAction_;
  std::unique_ptr<SoakProgram> program_;
  std::vector<LevelColumns> layout_;
  std::string layoutFile_;
  std::map<std::string, FileStamp> foreign_;  // files outside the data and work folders
  // What the last action asked the checks for.
  bool navigated_ = false;
  bool recalculated_ = false;
  bool saveAsked_ = false;
  bool openAsked_ = false;
  bool fileChosen_ = false;  // the open dialog was answered with a file
  bool reopenDue_ = true;  // the session's start is a reopen
  std::string estimateBefore_;
  FileStamp packedBefore_;
  FileStamp workStampBefore_;
  struct SavedRows {
    FileStamp stamp;
    std::string rows;
  };
  std::map<std::string, SavedRows> savedRows_;  // by packed file
  bool totalsOff_ = false;   // the automatic totals were seen off
  bool sumsStale_ = false;   // totals in the files may predate edits (seen off since the last full recalculation)
  bool declined_ = false;    // the user said No or Cancel during this step
  bool foreignTaken_ = false;
  std::string barBefore_;  // the level bar after the step before
  bool givenUp_ = false;    // edits given up by a No may still be on screen
  TaxRule tax_;  // of the open estimate's settings
  // The heading columns the level bar's labels show (-1: none), of the open
  // estimate's settings.
  int captionFrom_ = -1, captionTo_ = -1;
  EstimateFiles files_;   // the level files as last decoded
  std::string filesKey_;  // their sizes and hashes then
  std::vector<std::string> busyTexts_;  // the busy window's texts during the step
  int sameBoxInARow_ = 0;
  std::string lastBox_;
  friend class SoakUi;
};

}  // namespace soak
}  // namespace kv
