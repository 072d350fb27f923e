#include "print_load.h"

#include "master_list.h"
#include "page_boxes.h"
#include "platform/fs.h"
#include "print/print_form_reading.h"
#include "print/print_forms.h"
#include "print_failure.h"

namespace kv::print_program {

namespace stdfs = std::filesystem;

stdfs::path JobFilePath(const stdfs::path& programFolder, const std::string& argument) {
  const stdfs::path arg(argument.empty() ? "MP_INFO.DAT" : argument);
  if (arg.has_parent_path()) return fs::ResolveNoCase(arg);
  if (auto found = fs::FindNoCase(programFolder, arg.string())) return *found;
  return programFolder / arg;
}

LoadedPrint LoadPrint(const stdfs::path& programFolder, const std::string& argument) {
  LoadedPrint p;
  p.jobFile = JobFilePath(programFolder, argument);
  std::error_code ec;
  const std::optional<std::string> bytes = fs::ReadFileBytes(p.jobFile, ec);
  if (!bytes) throw PrintFailure("印刷ジョブファイル [ " + p.jobFile.string() + " ] を読めません。\n" + ec.message());
  p.job = ParsePrintJob(*bytes, p.jobFile.string());

  const stdfs::path settings = fs::ResolveNoCase(programFolder / "KVSYSTEM.INI");
  if (!stdfs::is_regular_file(settings, ec)) throw PrintFailure("印刷設定 [ " + settings.string() + " ] がありません。");
  // KVSYSTEM.INI is made from the printer's own settings file at each print,
  // with the estimate's print sections taken from the files it names: a
  // value refused names the file it came from.
  const stdfs::path printerIni =
      p.job.printer.empty() ? stdfs::path() : fs::ResolveNoCase(programFolder / (PrinterKeyOf(p.job.printer) + ".INI"));
  p.form = ReadPageForm(settings, fs::ResolveNoCase(programFolder / kPageLimitsFile), p.job.form,
                        SettingsOrigin(settings, "印刷件数", printerIni));
  p.look = ReadPageLook(settings, p.form.name, SettingsOrigin(settings, "枠線スタイル", printerIni));

  PrintEstimate& e = *p.estimate;
  if (p.job.masterList) {
    LoadMasterList(e, p.job);
    p.run = PlanMasterList(static_cast<int>(e.levelBytes.front().size()) / kMasterListRecordBytes, p.form.rowsPerPage,
                           p.job);
    return p;
  }
  LoadEstimateSettings(e, p.job, p.look, programFolder);
  // The page plan is made as the level files are read.
  const PagePlan plan = LoadLevelFiles(e, p.job, PrintPlanRule(p.job, p.form.rowsPerPage, e.st.DataLen));
  p.run = PlanPrint(plan, e.Views(), e.levelPaths, p.job, p.form.rowsPerPage, e.st.DataLen,
                    CaptionGroups(e, p.look, p.job));
  return p;
}

}  // namespace kv::print_program
