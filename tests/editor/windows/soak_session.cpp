// The random estimator's run and sessions: the parent forks one process per
// program session (closing the program ends its process, as it does for the
// user) and gathers what the sessions report; a session starts the whole
// program as main() does, on the Qt seam with the user's answers drawn at
// random from the buttons of each box and dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThreadPool>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app_shutdown.h"
#include "app/program_entry.h"
#include "app/windows/program_wiring.h"
#include "calc/calc_engine.h"
#include "classify/siwake_master.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "platform/instance_lock.h"
#include "platform/qt/qt_ui.h"
#include "print/print_forms.h"
#include "state/program_state.h"
#include "storage/file_commands.h"
#include "storage/windows/file_commands_wiring.h"
#include "support/build_paths.h"
#include "support/program_files.h"
#include "support/qt_test_app.h"

namespace kv::soak {

namespace {

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// One line to the parent, whole or not at all (lines are short).
void PipeLine(int fd, const std::string& kind, const std::string& text) {
  std::string line = kind + "\t" + text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  line += '\n';
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= size_t(n);
  }
}

// The buttons of a message box of that style, by their answers.
std::vector<int> ButtonsOf(int style) {
  switch (style & kMsgButtonsMask) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

const char* AnswerName(int a) {
  switch (a) {
    case vbOK: return "OK";
    case vbCancel: return "Cancel";
    case vbAbort: return "Abort";
    case vbRetry: return "Retry";
    case vbIgnore: return "Ignore";
    case vbYes: return "Yes";
    case vbNo: return "No";
    default: return "?";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The Qt seam with the estimator answering
// ---------------------------------------------------------------------------

class SoakUi : public QtUi {
 public:
  Session* s = nullptr;
  int MsgBox(std::string_view text, int style, std::string_view) override {
    return s ? s->AnswerMsgBox(std::string(text), style) : vbCancel;
  }
  std::optional<std::string> InputBox(std::string_view prompt, std::string_view, std::string_view) override {
    return s ? s->AnswerInputBox(std::string(prompt)) : std::nullopt;
  }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override {
    return s ? s->AnswerOpenFile() : std::nullopt;
  }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& req) override {
    return s ? s->AnswerSaveFile(req.title) : std::nullopt;
  }
  std::optional<long> ColorDialog(const ColorDialogRequest&) override { return std::nullopt; }
  std::optional<FontDialogFont> FontDialog(const FontDialogRequest&) override { return std::nullopt; }
  std::optional<PrintDialogPages> PrintDialog(const PrintDialogRequest&) override { return std::nullopt; }
  bool OpenDocument(std::string_view) override { return false; }
  void Beep() override {}
  void ShowModal(std::string_view windowName) override {
    if (s) s->AnswerModal(std::string(windowName));
    QtUi::ShowModal(windowName);
  }
  void SetWindowText(std::string_view windowName, std::string_view control, std::string_view text) override {
    // What the busy window tells the user (a long command at work).
    if (s && windowName == "Msg_Frm" && control == "Label") s->busyTexts_.emplace_back(text);
    QtUi::SetWindowText(windowName, control, text);
  }
  [[noreturn]] void EndProgram(int exitCode) override;
};

// The program as main() wires it, on a program folder of the soak's own.
class SoakProgram {
 public:
  SoakProgram(const SessionContext& ctx, Session* s)
      : folderInstance_(ProgramFolderLockPath(ctx.prog), true), shutdown_(ProgramShutdownSteps(ui)) {
    ui.s = s;
    st.calc = &calc_;
    st.print = &print_;
    st.classify = &classify_;
    WireFileCommands(ui, st, files_);
    ctx_.ProgramFolder = ctx.prog;
    ctx_.ProgramFile = ctx.prog + "/korvane";
    ctx_.CommandLine = ctx.estimate;
    ctx_.Instance = &instance_;
    ctx_.FolderInstance = &folderInstance_;
    RegisterProgramWindows(ui, st, ctx.prog, ProgramEditorHooks(ui, st, shutdown_));
  }
  void Start() { Main(st, ctx_, ProgramStartupSteps(ui)); }

  SoakUi ui;
  ProgramState st{ui};

 private:
  CalcEngine calc_;
  PrintForms print_;
  SiwakeMasters classify_;
  FileCommands files_;
  InstanceLock instance_;
  InstanceLock folderInstance_;
  ShutdownSteps shutdown_;
  StartupContext ctx_;
};

namespace {
Session* g_session = nullptr;
}


QWidget* Session::Loaded(std::string_view window) { return program_->ui.LoadedWindow(window); }

void Session::BeforeSave() {
  saveAsked_ = true;
  estimateBefore_ = CurrentEstimatePath();
  packedBefore_ = StampOf(estimateBefore_);
}

void Session::BeforeOpen() {
  openAsked_ = true;
  estimateBefore_ = CurrentEstimatePath();
  const std::string name = estimateBefore_.empty() ? "無題" : fs::path(estimateBefore_).stem().string();
  workStampBefore_ = StampOf(ctx_.prog + "/WORK/" + name + ".Y1");
}

EDTSHEET_FRM& Session::W() {
  EDTSHEET_FRM* w = LoadedEditWindow(program_->ui);
  if (!w) Violation("no-window", "the main window is gone");
  return *w;
}

void SoakUi::EndProgram(int exitCode) {
  if (g_session) {
    g_session->LeftAtEnd();
    g_session->NoteEarlierTaxesAtEnd();
    g_session->SendChecks();
    if (!g_session->nextStart_.empty()) g_session->Note("F\t" + g_session->nextStart_);
    if (g_session->nextEdition_ != 0) g_session->Note("E\t" + std::to_string(g_session->nextEdition_));
    g_session->Note("END\t" + std::to_string(exitCode));
  }
  std::fflush(nullptr);
  std::_Exit(exitCode == 0 ? kClosed : exitCode);
}

// ---------------------------------------------------------------------------
// The session
// ---------------------------------------------------------------------------

Session::Session(const SessionContext& ctx) : ctx_(ctx), rng_(Mix(ctx.seed)), step_(ctx.firstStep) {
  g_session = this;
  // The formulas of the estimates, written in earlier sessions too, are
  // worked out again by the program: the names they assign may be in its
  // table from the start.
  vars_.maybe.insert(GeneratedNames().begin(), GeneratedNames().end());
}

Session::~Session() = default;

bool Session::Off(const char* part) {
  const char* off = std::getenv("KORVANE_SOAK_OFF");
  return off && ("," + std::string(off) + ",").find("," + std::string(part) + ",") != std::string::npos;
}

int Session::Rand(int n) { return n <= 1 ? 0 : int(rng_() % std::uint64_t(n)); }
bool Session::Chance(int percent) { return Rand(100) < percent; }

void Session::Act(const std::string& what) {
  if (const char* from = std::getenv("KORVANE_SOAK_DUMP_ACTS");
      from && step_ >= std::atol(from) && program_ && LoadedEditWindow(program_->ui) && what.rfind("  box", 0) != 0 &&
      what.rfind("  dialog", 0) != 0) {
    Settle();
    Dump("before «" + what + "»");
  }
  lastAction_ = what;
  PipeLine(ctx_.pipeFd, "A", std::to_string(step_) + "\t" + what);
  if (ctx_.trace) std::fprintf(stderr, "[%ld] %s\n", step_, what.c_str());
}

void Session::SendChecks() {
  for (const auto& [kind, n] : checks_) PipeLine(ctx_.pipeFd, "K", kind + "\t" + std::to_string(n));
  checks_.clear();
}

void Session::Note(const std::string& line) {
  const size_t tab = line.find('\t');
  PipeLine(ctx_.pipeFd, line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
}

bool Session::TreeShown() const { return program_->st.TreeShown; }

void Session::Dump(const std::string& title) {
  // The sheet as shown and as the program holds it, for cutting a run down.
  GridModel& g = Grid();
  std::fprintf(stderr, "---- %s\n", title.c_str());
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  g.GetSelection(c1, r1, c2, r2);
  std::fprintf(stderr, "memo editor %d, focus %s, modified %d, level %d, used rows %d, recalc %d, grid cursor %d,%d, program cursor %d,%d, selection %d %d,%d-%d,%d\n",
               int(W().MemoEditor().Visible()),
               QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "-",
               int(program_->st.SheetModified), program_->st.CurrentLevel, program_->st.UsedRows,
               int(program_->st.ReCalcFlag), g.CurrentCol(),
               g.CurrentRow(), program_->st.CurrentCol, program_->st.CurrentRow, int(g.HasSelection()), c1, r1, c2, r2);
  {
    const ProgramState& st = program_->st;
    std::string masks;
    for (int c = 1; c <= g.ColCount(); ++c)
      masks += st.MaskDef[size_t(st.CurrentLevel)][size_t(c)][size_t(std::clamp(st.XMASK[size_t(st.CurrentLevel)], 0, 5))];
    std::fprintf(stderr, "mask screen %d «%s», edit mode %d, editing %d, cell committing %d, edit active %d\n",
                 st.XMASK[size_t(st.CurrentLevel)], masks.c_str(), g.EditMode(), int(g.Editing()), int(st.CellCommitting),
                 int(st.CellEditActive));
  }
  for (int r = 1; r <= std::min(g.LastBodyRow(), std::max(program_->st.UsedRows, 1) + 2); ++r) {
    std::string line = "[" + g.CellText(0, r) + " c" + std::to_string(g.CellColour(0, r)) + "]";
    for (int c = 1; c <= g.ColCount(); ++c) line += "|" + Trim(g.CellText(c, r));
    for (size_t i; (i = line.find_first_of("\r\n")) != std::string::npos;) line.replace(i, 1, "~");
    const std::string& rec = program_->st.SheetRows[size_t(r)];
    std::fprintf(stderr, "%s   rec:%s|%s\n", line.c_str(), rec.substr(0, 19).c_str(),
                 rec.size() > 200 ? rec.substr(153, 45).c_str() : "");
  }
  std::string line = "[totals]";
  for (int c = 1; c <= g.ColCount(); ++c) line += "|" + Trim(g.CellText(c, g.TotalsRow()));
  std::fprintf(stderr, "%s\n", line.c_str());
}

void Session::Violation(const std::string& kind, const std::string& detail) {
  if (std::getenv("KORVANE_SOAK_DUMP")) Dump(kind + " at step " + std::to_string(step_) + ": " + detail);
  SendChecks();
  PipeLine(ctx_.pipeFd, "V", kind + "\t" + std::to_string(step_) + "\t" + detail);
  std::fflush(nullptr);
  std::_Exit(kViolation);
}

int Session::AnswerMsgBox(const std::string& text, int style) {
  const std::vector<int> answers = ButtonsOf(style);
  // The soak's own folder varies from run to run.
  std::string shown = text;
  for (size_t at; (at = shown.find(ctx_.prog)) != std::string::npos;) shown.replace(at, ctx_.prog.size(), "<prog>");
  Note("B\t" + shown);
  // Error reports of a routine's handler are faults whatever the user does.
  if (text.find("ｴﾗｰNo") != std::string::npos) Violation("error-box", text);
  sameBoxInARow_ = text == lastBox_ ? sameBoxInARow_ + 1 : 0;
  lastBox_ = text;
  int a = Pick(answers);
  // A command the estimator means to see through (a print) is mostly let go on.
  if ((printAsked_ || olderAsked_) && Chance(85))
    for (int yes : {vbOK, vbYes})
      if (std::find(answers.begin(), answers.end(), yes) != answers.end()) a = yes;
  // Ｙ計算 is mostly let round its results.
  if (intent_.kind == Intent::Kind::YCalc && text == "数値を丸めますか？" && Chance(75)) a = vbYes;
  // A retry that keeps failing is given up, as a user would.
  if (sameBoxInARow_ >= 3 && a == vbRetry) a = answers.back();
  // (The layout questions are answered both ways, and what each answer
  // promises is held: soak_opened.cpp.)
  if (IsLayoutQuestion(text) && (Off("layout") || Off("layout-no"))) a = vbYes;
  if ((style & kMsgButtonsMask) == vbYesNo) LayoutAnswered(text, AnswerName(a));
  Act(std::string("  box «") + text + "» → " + AnswerName(a));
  stepBoxes_.push_back(text + "\t" + AnswerName(a));
  if (a == vbNo || a == vbCancel) declined_ = true;
  return a;
}

std::optional<std::string> Session::AnswerInputBox(const std::string& prompt) {
  if (Chance(25)) {
    Act("  input «" + prompt + "» → Cancel");
    declined_ = true;
    if (prompt.rfind("丸めの金額を入力して", 0) == 0) yUnits_.emplace_back();
    return std::nullopt;
  }
  static const std::vector<std::string> texts = {"テスト", "ABC", "", "1.5", "別名"};
  // The rounding digit of Ｙ計算: each it takes, and some it refuses.
  static const std::vector<std::string> digits = {"1", "10", "100", "1000", "10000", "1", "10", "20", "100000", ""};
  const bool digit = prompt.rfind("丸めの金額を入力して", 0) == 0;
  const std::string t = Pick(digit ? digits : texts);
  if (digit) yUnits_.push_back(t);
  Act("  input «" + prompt + "» → «" + t + "»");
  return t;
}

std::optional<std::string> Session::AnswerOpenFile() {
  if (std::optional<std::string> planned = PlannedOpen()) {
    opensAt_.push_back(stepBoxes_.size());
    return planned;
  }
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ctx_.prog + "/DATA", ec))
    if (e.path().extension() == ".YZH") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  if (files.empty() || Chance(20)) {
    Act("  open dialog → Cancel");
    declined_ = true;
    return std::nullopt;
  }
  const std::string f = Pick(files);
  Act("  open dialog → " + fs::path(f).filename().string());
  fileChosen_ = true;
  openingFile_ = openingReference_ = f;
  opensAt_.push_back(stepBoxes_.size());
  return f;
}

std::optional<std::string> Session::AnswerSaveFile(const std::string& title) {
  if (Chance(20)) {
    Act("  save dialog → Cancel");
    declined_ = nameRefused_ = true;
    return std::nullopt;
  }
  static const std::vector<std::string> names = {"サンプル見積", "別名A", "別名B"};
  const std::string f = ctx_.prog + "/DATA/" + Pick(names) + ".YZH";
  Act("  save dialog → " + fs::path(f).filename().string());
  // The estimate's own name (not the new file the classification build
  // writes, which it then opens).
  if (title != "仕訳ファイル作成") savedAs_ = f;
  // (The classification build opens the file it writes: what the step told
  // before is of the estimate it leaves.)
  if (title == "仕訳ファイル作成") opensAt_.push_back(stepBoxes_.size());
  return f;
}

void Session::AnswerModal(const std::string& window, int tries) {
  // The dialog is answered once its own event loop runs and it takes input
  // (a dialog may hold itself disabled while it lets events run).
  QTimer::singleShot(tries == 0 ? 0 : 20, [this, window, tries] {
    QWidget* w = program_->ui.LoadedWindow(window);
    auto* dlg = qobject_cast<QDialog*>(w);
    if ((!w || !w->isVisible() || !w->isEnabled()) && tries < 100) return AnswerModal(window, tries + 1);
    if (!w || !w->isVisible()) return;
    if (window == "frmP1SetUp") return AnswerPrintDialog(w);
    if (window == "frmP2SetUp") return AnswerPrintSetUp(w);
    if (window == "frmKensaku") return AnswerKensaku(w);
    if (window == "SiwakeMake_Frm") return AnswerSiwakeMake(w);
    if (window == "SetOption") return AnswerOptions(w);
    if (window == "frmRecover") return AnswerRecovery(w);
    if (window == "frmChange") return;  // the recovery's run: it ends by itself
    if (window == "RefLinkN" && !Off("rules")) return AnswerRuleDialog(w);
    static const std::vector<std::string> known = {"Select_1", "Select_2", "Z_InputBox", "RefDMCopy_Frm"};
    if (dlg && (window == "Select_1" || window == "Select_2") && Chance(15)) {
      // Esc on the question.
      Act("  dialog " + window + " → Esc");
      stepBoxes_.push_back("dialog " + window + "\tEsc");
      declined_ = true;
      QTest::keyClick(dlg, Qt::Key_Escape);
      return;
    }
    if (!dlg || std::find(known.begin(), known.end(), window) == known.end()) {
      Act("  dialog " + window + " → closed");
      declined_ = true;
      if (dlg)
        dlg->reject();
      else
        w->close();
      return;
    }
    std::vector<QRadioButton*> radios;
    for (QRadioButton* r : dlg->findChildren<QRadioButton*>())
      if (r->isVisible() && r->isEnabled()) radios.push_back(r);
    std::string what = "  dialog " + window;
    if (!radios.empty() && Chance(70)) {
      QRadioButton* r = Pick(radios);
      r->setChecked(true);
      what += " [" + r->text().toStdString() + "]";
    }
    std::string typed;
    for (QLineEdit* e : dlg->findChildren<QLineEdit*>()) {
      if (!e->isVisible() || !e->isEnabled()) continue;
      static const std::vector<std::string> texts = {"*1.25", "/.87", "*2", "1.08", "*0", "", "abc", "*1.1", "/3"};
      // The rates of Ｙ計算: amounts with a fraction to cut and to round.
      static const std::vector<std::string> rates = {"*1.25", "*1.08", "*.95", "/8", "*1.1", "/4", "*1.125", "*2",
                                                     "*0", "*-1", "/.87", "1.08", "abc", ""};
      // The rates of an expense row (soak_editions.cpp), and some it refuses.
      static const std::vector<std::string> expense = {"*0.05", "*1.25", "/3", "*0.1", "/.87", "*2", "1.08", ""};
      const std::string t = Pick(window != "Z_InputBox"                     ? texts
                                 : expenseAsked_                            ? expense
                                 : intent_.kind == Intent::Kind::YCalc ? rates
                                                                            : texts);
      e->setText(QString::fromStdString(t));
      what += " «" + t + "»";
      typed = t;
    }
    std::vector<QPushButton*> buttons;
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
    if (buttons.empty()) {
      Act(what + " → closed");
      dlg->reject();
      return;
    }
    QPushButton* b = Pick(buttons);
    // The rate of Ｙ計算 is mostly given.
    if (window == "Z_InputBox" && (intent_.kind == Intent::Kind::YCalc || expenseAsked_) && Chance(expenseAsked_ ? 85 : 60))
      if (auto* ok = dlg->findChild<QPushButton*>("Command1(0)"); ok && ok->isVisible() && ok->isEnabled()) b = ok;
    if (window == "Z_InputBox") {
      yRate_ = typed;
      yRateOk_ = b->objectName() == "Command1(0)";
    }
    Act(what + " → " + b->text().toStdString());
    stepBoxes_.push_back("dialog " + window + "\t" + b->text().toStdString());
    if (b->text().contains(QString::fromUtf8("いいえ")) || b->text().contains(QString::fromUtf8("キャンセル")))
      declined_ = true;
    b->click();
  });
}

void Session::Run() {
  test::EnsureQtApp();
  // As main() has it. A session is a process of its own that forks no
  // further, so pool threads may stay for the next fill.
  QThreadPool::globalInstance()->setExpiryTimeout(30000);
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QApplication::setQuitOnLastWindowClosed(false);
  program_ = std::make_unique<SoakProgram>(ctx_, this);
  Act("start on " + fs::path(ctx_.estimate).filename().string() +
      (ctx_.edition != 2 ? " in edition " + std::to_string(ctx_.edition) : ""));
  openingFile_ = ctx_.estimate;
  program_->Start();
  EDTSHEET_FRM* w = LoadedEditWindow(program_->ui);
  if (w == nullptr || !w->isVisible()) {
    Note("END\tno window");
    std::_Exit(kNoStart);
  }
  w->setGeometry(0, 30, 700, 420);
  w->activateWindow();
  QApplication::setActiveWindow(w);
  Settle();
  // A dialog the program runs by itself (not through the seam) is closed as
  // a user closes it, once it has stood a moment; those the seam answers
  // (and the print dialog while its program runs) are given longer.
  auto* watchdog = new QTimer(w);
  QObject::connect(watchdog, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != watched_) {
      watched_ = modal;
      watchedSince_ = std::chrono::steady_clock::now();
      return;
    }
    if (!modal) return;
    static const std::set<std::string> answered = {"frmP1SetUp", "frmP2SetUp", "frmKensaku", "SiwakeMake_Frm",
                                                   "Select_1",   "Select_2",   "Z_InputBox", "RefDMCopy_Frm",
                                                   "SetOption"};
    const std::string name = modal->objectName().toStdString();
    const auto waited = std::chrono::steady_clock::now() - watchedSince_;
    if (waited < (answered.count(name) ? std::chrono::seconds(6) : std::chrono::seconds(1))) return;
    // A print dialog waits for its print program.
    if (program_->st.PrintRunning || program_->st.PrintProgramPid > 0) return;
    Act("  dialog " + (name.empty() ? std::string(modal->metaObject()->className()) : name) + " → closed");
    declined_ = true;
    if (auto* d = qobject_cast<QDialog*>(modal))
      d->reject();
    else
      modal->close();
  });
  watchdog->start(250);
  // The automatic totals as the program starts them: its settings file.
  totalsOn_ = IniValue(ctx_.prog + "/KVSSYS.INI", "再計算", "ReCalcFlag") != "0";
  // And the level bar's display: headings, or the totals of the path.
  if (const std::string mode = IniValue(ctx_.prog + "/KVSSYS.INI", "階層表示", "KVDisp"); !mode.empty()) dispMode_ = mode;
  LoadEarlierTaxes();
  // The hand-offs to our programs as the sessions before left them.
  jobBefore_ = StampOf(ctx_.prog + "/MP_INFO.dat");
  coverBefore_ = StampOf(ctx_.prog + "/Mp_Cover.Dat");
  CheckAll("start");
  for (;;) {
    if (step_ >= ctx_.lastStep) {
      SendChecks();
      Note("END\tsteps");
      std::fflush(nullptr);
      std::_Exit(kStepsDone);
    }
    ++step_;
    // The step is counted as it begins, whatever it then logs.
    PipeLine(ctx_.pipeFd, "S", std::to_string(step_));
    const auto t0 = std::chrono::steady_clock::now();
    Step();
    Settle();
    const auto t1 = std::chrono::steady_clock::now();
    if (const char* from = std::getenv("KORVANE_SOAK_DUMP_FROM"); from && step_ >= std::atol(from))
      Dump("after step " + std::to_string(step_));
    if (std::getenv("KORVANE_SOAK_HEADERS")) {
      // For cutting a run down: the first row whose header and record
      // disagree about a breakdown.
      GridModel& g = Grid();
      for (int r = program_->st.UsedRows + 1; r <= g.LastBodyRow(); ++r)
        for (int c = 1; c <= g.ColCount(); ++c)
          if (!Trim(g.CellText(c, r)).empty()) {
            std::fprintf(stderr, "  STALE row %d col %d «%s» after step %ld\n", r, c, g.CellText(c, r).c_str(), step_);
            r = g.LastBodyRow();
            break;
          }
      for (int r = 1; r <= std::min(g.LastBodyRow(), program_->st.UsedRows); ++r) {
        const std::string& rec = program_->st.SheetRows[size_t(r)];
        const std::string link = rec.size() > 15 ? rec.substr(11, 4) : "";
        const bool has = link.find_first_not_of(' ') != std::string::npos && link != " -99";
        if (has != (g.CellColour(0, r) == 14)) {
          std::fprintf(stderr, "  HEADER row %d link «%s» colour %d after step %ld\n", r, link.c_str(), g.CellColour(0, r), step_);
          break;
        }
      }
    }
    CheckAll(lastAction_);
    if (ctx_.trace) {
      const auto t2 = std::chrono::steady_clock::now();
      using ms = std::chrono::milliseconds;
      std::fprintf(stderr, "    (%lld ms, checks %lld ms)\n",
                   (long long)std::chrono::duration_cast<ms>(t1 - t0).count(),
                   (long long)std::chrono::duration_cast<ms>(t2 - t1).count());
    }
    if (step_ % 50 == 0) {
      SendChecks();
    }
  }
}

