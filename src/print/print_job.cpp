#include "print/print_job.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "core/ini_file.h"
#include "core/run_and_wait.h"
#include "core/settings_text.h"
#include "core/window_services.h"
#include "editor/page_numbers.h"
#include "editor/print_prep.h"
#include "platform/runner.h"
#include "platform/ui.h"
#include "print/form_page_numbers.h"
#include "print/kvsystem_ini.h"
#include "print/p1_setup.h"
#include "print/print_forms.h"
#include "print/print_info_files.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/file_command_steps.h"

namespace kv {
namespace {

// The tool windows minimised while a job runs, in this order, with their
// open flags.
struct ToolWindow {
  std::string_view name;
  bool ProgramState::*open;
};
const std::array<ToolWindow, 4> kToolWindows{{{kUnitWindow, &ProgramState::UnitWindowOpen},
                                              {kRefWindow, &ProgramState::RefWindowOpen},
                                              {kSearchWindow, &ProgramState::SearchWindowOpen},
                                              {kSiwakeWindow, &ProgramState::SiwakeWindowOpen}}};

// The states the windows had before the job.
struct WindowStates {
  WindowState editor = WindowState::Normal;
  std::array<WindowState, 4> tools{};
};

WindowStates WindowsMinimise(ProgramState& st) {
  WindowStates saved;
  saved.editor = st.ui.GetWindowState(kEditWindow);
  st.ui.SetWindowState(kEditWindow, WindowState::Minimized);
  for (size_t i = 0; i < kToolWindows.size(); ++i) {
    const ToolWindow& w = kToolWindows[i];
    saved.tools[i] = WindowState::Minimized;
    if (!(st.*w.open)) continue;
    const WindowState state = st.ui.GetWindowState(w.name);
    if (state == WindowState::Minimized) continue;
    saved.tools[i] = state;
    st.ui.SetWindowState(w.name, WindowState::Minimized);
  }
  return saved;
}

void WindowsRestore(ProgramState& st, const WindowStates& saved) {
  st.ui.SetWindowState(kEditWindow, saved.editor);
  for (size_t i = 0; i < kToolWindows.size(); ++i) {
    const ToolWindow& w = kToolWindows[i];
    if ((st.*w.open) && saved.tools[i] != WindowState::Minimized) st.ui.SetWindowState(w.name, saved.tools[i]);
  }
}

// Saves the chosen print form when the estimate's settings hold another,
// with the page numbers written for it; otherwise the page numbers only
// follow the form when they were last written for other rows. True when
// the page numbers were written.
bool PrintFormSave(ProgramState& st, int form, const std::string& printerIni) {
  st.PrnTypeNo = form;
  if (form == StoredPrintForm(st)) return PageNumbersFollowForm(st);
  PageNumbersWrite(st);
  IniPutEach("印刷タイプ", "PrnTypeNo", std::to_string(form), {printerIni, EstimateIniPath(st), TemplateIniPath(st)});
  st.SheetModified = true;
  return true;
}

// Writes KVSYSTEM.INI and MP_INFO.dat; false after the message when one
// cannot be written. A job whose sheet has no record (a breakdown in no
// level file yet) is not written: the print program could only refuse it.
bool JobFilesWrite(ProgramState& st, const PrintJobInputs& in, const std::string& printerIni) {
  const PrintJobFile job = PrintJobFileOf(st, in);
  if (job.recNo < 1) {
    AskUser(st, "印刷するデータがありません。", vbOKOnly, kPrintTitle);
    return false;
  }
  std::error_code ec;
  const std::string_view deleteSection = st.CustomerVariant && !in.option3 ? "固定マスク" : "";
  if (!KvSystemIniWrite(st, printerIni, RecordPrintSections(st), PrintJobIniKeys(st, in.option3), deleteSection, ec)) {
    JobFileFault(st, st.AppPath + "/" + std::string(kKvSystemIniName), ec.message());
    return false;
  }
  const std::string jobFile = st.AppPath + "/" + std::string(kJobFileName);
  if (!JobFileWrite(jobFile, MpInfoText(job), ec)) {
    JobFileFault(st, jobFile, ec.message());
    return false;
  }
  return true;
}

}  // namespace

std::string JobCommandLine(const std::string& appPath, std::string_view program) {
  std::string path = appPath + "/" + std::string(program);
  if (path.find(' ') != std::string::npos) path = "\"" + path + "\"";
  return path + " " + std::string(kJobFileArgument);
}

std::string JobProgramMessage(std::string_view errorOutput, std::string_view program) {
  const std::string prefix = std::string(program) + ": ";
  size_t at = std::string_view::npos;
  for (size_t line = 0; line < errorOutput.size();) {
    if (errorOutput.compare(line, prefix.size(), prefix) == 0) at = line + prefix.size();
    const size_t end = errorOutput.find('\n', line);
    line = end == std::string_view::npos ? errorOutput.size() : end + 1;
  }
  if (at == std::string_view::npos) return {};
  std::string_view message = errorOutput.substr(at);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.remove_suffix(1);
  return std::string(message);
}

std::string JobFailureText(std::string_view program, std::string_view what, const std::string& path,
                           const ProgramRun& run) {
  std::string text = program == kImageProgram ? "オブジェクトの画像は出力されませんでした。\n" : "印刷は完了しませんでした。\n";
  const std::string own = JobProgramMessage(run.errorOutput, program);
  if (!own.empty()) return text + own;
  text += std::string(what) + " [ " + path + " ] が";
  if (run.end.signal != 0) return text + "強制終了されました。(シグナル " + std::to_string(run.end.signal) + ")";
  return text + "終了コード " + std::to_string(run.end.exitCode) + " で終わりました。";
}

bool JobProgramRun(ProgramState& st, std::string_view program, std::string_view what) {
  const std::string path = st.AppPath + "/" + std::string(program);
  // The program reports through the editor: it shows no message of its own.
  const ProgramRun run =
      RunAndWatch(st.ui, JobCommandLine(st.AppPath, program), {"KV_PRINT_QUIET=1"}, st.PrintProgramPid);
  if (run.startError) {
    AskUser(st, std::string(what) + " [ " + path + " ] を起動できません。\n" + run.startError.message(),
            vbOKOnly | vbExclamation, kPrintTitle);
    return false;
  }
  // A program the user stopped needs no word.
  if (st.PrintStopped) return false;
  if (!run.end.Failed()) return true;
  AskUser(st, JobFailureText(program, what, path, run), vbOKOnly | vbExclamation, kPrintTitle);
  return false;
}

bool PrintStopOffer(ProgramState& st) {
  if (!st.PrintRunning || st.PrintProgramPid <= 0) return false;
  if (AskUser(st, "印刷を中止しますか？", vbYesNo | vbQuestion, kPrintTitle) != vbYes) return false;
  // A program that ended while the question stood is not stopped; the job
  // then goes on as it ended.
  st.PrintStopped = StopProcess(st.PrintProgramPid, kPrintStopGraceMs);
  st.PrintRunning = false;
  return true;
}

void JobFileFault(ProgramState& st, const std::string& path, const std::string& reason) {
  AskUser(st, "印刷用のファイル [ " + path + " ] を書き込めません。\n" + reason, vbOKOnly | vbExclamation, kPrintTitle);
}

void PrintJob(ProgramState& st, const PrintJobInputs& given, const std::function<void()>& closeDialog) {
  PrintJobInputs in = given;
  in.form = std::clamp(in.form, 1, kPrintForms);
  const WindowStates saved = WindowsMinimise(st);
  st.PrintRunning = true;
  st.PrintStopped = false;
  // A printer without its settings file gets one now, so that KVSYSTEM.INI
  // is made from it.
  const std::string printerIni = PrinterIniEnsure(st);

  const std::string requestBefore = std::string(TrimBlanks(st.PrintRequest));
  if (PrintFormSave(st, in.form, printerIni)) {
    // The sheet's first row carries its new start page; a first page number
    // left as the dialog offered it follows that page.
    if (SheetFirstRecordReread(st)) {
      if (st.sheetEngine) st.sheetEngine->StatusPageShow(st, 1);
      if (TrimBlanks(in.firstPage) == requestBefore) in.firstPage = PrintRequestOf(st.SheetRows[1]);
    }
  }
  st.PrnPageNoFlag = in.pageNumbers ? -1 : 0;
  IniPutString("PrintInformation", "PrnPageNoFlag", std::to_string(st.PrnPageNoFlag), TemplateIniPath(st));
  if (in.companyName != in.activatedCompanyName) {
    st.CompanyName = in.companyName;
    IniPutEach("PrintInformation", "CompanyName", st.CompanyName, {printerIni, EstimateIniPath(st), TemplateIniPath(st)});
    st.SheetModified = true;
  }
  const bool written = JobFilesWrite(st, in, printerIni);
  const bool images = st.SystemKind != 1 && in.option1Enabled && in.option1;
  if (closeDialog) closeDialog();
  if (written) {
    if (images) JobProgramRun(st, kImageProgram, "画像出力プログラム");
    // A stopped image program stops the print too.
    if (!st.PrintStopped) JobProgramRun(st, kPrintProgram, "印刷プログラム");
  }
  st.PrintRunning = false;
  st.PrintStopped = false;
  WindowsRestore(st, saved);
  st.ui.ActivateWindow(kEditWindow);
}

void PrintJobRun(ProgramState& st, P1SetUpForm& form) {
  PrintJob(st, form.JobInputs(), [&form] { form.Unload(); });
}

}  // namespace kv
