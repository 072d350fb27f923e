/*
 * Prints the SIWAKE master at SiwakePrintPath through an external print program. SiwaPrnFillForms
 * fills the form list and the copies list. Command1_Click reads the item widths from the shared
 * item settings, then writes, in order, the record length into the system ini, a layout file
 * beside the master, and the job file. It then runs the print program and unloads the dialog. The
 * first failing step is reported, and the steps after it do not run.
 */
#include "classify/frm_siwa_prn.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "classify/siwake_master.h"
#include "core/ini_file.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/ui.h"
#include "print/job_file.h"
#include "print/kvsystem_ini.h"
#include "print/print_forms.h"
#include "print/print_job.h"
#include "state/program_state.h"
#include "storage/file_command_steps.h"
#include "storage/split_path.h"

namespace kv {
namespace {

constexpr int kPrintFormsListed = 7;
constexpr int kCopiesListed = 10;
// What the print program reads the master's records as.
constexpr const char* kMasterDataLen = "256";

// The item captions of the list; items 8 to 10 repeat item 7's.
constexpr std::array<const char*, 7> kItemCaptions{"ｺｰﾄﾞ",           "  名    称  ",   "  摘    要  ",
                                                   "  住    所  ",   "    T E L     ", "    F A X     ",
                                                   "  担 当 者  "};

}  // namespace

// Widths {4, 20} give "DM=1", then "ｺｰﾄﾞ" tab C tab 0 tab 4 and three empty tab fields, then the
// same for the second caption with 20, each line ending in CRLF. Items past the seventh reuse the
// last caption, and the whole text is converted to Shift-JIS.
std::string MasterListLayoutText(const std::vector<int>& widths) {
  std::string text = "DM=1\r\n";
  for (size_t i = 0; i < widths.size(); ++i) {
    text += kItemCaptions[std::min(i, kItemCaptions.size() - 1)];
    text += "\tC\t0\t" + std::to_string(widths[i]) + "\t\t\t\r\n";
  }
  return ToSjis(text);
}

std::string MasterListLayoutPath(const ProgramState& st, const std::string& masterPath) {
  const SplitPathResult parts = SplitPath(st, masterPath);
  // The layout file takes the master's folder and name parts with the extension .Y$; an empty
  // folder gives a bare file name.
  return (parts.folder.empty() ? "" : parts.folder + "/") + parts.name + ".Y$";
}

frmSiwaPrn::frmSiwaPrn(ProgramState& st, SiwaPrnPort port) : st_(st), port_(std::move(port)) {}

void frmSiwaPrn::Form_Load() { SiwaPrnFillForms(); }

void frmSiwaPrn::SiwaPrnFillForms() {
  // The names the installation gives the forms, not those of the printer's
  // own settings file.
  const std::string ini = st_.AppPath + "/DAVIROV.INI";
  Combo1.items.clear();
  for (int n = 1; n <= kPrintFormsListed; ++n) {
    std::string form, display;
    // A form slot with no name still adds an empty entry, so combo index n-1 stays form n when the
    // job is written.
    IniGetString("印刷書式", std::to_string(n), form, ini);
    if (!form.empty()) IniGetString("印刷名称", form, display, ini);
    Combo1.items.push_back(display);
  }
  Combo1.index = 0;
  Combo2.items.clear();
  // Copy counts are padded to two characters: " 1" through " 9", then "10".
  for (int n = 1; n <= kCopiesListed; ++n) Combo2.items.push_back((n < 10 ? " " : "") + std::to_string(n));
  Combo2.index = 0;
}

bool frmSiwaPrn::ItemWidths(std::vector<int>& widths) {
  // Both masters share the item settings; the file key of either will do.
  const std::string sysIni = st_.AppPath + "/KVSSYS.INI";
  SiwakeLayout layout;
  std::string bad;
  // The loop moves on to master 2 only when master 1 fails on its file key "SIWAKE1". Success, or
  // any other failure, ends the loop. If master 2 also fails on its key, "SIWAKE2" is what gets
  // reported.
  for (int master = 1; master <= 2; ++master) {
    bad = SiwakeLayoutRead(sysIni, master, layout);
    if (bad != "SIWAKE" + std::to_string(master)) break;
  }
  if (!bad.empty()) {
    AskUser(st_, SiwakeSettingsMessage(bad), vbOKOnly | vbExclamation, kSiwakeTitle);
    return false;
  }
  // More items than kMasterListItemsMax are refused before any file is written.
  if (layout.itemCount > kMasterListItemsMax) {
    AskUser(st_, "仕訳ﾏｽﾀの項目数が10を越えているため、印刷できません。", vbOKOnly | vbExclamation, kSiwaPrnTitle);
    return false;
  }
  widths = layout.itemWidth;
  return true;
}

bool frmSiwaPrn::FilesWrite(const std::vector<int>& widths) {
  std::error_code ec;
  // Boot/DataLen is set to "256" first. Each failed write is reported with its path and the error
  // text, and the steps after it are skipped.
  if (!KvSystemIniWrite(st_, PrinterIniEnsure(st_), {}, {{"Boot", "DataLen", kMasterDataLen}}, "", ec)) {
    JobFileFault(st_, st_.AppPath + "/" + std::string(kKvSystemIniName), ec.message());
    return false;
  }
  const std::string layout = MasterListLayoutPath(st_, st_.SiwakePrintPath);
  if (!fs::WriteFileAtomic(layout, MasterListLayoutText(widths), ec)) {
    JobFileFault(st_, layout, ec.message());
    return false;
  }
  MasterListJobFile job;
  job.printer = CurrentPrinter(st_);
  job.masterFile = st_.SiwakePrintPath;
  job.layoutFile = layout;
  job.pageNumbers = Option1.value != 0;
  // Both combo indexes are clamped to their lists and then made 1-based for the job file.
  job.form = std::clamp(Combo1.index, 0, kPrintFormsListed - 1) + 1;
  job.copies = std::clamp(Combo2.index, 0, kCopiesListed - 1) + 1;
  const std::string jobFile = st_.AppPath + "/" + std::string(kJobFileName);
  if (!JobFileWrite(jobFile, MpInfoMasterListText(job), ec)) {
    JobFileFault(st_, jobFile, ec.message());
    return false;
  }
  return true;
}

void frmSiwaPrn::Command1_Click() {
  std::vector<int> widths;
  if (!ItemWidths(widths) || !FilesWrite(widths)) return;
  // The editor stays as it is while the list prints; a program that cannot
  // start has been reported, and the dialog closes all the same.
  JobProgramRun(st_, kPrintProgram, "印刷プログラム");
  Unload();
}

void frmSiwaPrn::Command2_Click() { Unload(); }

void frmSiwaPrn::Unload() {
  // unloaded_ is set before the port's Unload callback, which is called only when it is set.
  unloaded_ = true;
  if (port_.Unload) port_.Unload();
}

}  // namespace kv
