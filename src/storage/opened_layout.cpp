/*
 * Settles how an estimate being opened is read when its layout differs from the current one: in
 * its own layout, with its records converted into the current form, or not at all.
 * ChooseOpenedLayout asks the user. It then either tests the own layout through OwnLayoutLoads, or
 * builds a plan with PlanOpenedLayout and writes it with CommitLayoutConversion. FormOf turns each
 * side's layout file and settings into a record form for the plan. ApplyOpenedLayout runs later,
 * after the estimate open before is closed.
 */
#include "storage/opened_layout.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/record_file.h"
#include "core/settings_text.h"
#include "core/stored_number.h"
#include "core/window_services.h"
#include "platform/fs.h"
#include "state/column_tables.h"
#include "state/data_ini.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "state/settings_take_over.h"
#include "state/warn_msg_box.h"
#include "storage/file_command_steps.h"
#include "storage/layout_convert.h"
#include "storage/level_files.h"
#include "storage/record_settings.h"
#include "storage/work_files_replace.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kRecoveryTitle = "復旧ファイル";

// The settings of a record form: each from the first file that gives a
// usable value (the estimate's own settings file, then DAVIROV.INI).
void FormSettings(RecordForm& form, const std::vector<stdfs::path>& files) {
  // Each value comes from the first listed file that gives a usable one; where none does, the
  // layout's value stays.
  const RecordSettings s = ReadRecordSettings(files);
  form.recordLength = s.dataLen.value_or(form.recordLength);
  form.sheetRows = s.imax.value_or(form.sheetRows);
  // The link base changes only when some file gives H_Link; IsHexBase judges its trimmed text.
  if (s.hLink) form.hex = IsHexBase(kv::TrimBlanks(*s.hLink));
  form.memoLength = s.memoLength.value_or(form.memoLength);
  form.zero = s.zero.value_or(form.zero);
}

// The record form of a layout file with the settings of `settings`; nullopt
// after a message when the layout file cannot be read.
std::optional<RecordForm> FormOf(ProgramState& st, const std::string& layoutPath,
                                 const std::vector<stdfs::path>& settings) {
  std::string problem;
  const std::optional<LayoutSummary> layout = ReadLayoutFile(layoutPath, &problem);
  if (!layout) {
    WarnMsgBox(st, "レイアウトファイル " + layoutPath +
                       (problem.empty() ? " を読み込めません。" : " は正しくありません。\n" + problem));
    return std::nullopt;
  }
  RecordForm form = RecordFormOf(*layout);
  FormSettings(form, settings);
  return form;
}

// Whether the estimate's own layout can be made current (the calculation
// finds its definitions sound): tried on the tables, which are then put back
// as they were. The user has been told when it cannot.
bool OwnLayoutLoads(ProgramState& st, const std::string& workBase) {
  // LoadEditLayout changes the live column tables, the row clip bounds and the settings flag. All
  // of them are saved here and restored whatever the load returns, so only the verdict leaves this
  // function.
  const ColumnTables tables = st;
  const int clipTop = st.RowClipTop, clipBottom = st.RowClipBottom;
  const bool usesCurrent = st.UsesCurrentSettings;
  st.UsesCurrentSettings = false;
  const bool loads = LoadEditLayout(st, workBase, false);  // told when it is made current
  static_cast<ColumnTables&>(st) = tables;
  st.RowClipTop = clipTop;
  st.RowClipBottom = clipBottom;
  st.UsesCurrentSettings = usesCurrent;
  return loads;
}

OpenedLayout OwnLayout(ProgramState& st, const std::string& workBase) {
  return OwnLayoutLoads(st, workBase) ? OpenedLayout::Own : OpenedLayout::Refused;
}

}  // namespace

std::string RecoveredLayoutDiffersQuestion(const std::string& name) {
  return "復旧した見積ファイル [ " + name + " ] は、現在使用しているシステム設定と形式が異なります。\n" +
         "[ はい ] を選ぶと、復旧した見積ファイル [ " + name + " ] のシステム設定の形式に変わります。\n" +
         "[ いいえ ] を選ぶと、現在のシステム設定の形式のままの状態で、復旧した見積ファイル [ " + name +
         " ] を開きます。";
}

std::string LayoutLossesQuestion(const std::string& name, const LayoutPlan& plan, OpenedFrom from) {
  // A handful of lines; the rest counted.
  constexpr size_t kShown = 5;
  const std::string file = from == OpenedFrom::Recovery ? "復旧した見積ファイル" : "見積ファイル";
  std::string text = file + " [ " + name + " ] の次のデータは、現在のシステム設定の形式に入りきりません。\n";
  const std::vector<std::string> lines = LayoutLossLines(plan.losses);
  // Example: eight loss lines show five, then one line counting the other three.
  const size_t shown = std::min(lines.size(), kShown);
  for (size_t i = 0; i < shown; ++i) text += "・" + lines[i] + "\n";
  if (lines.size() > shown) text += "・ほか " + std::to_string(lines.size() - shown) + " 件\n";
  text += "[ はい ] を選ぶと、" + file + " [ " + name + " ] のシステム設定の形式で開きます。\n";
  text += "[ いいえ ] を選ぶと、" + file + " [ " + name + " ] を開きません。";
  // Only the recovery's question adds that the restored file stays in the DATA folder.
  if (from == OpenedFrom::Recovery) text += "\n復旧した見積ファイルは DATA フォルダに残ります。";
  return text;
}

