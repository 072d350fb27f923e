/*
 * Builds the Shift-JIS text of the job files the print program reads: one for a normal print, one
 * for a test print and one for a master list. PrintJobFileOf gathers a normal job's values from
 * the program state and the dialog's inputs into a PrintJobFile, and MpInfoText writes it out.
 * Each writer fills a JobLines in a fixed key order, converts once at the end, and JobFileWrite
 * stores the bytes.
 */
#include "print/job_file.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "editor/kouji_files.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "print/print_forms.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "state/stored_number_base.h"
#include "storage/level_files.h"

namespace kv {
namespace {

// Lines of a job file, each ended by CR LF, turned into Shift-JIS at the end.
class JobLines {
 public:
  // Every job file opens with this section line, so each writer only adds keys.
  JobLines() { Line("[WinPrint]"); }
  void Line(std::string_view text) {
    text_ += text;
    text_ += "\r\n";
  }
  // A value is written up to its first line end: what follows one would be
  // read by the print program as a line, and so as a key, of its own.
  void Key(std::string_view key, std::string_view value) {
    // For example, a value "A\r\nB" is written as "KEY=A".
    Line(std::string(key) + "=" + std::string(value.substr(0, value.find_first_of("\r\n"))));
  }
  void Key(std::string_view key, int value) { Key(key, std::to_string(value)); }
  std::string Sjis() const { return ToSjis(text_); }

