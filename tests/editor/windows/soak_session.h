#pragma once
// One session of the random estimator: the whole program started on an
// estimate in this (child) process, as main() starts it, and a random
// estimator playing it through the window's own event entries until the
// steps run out, a check fails, or the estimator closes the program (which
// ends the process). Every action and check goes to the parent over a pipe.
#include <QPointer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "editor/windows/soak_formula.h"
#include "editor/windows/soak_layout.h"
#include "reference/ref_field_conv.h"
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
  kKilled = 44,     // the estimator killed it (its work files left for the recovery)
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
  int edition = 2;             // the program's edition (KVEDITION.INI SystemKind, 1..4)
  bool editionsMixed = false;  // a session before ran in another edition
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
// ("" none). With the automatic totals off the total cells of total rows may
// show their mask ("#" over the column's width), blanks, or a number the
// column can hold (one worked out by F3 earlier), and the computed cells are
// not compared (the writer works them out, the screen may be older); a memo
// row shows exactly its stored text. A sheet of the files whose tax was
// worked out under an earlier rule (`earlierTax`) holds totals the screen
// may have worked out again: those of its total and tax rows are compared
// with what the column can show alone.
std::string SheetDiff(const ShownSheet& s, const FileSheet& f, const LevelColumns& cols, bool totalsOff,
                      int memoMax = 200, bool earlierTax = false);
// A cell's text against a stored field: the same text (blanks, line breaks
// and separators aside), or the same number.
bool SameCell(const std::string& shown, const std::string& stored);
// The memo-type row kinds: a memo row and the like, whose record holds one
// text from byte 20 on, and a special memo row "Q" (laid out by column).
bool IsMemoKind(const std::string& kind);
// Whether a cell of that column may show the text: blanks, the overflow
// mark, a number the column holds, or (`maskAllowed`) its total mask, "#"
// over its whole width.
bool CellCanShow(const std::string& shown, const ColumnDef& d, bool maskAllowed);
// The kinds of row whose totals the automatic totals mask when off.
bool IsMaskedKind(const std::string& kind);
// The same sheet on screen: every header (with its breakdown mark) and cell.
bool SameSheetShown(const ShownSheet& a, const ShownSheet& b);

// The label the level bar shows for a parent row: ":" and its heading columns
// (from..to), each as the one line a wide column shows alone (its first line,
// or its text cut to half its width less four bytes), as UTF-8.
std::string ExpectedLabel(const std::string& rec, const LevelColumns& cols, int from, int to);
// The text of a row's node in the level tree: the bytes of its heading
// columns (from..to) as one run, blanks trimmed at both ends, as UTF-8.
std::string NodeTextOf(const std::string& rec, const LevelColumns& cols, int from, int to);

// The signature of a sheet's content: its rows' kinds, marks and columns and
// its closing record's columns, without the record numbers and links a save's
// compaction renumbers and the page numbers the numbering writes.
std::string SheetSignature(const FileSheet& sh);

// Whether the breakdown `was` (read when the undo copy was taken) is gone
// from the files: its records no longer lie where they lay in the level file
// (`bytes`, by extension), and no sheet of its content is left on its level
// of `now`. A compaction before a pack leaves out the breakdowns no row
// reaches (those of rows deleted and recorded) and renumbers the rest: a row
// the undo copy holds with a breakdown so left out comes back without it.
bool BreakdownLeftOut(const FileSheet& was, const EstimateFiles& now, const std::map<std::string, std::string>& bytes);

// A typed entry as a numeric column stores it: not `known` when the checker
// cannot tell (a formula whose answer it cannot tell, a text of two
// points); `refused` when the column's width or the evaluator refuses it
// (the cell keeps its value), with the message that says so (`refusal`,
// empty for any message). `answer`: a formula's, as the evaluator gives it.
struct TypedNumber {
  bool known = false;
  bool refused = false;
  Num value;
  std::string refusal;
  std::optional<FormulaAnswer> answer;
};
TypedNumber TypedNumeric(const std::string& text, const ColumnDef& col, const FormulaWorld& world = {});
// A typed text as a text column ("C", "F", "S") stores it: cut to the width
// in bytes without splitting a double-byte character; a wide column ("W")
// keeps two lines of half its width less two bytes each.
std::string TypedText(const std::string& text, const ColumnDef& col);
// The bytes of each of the two lines of a wide column ("W") `width` bytes
// wide, and whether those lines hold a one-line text (Shift-JIS, without
// trailing blanks) whole.
int WideLineWidth(int width);
bool WideTextHeld(std::string_view sjis, int width);

// Whether a message box is the question an open asks of an estimate of
// another layout (the recovery's own among them).
bool IsLayoutQuestion(const std::string& text);

// What the program says when a recording would take a level file past its
// most records (it records nothing then).
inline constexpr const char* kRecordLimitText = "記録できる最大行数を越えました。";