bool PlanOpenedLayout(ProgramState& st, const std::string& workBase, LayoutPlan& plan) {
  // DAVIROV.INI is the fallback for both forms; the estimate's own settings file comes first only
  // for the source form.
  const stdfs::path system = fs::ResolveNoCase(st.AppPath + "/DAVIROV.INI");
  const std::optional<RecordForm> from =
      FormOf(st, LayoutFilePath(st, workBase), {fs::ResolveNoCase(workBase + ".INI"), system});
  if (!from) return false;
  // The target form is the untitled layout read with the program settings alone.
  const std::optional<RecordForm> to = FormOf(st, LayoutFilePath(st, UntitledBase(st)), {system});
  if (!to) return false;

  // The clamp keeps a bad level count from indexing past the file table; a count of zero plans no
  // levels.
  const int levelCount = std::clamp(st.LevelCount, 0, kMaxLevels);
  LevelFileBytes files;
  for (int L = 1; L <= levelCount; ++L) {
    const stdfs::path path = LevelFilePath(st, workBase, L);
    std::error_code ec;
    // A level without a file stays empty in the table and is not an error; a file that exists but
    // cannot be read stops the plan after a message.
    if (!stdfs::is_regular_file(path, ec)) continue;
    files[static_cast<size_t>(L)] = fs::ReadFileBytes(path, ec);
    if (!files[static_cast<size_t>(L)]) {
      LevelFileErrorShow(st, path, ec.message());
      return false;
    }
  }
  LayoutPlanFault fault;
  if (!PlanLayoutConversion(*from, *to, levelCount, files, plan, fault)) {
    // The fault names the level, so the message shows that level's file path.
    LevelFileFaultShow(st, LevelFilePath(st, workBase, fault.level), fault.problem);
    return false;
  }
  return true;
}

bool CommitLayoutConversion(ProgramState& st, const std::string& workBase, const LayoutPlan& plan,
                            const fs::RenameObserver& observer) {
  std::vector<WorkFileContent> files;
  for (const ConvertedLevel& level : plan.levels) {
    WorkFileContent f;
    f.path = LevelFilePath(st, workBase, level.level);
    f.bytes = level.bytes;
    files.push_back(std::move(f));
  }
  // Without the current settings text nothing is replaced.
  std::optional<std::string> settings = CurrentSettingsText(st, workBase);
  if (!settings) return false;
  files.push_back({fs::ResolveNoCase(workBase + ".INI"), std::move(*settings), std::nullopt, {}});
  const std::string untitled = LayoutFilePath(st, UntitledBase(st));
  std::error_code ec;
  // The untitled layout's bytes become the estimate's layout file, so the replaced work set reads
  // by the current layout.
  std::optional<std::string> layout = fs::ReadFileBytes(fs::ResolveNoCase(untitled), ec);
  if (!layout) {
    WarnMsgBox(st, "レイアウトファイル " + untitled + " を読み込めません。");
    return false;
  }
  files.push_back({fs::ResolveNoCase(LayoutFilePath(st, workBase)), std::move(*layout), std::nullopt, {}});

  stdfs::path failed;
  // All files are replaced together; on failure `failed` and `ec` name the file and the error for
  // the message.
  const WorkFilesReplaced replaced = ReplaceWorkFiles(files, failed, ec, observer);
  // Every converted level is marked changed even when the replacement failed.
  for (const ConvertedLevel& level : plan.levels) RecordFileChanged(LevelFilePath(st, workBase, level.level));
  if (replaced == WorkFilesReplaced::All) return true;
  LevelFileErrorShow(st, failed, ec.message());
  return false;
}

OpenedLayout ChooseOpenedLayout(ProgramState& st, const std::string& workBase, const std::string& name,
                                OpenedFrom from) {
  std::error_code ec;
  // An estimate without a layout file opens in the current layout without a question.
  if (!stdfs::is_regular_file(fs::ResolveNoCase(LayoutFilePath(st, workBase)), ec)) return OpenedLayout::Current;
  if (!LayoutsDiffer(st, workBase, UntitledBase(st))) return OpenedLayout::Current;
  const std::string_view title = from == OpenedFrom::Recovery ? kRecoveryTitle : kMsgTitle;
  const std::string question =
      from == OpenedFrom::Recovery ? RecoveredLayoutDiffersQuestion(name) : LayoutDiffersQuestion(name);
  // Yes still tests the own layout: one that does not load gives Refused.
  if (AskUser(st, question, vbYesNo + vbQuestion, title) == vbYes) return OwnLayout(st, workBase);

  LayoutPlan plan;
  if (!PlanOpenedLayout(st, workBase, plan)) return OpenedLayout::Refused;
  // A plan with losses is never written; the user either takes the own layout or the open stops.
  if (!plan.Whole()) {
    if (AskUser(st, LayoutLossesQuestion(name, plan, from), vbYesNo + vbExclamation, title) == vbYes)
      return OwnLayout(st, workBase);
    return OpenedLayout::Refused;
  }
  // A plan that holds everything is written without another question.
  return CommitLayoutConversion(st, workBase, plan) ? OpenedLayout::Converted : OpenedLayout::Refused;
}

void ApplyOpenedLayout(ProgramState& st, OpenedLayout layout) {
  // The flag is set for every choice but Own.
  st.UsesCurrentSettings = layout != OpenedLayout::Own;
  if (layout != OpenedLayout::Own) return;
  DataIniLoad(st, st.WorkFileBase + ".INI");
  // An own layout that fails to load here sets the flag again, so the current settings are marked
  // in use.
  if (!LoadEditLayout(st, st.WorkFileBase)) st.UsesCurrentSettings = true;
}

}  // namespace kv
