/*
 * Runs the recovery dialog as a chain of steps that fill the `view_` fields, with `stepNo_` taking
 * the values 1, 2, 3 and 5 and the Next and Back handlers moving between them. Step 2 reads the
 * left-over jobs, and step 3 fixes the chosen name into `ctx_.RecJobName`, which the run uses.
 * Step 4 shows the change window modally and goes on to the result step unless the run was
 * cancelled. The result step turns `RecResult`, `RecLosses` and `FailureText` into text.
 * `RecoverProgressRun` drives `RecoveryDriver` and then holds the finished bar.
 */
#include "storage/recover_wizard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "state/program_state.h"
#include "storage/recovery_context.h"
#include "storage/recovery_engine.h"
#include "storage/recovery_jobs.h"
#include "storage/recovery_levels.h"

namespace kv {

namespace {

constexpr std::string_view kWizardTitle = "データ復旧";
constexpr const char* kNext = "次へ(&N) >";
constexpr const char* kRun = "実行(&G)";

// The result step (stepNo_ 5) uses `StepCaption(4)`, so the captions count 1 to 4 even though the
// step numbers skip 4.
std::string StepCaption(int step) { return "ファイル復旧 " + std::to_string(step) + "/4"; }

// The most sheets the result step names; the rest are counted.
constexpr size_t kLossLinesShown = 6;

std::string Num(int n) { return std::to_string(n); }

// The rows above a sheet, from level 1 down.
std::string RowsPlace(const std::vector<int>& rows) {
  std::string place;
  for (size_t i = 0; i < rows.size(); ++i)
    place += (i ? " > 第" : "第") + Num(static_cast<int>(i) + 1) + "階層 " + Num(rows[i]) + "行目";
  return place;
}

// Where a sheet that did not come back whole stands in the estimate.
std::string LossPlace(const RecoveryLoss& loss) {
  // A renumbered loss is placed by its own level-1 row and ignores `parentRows`.
  if (loss.kind == RecLossKind::Renumbered) return "第1階層 " + Num(loss.row) + "行目";
  // Empty `parentRows` means the level-1 sheet, so only the level is named.
  if (loss.parentRows.empty()) return "第" + Num(loss.level) + "階層";
  return RowsPlace(loss.parentRows) + " の内訳（第" + Num(loss.level) + "階層）";
}

// One line for a sheet that did not come back whole: where it stands, what
// came back of it, and why.
std::string LossLine(const RecoveryLoss& loss, bool hex) {
  const std::string head = "・" + LossPlace(loss) + "：";
  if (loss.kind == RecLossKind::Renumbered) return head + "レコード番号を直しました";
  if (loss.kind == RecLossKind::SharedCopied)
    return head + RowsPlace(loss.sharedWith) + " の内訳と同じレコードにつながっていたため、その写しを復旧しました" +
           "（つながりが壊れています）";
  // When `keptRows` is 0, the line shows the not-restored text instead of a row count.
  const std::string kept = loss.keptRows > 0 ? Num(loss.keptRows) + "行目までを復旧しました" : "復旧できませんでした";
  switch (loss.kind) {
    case RecLossKind::LevelUnsound:
      // A level past `kRecMaxLevels` has no level file of its own, so it gets its own reason.
      if (loss.level > kRecMaxLevels) return head + kept + "（" + Num(kRecMaxLevels) + "階層を超えています）";
      return head + kept + "（第" + Num(loss.level) + "階層のファイルがないか壊れています）";
    case RecLossKind::TooManyRecords:
      // The limit shown depends on the job's number base (`JobHex`).
      return head + kept + "（第" + Num(loss.level) + "階層に記録できるレコード数 " + Num(RecoveredRecordLimit(hex)) +
             " を超えます）";
    // Damaged, and any kind not handled above, ends up here.
    default: return head + kept + "（つながりが壊れています）";
  }
}

// What did not come back, and where the job's files are kept as they were.
std::string LossReport(const RecoveryContext& ctx) {
  std::string text = "復旧できなかったデータ：";
  // Only the first kLossLinesShown losses get a line; for example, 9 losses give 6 lines followed
  // by a line counting the other 3.
  for (size_t i = 0; i < ctx.RecLosses.size() && i < kLossLinesShown; ++i)
    text += "\n" + LossLine(ctx.RecLosses[i], ctx.JobHex);
  if (ctx.RecLosses.size() > kLossLinesShown)
    text += "\n・ほか " + Num(static_cast<int>(ctx.RecLosses.size() - kLossLinesShown)) + " か所";
  // `RecKeptFileName` is set only when the unrepaired files were packed as well.
  if (!ctx.RecKeptFileName.empty())
    text += "\n\n復旧前のファイルは、修復しないまま [ " + ctx.RecKeptFileName + " ]のファイル名で同じフォルダに残しました。";
  return text;
}

// A ".Y1" file name without its extension.
std::string JobNameOf(const std::string& fileName) {
  // Drops the last three characters whatever they are, so "ABC.Y1" gives "ABC"; a name shorter
  // than three characters gives "".
  return fileName.size() >= 3 ? fileName.substr(0, fileName.size() - 3) : std::string();
}

}  // namespace

RecoverWizard::RecoverWizard(ProgramState& st, RecoveryContext& ctx) : st_(st), ctx_(ctx) {}

bool RecoverWizard::Form_Load() {
  st_.ui.SetWindowTopMost(kRecoverWindow, true);
  const int check = RecoverStartCheck(st_, ctx_, fileList_);
  if (check != 0) {
    // A check of 1 picks the first message; any other nonzero value picks the second.
    st_.ui.MsgBox(check == 1 ? "WORK中に対象ファイルがありません" : "KVUTL.INIがありません", vbOKOnly, kWizardTitle);
    ended_ = true;
    return false;
  }
  SetForm1();
  return true;
}

// Hides the three option buttons and the file labels, so each step shows only what it turns back
// on.
void RecoverWizard::HideChoices() {
  view_.optFileVisible = {false, false, false};
  view_.lblFMidasiVisible = false;
  view_.lblFNameVisible = false;
}

void RecoverWizard::SetForm1() {
  view_.caption = StepCaption(1);
  view_.lblMessage = std::string("前回、Korvaneが正常に終了しなかったため、編集中のファイルが残っています。") +
                     "残っているファイルを別名で復旧できます。復旧しますか？" + "\n\n" +
                     "復旧する場合は次へ進んでください。";
  HideChoices();
  view_.cmdBackVisible = false;
  view_.cmdNextCaption = kNext;
  stepNo_ = 1;
}

void RecoverWizard::SetForm2() {
  // The list is read again on every entry to step 2, including a Back from step 3.
  fileList_ = GetRecoverFileList(st_, ctx_);
  view_.caption = StepCaption(2);
  HideChoices();
  // With zero or one file, only the label is shown; an empty list leaves the name empty.
  if (fileList_.size() <= 1) {
    view_.lblMessage = std::string("以下のファイルが残っています。") + "\n\n" + "復旧する場合は次へ進んでください。";
    view_.lblFMidasiVisible = true;
    view_.lblFName = fileList_.empty() ? std::string() : JobNameOf(fileList_[0]);
    view_.lblFNameVisible = true;
  } else {
    view_.lblMessage = std::string("以下のファイルが残っています。") + "\n" +
                       "復旧したいファイルをチェックしてください。" + "\n\n" + "復旧する場合は次へ進んでください。";
    // At most three jobs are offered.
    for (size_t i = 0; i < 3 && i < fileList_.size(); ++i) {
      view_.optFileCaption[i] = JobNameOf(fileList_[i]);
      view_.optFileVisible[i] = true;
    }
    // `chosen_` survives between visits and resets to 1 only when it points past the options
    // shown; for example, 3 with two files becomes 1.
    if (chosen_ > static_cast<int>(std::min<size_t>(3, fileList_.size()))) chosen_ = 1;
  }
  view_.cmdNextCaption = kNext;
  view_.cmdBackVisible = true;
  stepNo_ = 2;
}

void RecoverWizard::SetForm3() {
  // Takes the same branch as step 2 did, because fileList_ has not changed since then.
  const bool single = fileList_.size() <= 1;
  std::string name;
  // If `chosen_` points at a hidden option, `name` stays empty.
  if (single)
    name = view_.lblFName;
  else if (chosen_ >= 1 && chosen_ <= 3 && view_.optFileVisible[static_cast<size_t>(chosen_ - 1)])
    name = view_.optFileCaption[static_cast<size_t>(chosen_ - 1)];
  HideChoices();
  view_.caption = StepCaption(3);
  view_.lblMessage = "[ " + name + " ]のファイルを復旧します。" + "\n\n" +
                     (single ? "実行を選択してください。"
                             : "このファイル名で正しければ実行を、違う場合は戻るを選択してください。");
  ctx_.RecJobName = name;
  view_.cmdNextCaption = kRun;
  stepNo_ = 3;
  // Kept for the result step's text.
  selectedName_ = name;
}

void RecoverWizard::SetForm4() {
  Ui& ui = st_.ui;
  // The recovery window drops its topmost flag and minimizes while the change window runs modally.
  ui.SetWindowTopMost(kRecoverWindow, false);
  ui.ProcessEvents();
  ui.SetWindowState(kRecoverWindow, WindowState::Minimized);
  // Set before the modal run, so a later Next on step 3 never starts a second run.
  ran_ = true;
  ui.ShowModal(kChangeWindow);
  ui.UnloadWindow(kChangeWindow);
  ui.SetWindowState(kRecoverWindow, WindowState::Normal);
  // A run the user broke off ends the wizard: the program goes on with the
  // untitled estimate, the job's work files stay for the next start.
  if (ctx_.Cancelled) {
    ended_ = true;
    return;
  }
  SetForm5();
}

void RecoverWizard::SetForm5() {
  view_.caption = StepCaption(4);
  const std::string where = "[ " + selectedName_ + " ]を" + "\n" + "[ " + ctx_.RecFileName + " ]のファイル名で" +
                            "\n\n" + st_.AppPath + "/DATAのフォルダの中に復旧しました。";
  // A `RecResult` of 0 or any other value leaves `lblMessage` as it was.
  switch (ctx_.RecResult) {
    case kRecAll: view_.lblMessage = std::string("ファイル復旧が正常に終了しました。") + "\n\n" + where; break;
    case kRecPartial:
      view_.lblMessage = std::string("ファイル復旧が終了しました。一部復旧できないデータがありました。") + "\n\n" + where +
                         "\n\n" + LossReport(ctx_);
      break;
    case kRecNothing:
      // `FailureText` may be empty, and then only the first line appears.
      view_.lblMessage = std::string("ファイルを復旧できませんでした。") + "\n" + ctx_.FailureText;
      break;
    default: break;
  }
  HideChoices();
  // Only the end button is left, and `cmdEnd_Click` sets `ended_`.
  view_.cmdNextVisible = false;
  view_.cmdBackVisible = false;
  stepNo_ = 5;
  st_.ui.SetWindowTopMost(kRecoverWindow, true);
}

void RecoverWizard::cmdNext_Click() {
  switch (stepNo_) {
    case 1: SetForm2(); break;
    case 2: SetForm3(); break;
    case 3:
      if (!ran_) SetForm4();
      break;
    default: break;
  }
}

void RecoverWizard::cmdBack_Click() {
  switch (stepNo_) {
    case 2: SetForm1(); break;
    // Going back from step 3 reruns `SetForm2`, which reads the file list again.
    case 3: SetForm2(); break;
    default: break;
  }
}

void RecoverWizard::cmdEnd_Click() { ended_ = true; }

void RecoverWizard::optFile_Click(int index) {
  // Indexes outside 1..3 are ignored, and `chosen_` keeps its value.
  if (index >= 1 && index <= 3) chosen_ = index;
}

// Runs the driver with the change window kept on top, then fills the bar to 100 and, unless the
// run was cancelled, waits one second through `ctx.Pause` or `WaitSeconds`, the same choice the
// engine makes.
void RecoverProgressRun(ProgramState& st, RecoveryContext& ctx) {
  st.ui.SetWindowTopMost(kChangeWindow, true);
  RecoveryDriver(st, ctx);
  if (ctx.ShowProgress) ctx.ShowProgress(100);
  if (!ctx.Cancelled) {
    if (ctx.Pause)
      ctx.Pause(1);
    else
      WaitSeconds(st.ui, 1);
  }
  st.ui.SetWindowTopMost(kChangeWindow, false);
  st.ui.ProcessEvents();
}

}  // namespace kv