// What a step did, as far as the edits on screen go.
struct StepSeen {
  bool barChanged = false;    // the level bar names another sheet
  bool recalculated = false;  // all levels were recalculated
  bool openAsked = false;     // the open command was given
  bool fileChosen = false;    // its dialog was answered with a file
  bool declined = false;      // a No or Cancel was answered
  bool modified = false;      // the sheet holds edits not recorded
  bool refused = false;       // a recording was refused at the level's most records
};
// Whether the sheet on screen may still show edits a No gave up or a
// recording refused (and so is not compared with the files) after a step, from whether it might before.
bool EditsGivenUp(bool before, const StepSeen& step);

// Whether a file command (an open, a new estimate, the classification build)
// read the estimate it ends on into the sheet, and so took its undo copy of
// it: the estimate on screen is another than `before`, and not the one a save
// on the way named (`savedAs`: the untitled estimate named at the save
// question, a save as after a pack that failed) and left on screen when the
// command then stopped (its open dialog cancelled, say). A save reads back
// the sheet it writes but takes no undo copy.
bool EstimateLoaded(const std::string& before, const std::string& now, const std::string& savedAs);

// The first difference between two readings of one sheet on screen ("" none).
// With the automatic totals off, a total cell that came to show its mask,
// blanks or another number the column holds is no difference (a repaint
// shows the mask where F3 showed the sum).
// After a recording (`recorded`), which works every formula out anew, an
// answer that a formula feeds may show the formula's answer again.
std::string ShownChange(const ShownSheet& was, const ShownSheet& now, const LevelColumns& cols, bool totalsOff,
                        bool recorded = false);

// The formula that feeds number column `c` of a plain row: the text of the
// nearest formula column at its left, "" when there is none or it is blank.
std::string FeedingFormula(const ShownRow& row, const LevelColumns& cols, int c);

// Whether a row on screen stands for a record blank in all its bytes: no
// cell shows anything and it is a plain printed row. A special row whose
// cells are empty (a memo row «ﾒ» or «Q» without text), a row with a
// breakdown or a non-print row is not blank: its kind, link or mark byte is
// set, so a row delete of a sheet's only row deletes it.
bool ShowsBlankRecord(const ShownRow& row);

// Whether an entry in this column of a row of this kind is refused: total
// rows refuse numbers and formulas in their computed cells.
bool TotalCellRefuses(const std::string& kind, const ColumnDef& col);

// The numbers of a text written with a thousands separator ("4,185,000",
// "-1,234.50"): the amounts a printed page shows. A run of digits,
// separators and points is one when it is written as one: one to three
// digits, groups of a separator and three digits, maybe a point and
// decimals, a minus in front. A run that is not (a text cell printed against
// a price, «5..» and «45,678» read as «5..45,678») tells nothing.
std::vector<std::string> GroupedNumbers(const std::string& text);

// The columns of a level (of the `shown` ones) the amounts are worked out
// from: the numbers typed in (numeric, no row definition) and, with
// `formulas`, the formula columns.
std::vector<int> InputColumns(const LevelColumns& cols, int shown, bool formulas);

// The viewport pixel a drag presses or lets go of in a cell: the middle of
// the part of the cell the grid shows (a column scrolled partly out of the
// pane is cut at the header column and at the pane's edge, a row at the
// caption and the body's foot); false when the grid shows no part of the
// cell there, so that a drag named by its cells never presses the header
// column (a row header click moves down a level) or the caption row.
bool CellDragPoint(const GridModel& g, int col, int row, int& x, int& y);

// What an edition (1..4) does with an expense row ("ｹ"), by the text of
// its level's formula column (UTF-8, blanks trimmed): works it out from the
// rate after the text's first two bytes (`fromRate`), counts it in the sums,
// and the name the open's message gives it where the edition cannot compute
// it ("" none). The equipment edition works the rows without a "[@" rate out
// from its own definitions.
struct ExpenseInEdition {
  bool fromRate = false;
  bool counted = true;
  std::string untold;
};
ExpenseInEdition ExpenseIn(int edition, const std::string& rate);
// The name the open's message gives a row of that kind (UTF-8) in the
// edition, "" where the edition computes it or it is no computed row.
std::string UncomputedName(int edition, const std::string& kind, const std::string& rate);
// The rounding of expense rows an estimate's settings hold ([Boot]
// SKeihiMethod, SKeihiMethodKeta).
struct ExpenseRounding {
  int method = 0;
  int keta = 3;
};
ExpenseRounding ExpenseRoundingOf(const fs::path& iniFile);
// The amount of an expense row made by the calculation-row command ("[@"
// and a rate of "*" or "/") under the running sum: nullopt where the
// estimator cannot tell (another rate, a quotient it cannot pin down).
std::optional<Num> ExpenseAmount(const Num& sum, const std::string& rate, const ExpenseRounding& rounding);
// A level's formula column: its first column of type "S" (0 none).
int FormulaColumnOf(const LevelColumns& cols);
// The first line of the message an open gives for rows the edition cannot compute.
inline constexpr const char* kUncomputedText = "この見積には、この版では計算できない行があります。";