 private:
  std::string text_;
};

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

constexpr int kYtRecordBytes = 40;

}  // namespace

std::string MpInfoText(const PrintJobFile& job) {
  JobLines out;
  out.Key("PRINTER", job.printer);
  out.Key("NUMERIC", job.hexNumbers ? "16" : "10");
  out.Key("HEADER", "OFF");
  out.Key("PRNFILE", job.prnFile);
  out.Key("KVTEXT", job.kvText);
  out.Key("LEVEL", job.level);
  out.Key("PRN_REC_NO", job.recNo);
  out.Key("PRN_LEVEL", job.prnLevel);
  out.Key("PAGE_NO", job.pageNo);
  out.Key("PRN_FORM", job.form);
  out.Key("PRN_LOOP", job.copies);
  out.Key("PAGE_S", job.pageS);
  out.Key("PAGE_E", job.pageE);
  // A form whose section name holds 連続 gets this key; other forms leave it out.
  if (job.formName.find("連続") != std::string::npos) out.Key("PRN_KEISEN", "OFF");
  // Written through Line and not Key, so the spaces around "=" appear exactly as shown.
  if (job.systemKind == 1 && job.form == 5) out.Line("NUMCLM_ADD = 2");
  if (job.systemKind == 1) out.Key("PRN_UNDERLAYER", job.option1 ? "ON" : "OFF");
  if (job.rowRange) {
    out.Key("PRN_RENGE_S", job.rowFrom);
    out.Key("PRN_RENGE_E", job.rowTo);
  }
  out.Key("PRN_MULTILAYER", job.multiLayer ? "ON" : "OFF");
  if (job.footerTitle) {
    out.Key("FOOTER_TTL", *job.footerTitle);
    out.Key("FOOTER_POS", job.footerPos);
  }
  // The key appears only to switch the company name off; with the name on, it is left out.
  if (!job.companyName) out.Key("PRN_COMPNAME", "OFF");
  if (job.specialForm) out.Key("ORKN_PRN", "ON");
  return out.Sjis();
}

PrintJobFile PrintJobFileOf(ProgramState& st, const PrintJobInputs& in) {
  // Mode 1 prints a page range and mode 2 a row range; any other mode prints neither.
  const bool pageRange = in.mode == 1;
  // The form indexes PrintFormSections, so a value out of range is pulled to the nearest end, e.g.
  // 0 becomes 1.
  const int form = std::clamp(in.form, 1, kPrintForms);
  PrintJobFile job;
  job.printer = CurrentPrinter(st);
  job.hexNumbers = IsHexBase(st.H_Link);
  job.prnFile = LevelFilePath(st, st.WorkFileBase, 1).string();
  job.kvText = LayoutFilePath(st, st.WorkFileBase);
  job.level = pageRange ? 1 : st.CurrentLevel;
  // Below the top level, the record number is read with BaseStrToNum from the text MidAnsi takes
  // at 12, 4 of the parent row of the current level.
  job.recNo = pageRange || st.CurrentLevel <= 1
                  ? 1
                  : BaseStrToNum(MidAnsi(st.ParentRows[static_cast<size_t>(st.CurrentLevel - 1)], 12, 4), st);
  job.prnLevel = in.allLevels || pageRange ? st.LevelCount - 1 : in.depth;
  // No page numbers gives "0" and a page range always starts at "1"; otherwise the user's first
  // page is used, trimmed.
  job.pageNo = !in.pageNumbers ? "0" : pageRange ? "1" : Trimmed(in.firstPage);
  job.form = form;
  job.copies = in.copies;
  if (pageRange) {
    job.pageS = Trimmed(in.startPage);
    job.pageE = Trimmed(in.endPage);
  }
  job.formName = st.PrintFormSections[static_cast<size_t>(form)];
  job.systemKind = st.SystemKind;
  job.option1 = in.option1;
  job.rowRange = in.mode == 2;
  // The row bounds are always filled, but MpInfoText writes them only when rowRange is set.
  job.rowFrom = Trimmed(in.rowFrom);
  job.rowTo = Trimmed(in.rowTo);
  job.multiLayer = in.option2Enabled && in.option2;
  // A flag of -1 means on; any other value leaves the footer keys unwritten.
  if (st.KoujiNameFlag == -1) {
    job.footerTitle = FooterTitle(st.WorkFileBase);
    job.footerPos = Trimmed(st.KoujiNamePos);
  }
  job.companyName = st.CompanyNameFlag == -1;
  job.specialForm = st.SpecialPrintSpec && st.OrviKenPrn == 1;
  return job;
}

std::string MpInfoTestText(const TestPrintJobFile& job) {
  JobLines out;
  out.Key("PRINTER", job.printer);
  // A test print always uses hexadecimal numbers and the fixed TESTPRN files in the program
  // folder.
  out.Key("NUMERIC", "16");
  out.Key("HEADER", "OFF");
  out.Key("PRNFILE", job.appPath + "/TESTPRN.Y1");
  out.Key("KVTEXT", job.appPath + "/TESTPRN.Y$");
  out.Key("LEVEL", 1);
  out.Key("PRN_REC_NO", 1);
  out.Key("PRN_LEVEL", 0);
  out.Key("PAGE_NO", 1);
  out.Key("PRN_FORM", job.form);
  out.Key("PRN_LOOP", 1);
  out.Key("PAGE_S", 0);
  out.Key("PAGE_E", 0);
  if (job.systemKind == 1 && job.form == 5) out.Line("NUMCLM_ADD = 2");
  return out.Sjis();
}

std::string MpInfoMasterListText(const MasterListJobFile& job) {
  JobLines out;
  out.Key("PRINTER", job.printer);
  out.Key("NUMERIC", "10");
  out.Key("HEADER", "OFF");
  out.Key("PRNFILE", job.masterFile);
  out.Key("KVTEXT", job.layoutFile);
  out.Key("LEVEL", 1);
  out.Key("PRN_REC_NO", 1);
  out.Key("PRN_LEVEL", 0);
  out.Key("PAGE_NO", job.pageNumbers ? 1 : 0);
  out.Key("PRN_FORM", job.form);
  out.Key("PRN_LOOP", job.copies);
  out.Key("PAGE_S", 0);
  out.Key("PAGE_E", 0);
  out.Key("PRN_MASTLIST", "ON");
  return out.Sjis();
}

// Returns nullopt when the file is not a regular file or cannot be read, so no footer keys are
// written.
std::optional<std::string> FooterTitle(const std::string& workBase) {
  std::error_code ec;
  const std::filesystem::path file = YtPath(workBase);
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  const std::optional<std::string> bytes = fs::ReadFileBytes(file, ec);
  if (!bytes) return std::nullopt;
  // The name is one line: an older file may hold a line end in the record.
  std::string title = CutAtNul(std::string_view(*bytes).substr(0, kYtRecordBytes));
  title.erase(std::min(title.find_first_of("\r\n"), title.size()));
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return ":" + FromSjis(title) + ":";
}

bool JobFileWrite(const std::string& path, std::string_view bytes, std::error_code& ec) {
  return fs::WriteFileAtomic(path, bytes, ec);
}

}  // namespace kv