// ---------------------------------------------------------------------------
// The run: sessions in child processes
// ---------------------------------------------------------------------------

namespace {

// A session that tells nothing for this long hangs.
constexpr int kHangSeconds = 300;

struct Folder {
  fs::path path;
  bool keep = false;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "kvsoak-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    if (!keep && !path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

RunResult RunSoak(const RunSettings& settings) {
  RunResult result;
  Folder root;
  root.keep = std::getenv("KORVANE_SOAK_KEEP") != nullptr;
  const fs::path prog = root.path / "prog";
  fs::create_directories(prog / "DATA");
  fs::create_directories(prog / "WORK");
  kv::test::CopyProgramFiles(prog);
  // The sample, a copy of it to open as the reference, and the
  // classification sample.
  for (const char* name : {"サンプル見積", "参考見積"})
    for (const char* ext : {".YZH", ".OPD"})
      fs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/サンプル見積" + ext,
                    prog / (std::string("DATA/") + name + ext));
  for (const char* ext : {".YZH", ".OPD"})
    fs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/仕訳サンプル見積" + ext,
                  prog / (std::string("DATA/仕訳サンプル見積") + ext));
  fs::create_directories(root.path / "soak");
  fs::create_directories(root.path / "config");
  fs::create_directories(root.path / "run");
  fs::create_directories(root.path / "pdf");
  ::setenv("KORVANE_CONFIG_DIR", (root.path / "config").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root.path / "config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root.path / "run").c_str(), 1);
  ::setenv("KV_PRINT_OUT", (root.path / "pdf").c_str(), 1);
  ::setenv("KV_PRINT_QUIET", "1", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (root.keep) std::cerr << "soak folder: " << root.path << "\n";

  // Each session starts on the sample, or on the estimate the session before
  // named for it.
  const std::string sample = (prog / "DATA/サンプル見積.YZH").string();
  std::string estimate = sample;
  // What a session must leave alone, its end included (each session checks
  // itself while it runs).
  std::map<std::string, FileStamp> foreign = ForeignStamps(prog);
  // The edition each session runs in (the program reads it as it starts).
  int edition = 2, askedEdition = 0;
  std::set<int> editionsRun;
  std::deque<std::string> last;  // the last actions
  long step = 0;
  bool stop = false;
  for (long session = 0; !stop && step < settings.steps; ++session) {
    if (const int e = SessionEdition(settings.seed, session, askedEdition); e != edition) {
      edition = e;
      WriteEditionFile(prog, edition);
      foreign = ForeignStamps(prog);
    }
    askedEdition = 0;
    const bool editionsMixed = editionsRun.size() > 1 || (!editionsRun.empty() && !editionsRun.count(edition));
    editionsRun.insert(edition);
    int fds[2];
    if (::pipe(fds) != 0) break;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // A group of its own, with the programs it starts: a session that
      // hangs is ended with them.
      ::setpgid(0, 0);
      ::close(fds[0]);
      SessionContext ctx;
      ctx.prog = prog.string();
      ctx.soakDir = (root.path / "soak").string();
      ctx.estimate = estimate;
      ctx.seed = Mix(settings.seed * 1000003ull + std::uint64_t(session));
      ctx.firstStep = step;
      ctx.lastStep = settings.steps;
      ctx.pipeFd = fds[1];
      ctx.trace = settings.trace;
      ctx.edition = edition;
      ctx.editionsMixed = editionsMixed;
      Session s(ctx);
      s.Run();
    }
    estimate = sample;
    ::close(fds[1]);
    ++result.sessions;
    std::string buffer, line;
    std::string endReason;
    char chunk[4096];
    auto handle = [&](const std::string& l) {
      if (std::getenv("KORVANE_SOAK_PIPE")) std::fprintf(stderr, "PIPE %s\n", l.c_str());
      std::vector<std::string> f;
      size_t b = 0;
      for (;;) {
        const size_t e = l.find('\t', b);
        f.push_back(l.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
      }
      if (f[0] == "S" && f.size() >= 2) {
        step = std::max(step, std::atol(f[1].c_str()));
      } else if (f[0] == "A" && f.size() >= 3) {
        step = std::max(step, std::atol(f[1].c_str()));
        last.push_back("[" + f[1] + "] " + l.substr(f[0].size() + f[1].size() + 2));
        if (last.size() > 20) last.pop_front();
      } else if (f[0] == "K" && f.size() >= 3) {
        // Checks left out ("...-skipped") are counted apart.
        if (f[1].size() < 8 || f[1].compare(f[1].size() - 8, 8, "-skipped") != 0) result.checks += std::atol(f[2].c_str());
        result.checksByKind[f[1]] += std::atol(f[2].c_str());
      } else if (f[0] == "F" && f.size() >= 2) {
        estimate = f[1];
      } else if (f[0] == "E" && f.size() >= 2) {
        askedEdition = std::atoi(f[1].c_str());
      } else if (f[0] == "B" && f.size() >= 2) {
        ++result.boxes[f[1]];
      } else if (f[0] == "END") {
        endReason = f.size() > 1 ? f[1] : "";
      } else if (f[0] == "V" && f.size() >= 4) {
        ++result.violations[f[1]];
        std::ostringstream r;
        r << "VIOLATION " << f[1] << "\n  seed " << settings.seed << ", step " << f[2] << "\n  " << f[3]
          << "\n  the last actions:\n";
        for (const std::string& a : last) r << "    " << a << "\n";
        result.reports.push_back(r.str());
        stop = true;
      }
    };
    bool hung = false;
    for (;;) {
      // A session tells something at every step: one silent for minutes
      // hangs (a window or program nobody ends), and is ended.
      pollfd wait{fds[0], POLLIN, 0};
      const int ready = ::poll(&wait, 1, kHangSeconds * 1000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        hung = true;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        break;
      }
      const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      buffer.append(chunk, size_t(n));
      size_t nl;
      while ((nl = buffer.find('\n')) != std::string::npos) {
        handle(buffer.substr(0, nl));
        buffer.erase(0, nl + 1);
      }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : -1;
    if (hung) endReason = "no step for " + std::to_string(kHangSeconds) + " s";
    if (!stop && !(exited && (code == kClosed || code == kStepsDone || code == kKilled))) {
      const std::string kind = hung ? "hang" : exited ? (code == kNoStart ? "no-start" : "exit") : "crash";
      ++result.violations[kind];
      std::ostringstream r;
      r << "VIOLATION " << kind << "\n  seed " << settings.seed << ", step " << step << "\n  "
        << (exited ? "exit code " + std::to_string(code) : "signal " + std::to_string(WTERMSIG(status)))
        << (endReason.empty() ? "" : " (" + endReason + ")") << "\n  the last actions:\n";
      for (const std::string& a : last) r << "    " << a << "\n";
      result.reports.push_back(r.str());
      stop = true;
    }
    if (!stop) {
      const std::map<std::string, FileStamp> now = ForeignStamps(prog);
      if (now != foreign) {
        std::string which;
        for (const auto& [path, st] : now)
          if (!foreign.count(path) || !(foreign.at(path) == st)) which += " " + path;
        for (const auto& [path, st] : foreign)
          if (!now.count(path)) which += " " + path + " (gone)";
        ++result.violations["foreign-file"];
        std::ostringstream r;
        r << "VIOLATION foreign-file\n  seed " << settings.seed << ", step " << step
          << "\n  files outside the data and work folders changed by the session:" << which
          << "\n  the last actions:\n";
        for (const std::string& a : last) r << "    " << a << "\n";
        result.reports.push_back(r.str());
        stop = true;
      }
    }
    if (exited && code == kStepsDone) break;
  }
  result.steps = step;
  if (!result.reports.empty()) root.keep = root.keep || std::getenv("KORVANE_SOAK_KEEP_ON_FAULT") != nullptr;
  return result;
}

}  // namespace kv::soak