// The edition session `session` of the run runs in: the one the session
// before asked for (`asked`, 0 none), else now and then another than the
// installation's own (kind 2). Written into the program folder's
// KVEDITION.INI before the session starts.
int SessionEdition(std::uint64_t seed, long session, int asked);
bool WriteEditionFile(const fs::path& prog, int edition);

// What an action means to do, held against the sheet after the step.
struct Intent {
  enum class Kind {
    None,
    Type,        // an entry typed into a cell and committed
    Paste,       // the clipboard pasted at the cursor
    Fill,        // 文字欄連続設定 over a one-column selection
    InsertRows,  // 行挿入
    DeleteRows,  // 行削除
    Undo,        // 元に戻す
    LevelDown,   // F9 into the breakdown of the cursor row
    Tree,        // a click on a node of the level tree
    YCalc,       // Ｙ計算 over a selection of one column
    CalcBox,     // a formula entered in the calculator box
    Clear,       // the selected cells cleared (Delete, クリア, 切り取り)
  };
  Kind kind = Kind::None;
  int level = 0;                                // the sheet's level when the action began
  int col = 0, row = 0;                         // the cursor
  int top = 0, bottom = 0, left = 0, right = 0; // the selection (the cursor cell when none)
  int used = 0;                                 // the used rows shown before
  std::string text;    // typed: the editor's text at the commit; paste: the clipboard's text
  std::string commit;  // how a typed entry was committed
  std::vector<std::string> nodePath;  // tree: the node's text and its ancestors', top first
  // A formula typed or entered, worked out where it is committed (its
  // references read there): its answer, and a typed number column's entry
  // as the column stores it.
  std::optional<FormulaAnswer> answer;
  std::optional<TypedNumber> typed;
  bool hidden = false;  // the cursor's column is hidden by the mask screen (typed: not taken)
  // The first of the step's message boxes the commit may bring: a box still
  // open from the step before takes the Enter that opens it as its own, and
  // evaluates its old text again before the new one is entered.
  size_t boxesFrom = 0;
  // The sheet on screen as the action found it: after the selection made for
  // it, whose clicks mark rows while a non-print marking mode runs.
  ShownSheet before;
};

class SoakProgram;

// The reference the reference window shows, by its title 「参考<path>」
// ("" for none).
std::string ShownReference(QWidget* ref);

class Session {
 public:
  explicit Session(const SessionContext& ctx);
  ~Session();
  [[noreturn]] void Run();

  // Whether a part of the estimator is switched off (KORVANE_SOAK_OFF, a
  // list of: layout-no, layout, untouched, paste, refusal, objects, limit;
  // and a check alone by its name).
  static bool Off(const char* part);

  // --- Randomness and the record of what was done ---
  int Rand(int n);                 // 0 .. n-1
  bool Chance(int percent);
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[size_t(Rand(int(v.size())))]; }
  void Act(const std::string& what);  // one action (or answer) of the estimator
  [[noreturn]] void Violation(const std::string& kind, const std::string& detail);
  void Note(const std::string& line);
  // Whether the estimate's tree is shown beside the sheet (row commands then
  // record the sheet, to show it in the tree).
  bool TreeShown() const;
  void Dump(const std::string& title);  // a line for the parent: "B" box texts and such
  void CheckCount(const std::string& kind, long n = 1) { checks_[kind] += n; }
  void SendChecks();

  // Answers of the user to what the program asks (the Qt seam's boxes).
  int AnswerMsgBox(const std::string& text, int style);
  std::optional<std::string> AnswerInputBox(const std::string& prompt);
  std::optional<std::string> AnswerOpenFile();
  std::optional<std::string> AnswerSaveFile(const std::string& title);
  void AnswerModal(const std::string& window, int tries = 0);

 private:
  // ---- actions (soak_actions.cpp) ----
  void Step();
  void Settle();
  EDTSHEET_FRM& W();
  QWidget* Loaded(std::string_view window);
  GridModel& Grid();
  GridView* View();
  QWidget* KeyTarget();
  // Where the keys go: a text field (a cell entry, the calculator box)
  // takes Ctrl+V, Ctrl+X, Ctrl+Z and Delete itself; the sheet's own keys
  // (Delete) reach it only with the focus on the grid.
  bool TextFieldHasKeys();
  bool GridHasKeys();
  void Key(int qtKey, int mods = 0);
  void KeyTo(QWidget* target, int qtKey, int mods = 0);
  bool ClickGrid(GridView* view, int col, int row, int mods = 0, bool right = false, bool dbl = false);
  bool ClickCell(int col, int row, int mods = 0, bool right = false, bool dbl = false);
  // By a click now and then (never with `keysOnly`), else by the arrow keys.
  void GoToCell(int col, int row, bool keysOnly = false);
  void TypeText(const std::string& utf8);
  std::string RandomEntry(int col);
  // The item rows where a number typed into `col` leaves the amount a
  // fraction: another number column of the row holds a quantity with
  // decimals (for a column without), or a price that is no whole hundred
  // (for a column with decimals).
  std::vector<int> RowsLeavingAFraction(const LevelColumns& cols, int col);
  void Commit();
  bool Menu(const std::string& name, int index);
  // The menu item can be chosen: shown and enabled, and so is every menu
  // above it up to the menu bar.
  bool MenuReachable(const std::string& name, int index);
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
  void RowCommand(int item);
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

  // ---- roundings (soak_roundings.cpp) ----
  void ActOptions();
  void ActYCalc();
  void AnswerOptions(QWidget* dlg);
  // OK stored the options: no check refused a value.
  bool OptionsStored() const;
  // The settings file holds the rule in force after an OK: the tax page's
  // values, or the rule as it was.
  void CheckOptions(const TaxRule& fileRule);
  // The rule in force after the step: the settings file's where an estimate
  // was `loaded`, the installation's after 新規作成 (`newDone`), the tax
  // page's after an OK stored it; else as it was. The expense rounding
  // follows the settings files alike (the estimator never changes it).
  void FollowTaxRule(const TaxRule& fileRule, const ExpenseRounding& fileExpense, bool loaded, bool newDone);
  ExpenseRounding expense_;  // the expense rounding the program works with
  // At the program's end: a settings file that held another rule leaves the
  // sheets of the packed estimate to be read under it.
  void NoteEarlierTaxesAtEnd();
  // The tax rows of the files' sheets may hold a tax of an earlier rule:
  // every sheet with a tax row when the rule changes, every breakdown copied
  // from a reference (worked out under the reference's rule). Kept by their
  // signatures' hashes, and in the soak's folder for the later sessions.
  void NoteEarlierTaxes(const std::set<std::string>& signatures);
  void LoadEarlierTaxes();
  bool EarlierTaxSheet(const std::string& signature) const;
  // Whether the sheet on screen may show in column `col` the tax `shown` of
  // an earlier rule on the sum `sum`: it is a sheet of the files so noted,
  // as read (remembered until the screen reads another sheet).
  bool ScreenTaxEarlier(const ShownSheet& s, int level, int col, const Num& sum, const std::string& shown);
  // Whether the totals of the sheet on screen and of the files' `sheet` may
  // differ by a tax rule: the file's sheet was worked out under an earlier
  // one, or the screen still shows a tax of an earlier one (a sheet read is
  // not worked out again, and a recording works it out without painting it),
  // or by an edition: the files were written by another (EditionMayLag).
  bool TotalsMayDiffer(const FileSheet& sheet) const;

  // ---- intents (soak_intent.cpp) ----
  void Mean(Intent::Kind kind);  // the action's intent, from the cursor and selection now
  void MeanFormula();            // a typed or entered text's answer, worked out where it is committed
  void CheckIntent(const ShownSheet& after, const EstimateFiles& f);
  void CheckTyped(const ShownSheet& after);
  void CheckPasted(const ShownSheet& after);
  void CheckFilled(const ShownSheet& after);
  void CheckCleared(const ShownSheet& after);
  void CheckRowsMoved(const ShownSheet& after);
  void CheckUndone(const ShownSheet& after, const EstimateFiles& f);
  void CheckTreeClick(const EstimateFiles& f, bool moved);
  void CheckYCalc(const ShownSheet& after);
  void CheckCalcBox(const ShownSheet& after);
  // `read`: the step read a sheet (a move, an open, 新規作成), which takes
  // the undo copy of the sheet read.
  void UndoModel(const ShownSheet& after, bool read);
  bool TypedTakesNoCopy();
  bool BoxSeen(const std::string& start) const;

  // ---- more commands (soak_commands.cpp) ----
  void ActNew();
  void ActPrint();
  void ActPrintSettings();
  void ActRecent();
  void ActQuit();
  void ToolUser();
  void ActCover();
  void ActKouji();
  void ActEquipmentRows();
  void ActView();
  void ActObjects();
  void ActClassify();
  void ActCompoundSearch();
  void ActDrag();
  void ActCrashRoad();
  void ActToolbarButton();
  std::string PdfPath();
  void CheckViewed(const ShownSheet& after, const FileSheet* held);  // held: the files' sheet of the path shown
  void CheckNew(const ShownSheet& after);
  void CheckPrinted();
  void CheckClassified();
  void CheckCompound();
  void AnswerPrintDialog(QWidget* dlg);
  void AnswerPrintSetUp(QWidget* dlg);
  void AnswerKensaku(QWidget* dlg);
  void AnswerSiwakeMake(QWidget* dlg);

  // ---- leaving the estimate (soak_leaving.cpp), damaged estimates opened (soak_damaged_open.cpp) ----
  struct LeaveWatch;
  void ActLeave();
  void ActDamagedOpen();
  // What the estimator knows of the estimate it is about to leave by a
  // command (`given`: there to give); the first of the step's boxes it may
  // bring.
  size_t WatchLeaving(const std::string& road, bool given);
  // The leaving watched, held to the answer of its question (`ended`: the
  // program ended on the way, and this process ends after the check).
  void CheckLeft(bool ended);
  void CheckLeftFile(const LeaveWatch& w);
  // The program ends through its close: a leaving under way is checked first.
  void LeftAtEnd();
  // The answer an action chose for the next open dialog, given once.
  std::optional<std::string> PlannedOpen();
  // 開く, its dialog answered with `file` (fileChosen_ when it was asked).
  void OpenByDialog(const std::string& file);
  std::shared_ptr<LeaveWatch> leaving_;
  std::string plannedOpen_;

  // ---- estimates of another layout or record form (soak_opened.cpp) ----
  void ActLayoutRoad();
  // The sheet taken up to level 1, where the file commands are given (false
  // when it could not be).
  bool ToLevelOne();
  void ActAsStored();
  [[noreturn]] void ActKill();
  void AnswerRecovery(QWidget* wizard);
  // A layout question answered (and the file it opens read as it lies).
  void LayoutAnswered(const std::string& text, const std::string& answer);
  std::string OpenAnswers() const;
  // After an open of a named estimate: its work files and the top sheet on
  // screen hold the file's values by heading.
  // True when the file holds another tax rule than its work files now do
  // (opened in the current settings): its sheets keep the file's taxes.
  bool CheckOpenedAsStored(const std::string& estimate, const std::string& workBase, const ShownSheet& shown);
  void CheckAsStoredFollowUp(const std::string& estimate, const std::string& workBase);
  void CheckOpenRefused(const std::string& estimate);
  std::string openingFile_;  // the file an open was given this step (its dialog, the command line)
  struct QuestionSource {
    std::string path;
    OwnReading source;
  };
  std::optional<QuestionSource> questionSource_;  // the file the step's layout question named, as it lay
  std::string layoutAnswer_, fitAnswer_;          // the step's answers to the layout questions
  bool olderNotOpened_ = false;                   // the step's open of an older form declined or refused
  bool olderLeftUntitled_ = false;                // ... refused after the estimate before was closed: 無題 shown
  // The estimate just opened, held to its file until the estimator changes
  // something: what the file held, and whether the estimator wrote it just
  // before (a sample in another form: its totals are its rows' sums).
  struct AsStored {
    std::string path;
    OwnReading source;
    bool pristine = false;
    bool unusual = false;  // of another layout or record form, or a sample just written
  };
  std::optional<AsStored> asStored_;
  std::string asStoredStep_;  // the step's follow-up of such an open ("" none)
  std::pair<std::string, FileStamp> pristine_;  // the file the estimator last wrote as a sample, as it wrote it
  std::string nextStart_;     // the estimate the next session starts on, when the program ends in this step
  bool recovered_ = false;    // the session's start ran the recovery wizard through
  int recoverySteps_ = 0;

  // ---- rows another program copied, pasted (soak_paste.cpp) ----
  void ActPasteCopied();

  // ---- a new breakdown left untyped into (soak_untouched.cpp) ----
  void ActUntouchedRoad();
  void CheckUntouched(const ShownSheet& shown, const EstimateFiles& f, bool moved);
  // The new breakdown the estimator went down into and has not typed into:
  // the rows of the path to its parent row, and that row as the files held
  // it then.
  struct Untouched {
    int level = 0;
    std::string estimate;
    std::vector<int> path;
    std::string parent;
  };
  std::optional<Untouched> untouched_;
  std::string stepAction_;  // the name of the step's action (soak_actions.cpp)
  FileStamp jobBefore_;     // the print job file before the step

  // ---- objects put into a sheet, and the row commands around them (soak_objects.cpp) ----
  void ActObjectRoad();
  void PutObject();
  void CommandAroundObjects();
  // Every object of the sheet on screen on the row that carries its mark;
  // on the sheet the road put them on, every mark's object there. `flushed`:
  // the step saved or read the estimate anew, and the files hold every
  // sheet's objects (each in the object file its closing record names, on
  // its row).
  void CheckObjects(const ShownSheet& shown, const EstimateFiles& f, const std::string& workBase, const std::string& bar,
                    bool flushed);
  // The sheet the estimator put objects on, and the marks of those it holds
  // to their rows (a mark typed into the row, the same number in the
  // object's bytes).
  struct ObjectRoad {
    std::string estimate, bar;
    std::set<long> live;
    int steps = 0;
    bool saved = false;
  };
  std::optional<ObjectRoad> objectRoad_;
  std::map<long, int> objectRowsBefore_;  // the row of each object on screen after the step before
  // The marks and objects of each sheet as it was last shown (by estimate,
  // level and level bar): a step that edits a sheet and leaves it (an entry
  // left open when F9 or a level button records it) is judged on the return
  // against the sheet as it was before that step.
  struct ObjectSheetSeen {
    std::map<long, std::set<int>> marked;
    std::map<long, int> rows;
    int step = 0;
  };
  std::map<std::string, ObjectSheetSeen> objectSheetsSeen_;
  bool MarkTypedOverAsLeft(const std::string& estimate, long serial, int row, const std::set<int>& marksNow) const;
  // Objects whose row lost their mark by an edit of its cell: held to their
  // marks no more, in this session and the ones after.
  bool Detached(long serial);
  void Detach(long serial);
  // Estimates a session of the equipment edition had open, kept in the
  // soak's folder: that edition neither loads nor saves sheet objects, so
  // rows it moved and saved left their objects where they were.
  bool EquipmentEdited(const std::string& estimate) const;
  void NoteEquipmentEdited(const std::string& estimate);
  // A press at (x, y) of the grid's viewport about to drag: an object under
  // it is moved with the mouse, away from its mark.
  void ObjectGrabbedAt(int x, int y);
  std::set<long> detachedObjects_;
  bool detachedRead_ = false;
  // The first text column of the shown level wide enough for a mark (0 none).
  int WideTextColumn();
  // `text` typed into a cell and entered with Enter, as one undoable entry;
  // false when no cell editor opened.
  bool TypeWithEnter(int col, int row, const std::string& text, const std::string& what);

  // ---- the older forms the open dialog offers (soak_older.cpp) ----
  void ActOlderForm();
  // On the estimate of the lower-case name the road opened: an edit, then
  // 上書き保存, which writes the file open.
  void ActOlderSave();
  struct OlderSave {
    std::string path;   // the file open
    std::string bytes;  // as it was opened
  };
  std::optional<OlderSave> olderSave_;
  bool olderAsked_ = false;  // the road's questions are answered OK and はい mostly

  // ---- a level filled near its most records (soak_limit.cpp) ----
  void ActLimitRoad();
  // Whether the estimate filled is still open; once left, its file is the
  // sample again (a recent entry may open it).
  bool OnLimitRoad();
  void FillLimitedLevel();
  // No level file from level 3 on grows past its most records, a step that
  // says so changes no level file, an estimate opened past them (`opened`:
  // read this step) says so.
  void CheckLimit(const std::map<std::string, std::string>& bytes, bool opened);
  struct LimitRoad {
    std::string estimate;  // the filled estimate
    int steps = 0;
    bool past = false;     // filled past its most records
    // The level-3 records it was opened with, its most records, its record
    // length.
    int opened = 0, limit = 0, length = 0;
    // The one-cell change on a file already past them: the step that went
    // down to its sheet, the text typed (recorded, then saved), the step of
    // the save.
    long downStep = -1, editStep = -1;
    std::string edit;
    bool edited = false, editDeclined = false;
    long savedStep = -1;
  };
  // On a file already past its most records, a one-cell change on an
  // existing row, recorded at once by going up.
  bool EditPastLimit();
  std::optional<LimitRoad> limitRoad_;

  // ---- a reference opened through a conversion rule (soak_rules.cpp) ----
  void ActRuleRoad();
  // The rule window: slots changed at random, then OK or Cancel.
  void AnswerRuleDialog(QWidget* dlg);
  // The rule's question names every misfit, いいえ converts nothing, rows
  // copied from the converted reference hold numbers in numeric columns.
  void CheckRules(const EstimateFiles& files);
  struct RuleLines {  // an editor text field fed by a two-line text field
    int e = 0;        // the editor field (its level-1 column less one)
    RefField m, r;
  };
  struct RuleRoad {
    std::string before, reference;      // the reference shown before, the one opened through the rule
    std::vector<std::string> expected;  // editor fields fed by a field of another type or a wider one
    std::vector<RuleLines> lines;
    std::vector<int> numeric;  // the editor's numeric level-1 columns
    bool okPressed = false, converted = false, beforeKnown = true;
    bool opening = false;  // its open asked this step, the rule window not yet answered
    int steps = 0, copies = 0;
  };
  std::optional<RuleRoad> ruleRoad_;
  void CheckRuleLines(const RuleRoad& road);
  void CheckRuleNumbersShown(const RuleRoad& road);
  std::string openingReference_;  // the file the reference window's open dialog was given

  // ---- hand-offs to the programs of ours (soak_handoff.cpp) ----
  // A message in which the print program refuses a file the editor wrote;
  // a job or cover hand-off naming a record the level files do not hold.
  void CheckHandedFiles(const EstimateFiles& f);
  FileStamp coverBefore_;  // the cover hand-off before the step

  // ---- formulas (soak_formulas.cpp) ----
  // Where a formula goes: the cursor's cell (a number column, a formula
  // column) or the calculator box over it, on the sheet on screen.
  FormulaSite SiteFor(FormulaSite::Where where, int col);
  // What a formula typed or entered on the sheet reads: "[[" an empty row,
  // "[$" the parent row (as the files hold it, when the path is known), "[#"
  // the sheet's closing record as the totals line `before` shows it.
  FormulaWorld EnteredWorld(int level, const ShownSheet& before);
  // The row of the level above that owns the sheet on screen, as the files
  // hold it (the program's copy is recorded with it): when the path is known.
  std::optional<std::string> ParentRecord(int level);
  // A text typed, entered or pasted: the names it may assign may be in the
  // program's variable table from now on.
  void NoteAssignedNames(const std::string& text);
  // A formula the program was seen to evaluate: the names it entered are in
  // the table; one that ended on the 250th name left the table full.
  void FormulaSeen(const FormulaAnswer& a);
  // The formulas' answers by kind, and the skips by why.
  void CountAnswer(const std::string& where, const FormulaAnswer& a);
  VariableKnowledge vars_;

  // ---- estimates opened in other editions (soak_editions.cpp) ----
  // An expense row made with a rate, or the program ended to start again in
  // another edition on the estimate.
  void ActEditionRoad();
  // After a step that read an estimate (`loaded`), or told of rows: the
  // message names exactly the rows of the files the edition cannot compute,
  // once.
  void CheckEditions(const EstimateFiles& f, bool loaded);
  // As an estimate is read (before its open is held): whether its files
  // hold rows the editions work out differently, after a session of another
  // edition (EditionMayLag).
  void EditionLagOf(const EstimateFiles& f);
  // Whether the estimate was read after a session of another edition with
  // rows the editions work out differently: the screen may show the sums
  // and amounts that edition worked out (the files hold this one's, worked
  // out as they are written); an open, which works the sheet out in this
  // edition, may show this one's where the files hold the other's. Until a
  // recalculation of all levels with the totals on works every sheet out.
  bool EditionMayLag() const { return editionLag_; }
  bool editionLag_ = false;
  // The edition, the open estimate's expense rounding, and whether expense
  // amounts are held to their rates.
  void EditionRules(int& edition, ExpenseRounding& rounding, bool& values);
  bool expenseAsked_ = false;  // the step's expense row asks its rate (answered with one mostly)
  int nextEdition_ = 0;        // the edition the next session starts in, when the program ends in this step
  bool editionSaved_ = false;  // the road saved the estimate, to end the program next
  bool expenseMade_ = false;   // the session made an expense row with a rate (the road then ends it soon)
  // Where the step's opens were given (a file chosen, a recent file), as the
  // number of the step's boxes before each: every open tells once.
  std::vector<size_t> opensAt_;

  // ---- checks (soak_checks.cpp) ----
  void CheckAll(const std::string& after);
  ShownSheet ReadShown();
  void CheckShownSheet(const ShownSheet& s, const LevelColumns& cols, int level);
  void CheckFileSheets(const EstimateFiles& f, const std::set<std::string>& changed);
  // Every carry into a parent row of a breakdown sheet whose signature is in
  // `changed` (all of them when it is null).
  void CheckCarries(const EstimateFiles& f, const std::set<std::string>* changed);
  void CheckLevelBar(const EstimateFiles& f, const ShownSheet& s, bool compare);
  FileSheet FirstVisitSheet(const std::string& parent, int level);
  const FileSheet* PathSheet(const EstimateFiles& f, std::optional<FileSheet>& firstVisit);
  void CheckSaved(const EstimateFiles& f, const std::string& workBase);
  void CheckReopened(const EstimateFiles& f);
  void BeforeSave();
  void BeforeOpen();
  void CheckForeignFiles();
  std::string CurrentEstimatePath();
  std::string Snapshot(const EstimateFiles& f);
  const LevelColumns& Cols(int level);
  // Whether the level bar (as CheckAll reads it) names another sheet than before the step.
  bool BarMoved(const std::string& bar) const;
  int ShownLevel();

  SessionContext ctx_;
  std::mt19937_64 rng_;
  long step_ = 0;
  std::map<std::string, long> checks_;  // by kind, not yet sent
  std::string lastAction_;
  std::unique_ptr<SoakProgram> program_;
  std::vector<LevelColumns> layout_;
  std::string layoutFile_;
  RecordForm form_;  // the work set's record length and link base, from its settings file
  std::map<std::string, FileStamp> foreign_;  // files outside the data and work folders
  // What the last action asked the checks for.
  bool navigated_ = false;
  bool recalculated_ = false;
  bool saveAsked_ = false;
  bool openAsked_ = false;
  bool fileChosen_ = false;  // the open dialog was answered with a file
  bool nameRefused_ = false;  // the save dialog was cancelled during this step
  std::string savedAs_;      // the estimate a file-name dialog named in the step
  bool reopenDue_ = true;  // the session's start is a reopen
  std::string estimateBefore_;
  FileStamp packedBefore_;
  FileStamp workStampBefore_;
  struct SavedRows {
    FileStamp stamp;
    std::string rows;
  };
  std::map<std::string, SavedRows> savedRows_;  // by packed file
  // The automatic totals as the estimator switched them (the settings file at
  // the start, then each 合計表示 and 全階層再計算 given): not the check mark.
  bool totalsOn_ = true;
  // Sheets whose totals in the files may predate their rows: those of a
  // recalculation of all levels by its key while the totals were off (it
  // carries and rewrites, and calculates nothing), by their signature.
  std::set<std::string> staleSheets_;
  // The signatures of the sheets of the files as last read, by level.
  std::set<std::string> sheetsBefore_;
  bool sheetsKnown_ = false;  // sheetsBefore_ is of this estimate
  bool declined_ = false;    // the user said No or Cancel during this step
  std::vector<std::string> stepBoxes_;  // message box texts of this step
  Intent intent_;            // what the step's action meant to do
  bool undoable_ = false;    // the step's action took one undo copy of the sheet before it (if any)
  bool mayCopy_ = false;     // the step's action may have taken an undo copy
  bool recalcAsked_ = false; // 全階層再計算 was given
  bool moveAsked_ = false;   // a command that reads another sheet was given (a tree click, a search's jump)
  bool newAsked_ = false;    // 新規作成
  ShownSheet shownBefore_;   // the sheet on screen after the step before
  // The sheet on screen as the step's selection left it, when it selected
  // first: a click in a non-print marking mode marks its row before the
  // command starts.
  std::optional<ShownSheet> selectedOn_;
  int levelBefore_ = 1;
  bool cleanBefore_ = false; // the sheet on screen was the files' sheet on the path after the step before
  std::optional<ShownSheet> undoCopy_;  // the sheet an undo gives back, when the estimator knows it
  // The breakdowns of the rows of a sheet on screen ([r], none where the row
  // has none or the screen was not the files' sheet): of the undo copy, of
  // the sheet after the step before and of the sheet now.
  std::vector<std::optional<FileSheet>> undoBreakdowns_, breakdownsBefore_, breakdownsNow_;
  std::vector<std::optional<int>> path_; // the row of each level above the sheet on screen, when known
  std::string estimateShown_;  // the estimate the title named after the step before
  bool foreignTaken_ = false;
  std::string barBefore_;  // the level bar after the step before
  bool givenUp_ = false;    // edits given up by a No may still be on screen
  TaxRule tax_;  // the rule the program works the tax out by
  bool settingsFileDiffers_ = false;        // the estimate's settings file holds another
  std::set<std::size_t> earlierTaxes_;      // signatures (hashed) of sheets whose tax may predate the rule
  std::set<std::string> screenTaxEarlier_;  // taxes of such a sheet on screen, as read
  // What the options dialog was given and left with: its tax page's rate,
  // rounding method and unit, and whether OK was pressed.
  struct OptionsChoice {
    bool taxPage = false;
    bool ok = false;
    std::string percent;
    int method = -1, keta = -1;
  };
  bool optionsAsked_ = false;
  OptionsChoice options_;
  // Ｙ計算: the rate the input box was left with (and whether by OK), and
  // the answers to the rounding digit's question in turn.
  std::string yRate_;
  bool yRateOk_ = false;
  std::vector<std::string> yUnits_;
  // The heading columns the level bar's labels show (-1: none), of the open
  // estimate's settings.
  int captionFrom_ = -1, captionTo_ = -1;
  int downCopyFrom_ = -1, downCopyTo_ = -1;  // the heading columns a new breakdown's first row takes
  int memoMax_ = 200;                        // the bytes of a memo row
  std::vector<int> recordsBefore_;           // the records of each level file before the step
  std::map<std::string, std::string> bytesBefore_;  // the level files before the step, by extension
  bool referenceCopy_ = false;               // the step copied from the reference window
  bool entryOpenAtStart_ = false;            // a cell entry was still open when the step began
  // The further commands of the step, and what their checks need.
  bool printAsked_ = false;
  std::map<std::string, FileStamp> pdfBefore_;  // the PDF folder before a print, by file name
  bool viewAsked_ = false;       // a display command: no file or cell changes
  bool paperAsked_ = false;      // a paper: it may record the sheet to number its pages
  std::string viewFiles_;        // the level files' key before it
  std::string dispMode_ = "縦";  // 階層表示設定: the level bar shows headings ("縦", "横") or totals ("縦計")
  // A jump to a search hit writes the labels as the parents' headings
  // whatever the display mode; showing the totals, they stay so until the
  // program writes the level bar anew (a record, a move, a recalculation).
  bool searchJumped_ = false;  // the step jumped to a hit of the estimate
  bool barHeadings_ = false;   // the labels read as headings since such a jump
  bool classifyAsked_ = false;
  std::string classifySource_;
  int classifyKind_ = 1;         // 仕訳１ or 仕訳２
  struct SearchCondition {
    std::string field, text;
    bool blanks = false;
  };
  std::vector<SearchCondition> searchConditions_;
  bool searchAsked_ = false;     // a search was started
  bool compoundSearch_ = false;  // by the compound search dialog
  int searchCol_ = 0;            // a simple search's column (the editor's cursor column)
  std::string searchText_;
  bool recalcWithTotalsOff_ = false;         // the recalculation was given by its key with the totals off
  EstimateFiles files_;   // the level files as last decoded
  std::string filesKey_;  // their sizes and hashes then
  std::string dataKey_;   // their hashes without the page numbers
  std::vector<std::string> busyTexts_;  // the busy window's texts during the step
  QWidget* watched_ = nullptr;  // the modal dialog up, and since when
  std::chrono::steady_clock::time_point watchedSince_;
  int sameBoxInARow_ = 0;
  std::string lastBox_;
  friend class SoakUi;
};

}  // namespace soak
}  // namespace kv
