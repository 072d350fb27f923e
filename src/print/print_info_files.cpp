/*
 * Names the three settings files of the print-information record and chooses which one feeds each
 * part of it. The record's look comes from the estimate's file, or from the template while the
 * estimate is untitled. The form table comes from the printer's file once ReadPrintInfo has set
 * PrintFormsFromPrinter, which PrintFormsIniPath then follows. MPrintInfoSave and MPrintInfoMotoni
 * copy ten set-up fields into the backup and back. MPrintInfoWrite sends the set-up keys through
 * IniPutEach into all three files.
 */
#include "print/print_info_files.h"

#include <string>

#include "core/ini_file.h"
#include "core/settings_text.h"
#include "print/print_forms.h"
#include "state/program_state.h"
#include "storage/level_files.h"

namespace kv {

std::string EstimateIniPath(const ProgramState& st) { return st.WorkFileBase + ".INI"; }

std::string PrinterIniPath(ProgramState& st) {
  const std::string key = PrinterKey(st);
  // "" without a printer, so IniPutEach and ReadPrintInfo skip this file.
  return key.empty() ? std::string() : st.AppPath + "/" + key + ".INI";
}

std::string TemplateIniPath(const ProgramState& st) { return st.AppPath + "/DAVIROV.INI"; }

std::string PrintLookIniPath(const ProgramState& st) {
  return IsUntitledName(st.WorkFileBase) ? TemplateIniPath(st) : EstimateIniPath(st);
}

std::string PrintFormsIniPath(ProgramState& st) {
  // In this file, only ReadPrintInfo sets the flag.
  return st.PrintFormsFromPrinter ? PrinterIniPath(st) : PrintLookIniPath(st);
}

PrintFormFiles CurrentPrintFormFiles(ProgramState& st) {
  // copiedFrom stays empty: these are the files themselves, not a print program's copy.
  return {PrintFormsIniPath(st), st.AppPath + "/" + std::string(kPageLimitsFile), {}};
}

void IniPutEach(std::string_view section, std::string_view key, std::string_view value,
                const std::vector<std::string>& files) {
  // Files are written in the order given, so callers decide which file is written first.
  for (const std::string& file : files)
    if (!file.empty()) IniPutString(section, key, value, file);
}

void ReadPrintInfo(ProgramState& st) {
  // Made before reading, so a printer new to the program reads its forms from a fresh copy of
  // DAVIROV.INI.
  const std::string printer = PrinterIniEnsure(st);
  const std::string source = PrintLookIniPath(st);
  auto text = [](std::string_view section, std::string_view key, const std::string& file) {
    std::string value;
    if (!file.empty()) IniGetString(section, key, value, file);
    return value;
  };
  auto number = [](std::string_view section, std::string_view key, const std::string& file) {
    // -1 stands for a number with no file to read it from.
    return file.empty() ? -1 : IniGetInt(section, key, file);
  };
  st.CompanyName = text("PrintInformation", "CompanyName", source);
  st.PageFormat = text("PrintInformation", "PageFormat", source);
  st.NamePosition = text("PrintInformation", "NamePosition", source);
  st.ItemSepLineOff = number("枠線スタイル", "項目欄隔線非描画", source);
  st.ItemUnderlineWidth = number("枠線スタイル", "項目欄下線幅", source);
  st.TotalOverlineWidth = number("枠線スタイル", "合計行上線幅", source);
  st.Sp999w = number("枠線スタイル", "Sp999w", source);
  st.FrameWidth = number("枠線スタイル", "Top", source);
  // Form n lands at index n; index 0 of each table is left untouched.
  for (size_t n = 1; n <= static_cast<size_t>(kPrintForms); ++n) {
    // [印刷書式] n holds the key under which every per-form section stores that form's entries.
    const std::string key = text("印刷書式", std::to_string(n), printer);
    st.PrintFormSections[n] = key;
    // An empty form name is no key: the form's entries read as missing.
    auto formText = [&](std::string_view section) { return key.empty() ? std::string() : text(section, key, printer); };
    auto formNumber = [&](std::string_view section) { return key.empty() ? -1 : number(section, key, printer); };
    st.PrintFormNames[n] = formText("印刷名称");
    st.PrintColumns[n] = formNumber("印刷桁数");
    st.PrintRows[n] = formNumber("印刷件数");
    // Rows are kept twice, as the number and as the trimmed text, so a caption can show a stored
    // text that is no whole number as it stands.
    st.PrintRowsStored[n] = std::string(TrimBlanks(formText("印刷件数")));
    st.LeftMargins[n] = formNumber("左マージン");
    st.TopMargins[n] = formNumber("上マージン");
    st.LeftSpacings[n] = formNumber("最左スペーシング");
    st.PageFormats[n] = formText("ページフォーマット");
  }
  // Set only after the tables are filled, so PrintFormsIniPath points at the printer's file from
  // now on.
  st.PrintFormsFromPrinter = true;
}

// Ten fields are saved: the form, the two flags, the two positions, the four line widths and the
// page-number format. The company name and the form tables are not among them.
void MPrintInfoSave(PrintInfo& info) {
  PrintInfoBackup& b = info.MPrintInfoBackup;
  b.PrnTypeNo = info.PrnTypeNo;
  b.CompanyNameFlag = info.CompanyNameFlag;
  b.NamePosition = info.NamePosition;
  b.KoujiNameFlag = info.KoujiNameFlag;
  b.KoujiNamePos = info.KoujiNamePos;
  b.ItemUnderlineWidth = info.ItemUnderlineWidth;
  b.TotalOverlineWidth = info.TotalOverlineWidth;
  b.Sp999w = info.Sp999w;
  b.FrameWidth = info.FrameWidth;
  b.PageFormat = info.PageFormat;
}

// Restores exactly the fields MPrintInfoSave copied, so it is meaningful only after a save.
void MPrintInfoMotoni(PrintInfo& info) {
  const PrintInfoBackup& b = info.MPrintInfoBackup;
  info.PrnTypeNo = b.PrnTypeNo;
  info.CompanyNameFlag = b.CompanyNameFlag;
  info.NamePosition = b.NamePosition;
  info.KoujiNameFlag = b.KoujiNameFlag;
  info.KoujiNamePos = b.KoujiNamePos;
  info.ItemUnderlineWidth = b.ItemUnderlineWidth;
  info.TotalOverlineWidth = b.TotalOverlineWidth;
  info.Sp999w = b.Sp999w;
  info.FrameWidth = b.FrameWidth;
  info.PageFormat = b.PageFormat;
}

void MPrintInfoWrite(ProgramState& st) {
  // The order is estimate, printer, template; without a printer the "" entry is skipped.
  const std::vector<std::string> files{EstimateIniPath(st), PrinterIniPath(st), TemplateIniPath(st)};
  auto put = [&](std::string_view section, std::string_view key, const std::string& value) {
    IniPutEach(section, key, value, files);
  };
  // One frame width goes to all four sides, while ReadPrintInfo reads back only Top.
  const std::string frame = std::to_string(st.FrameWidth);
  put("印刷タイプ", "PrnTypeNo", std::to_string(st.PrnTypeNo));
  put("PrintInformation", "CompanyNameFlag", std::to_string(st.CompanyNameFlag));
  put("PrintInformation", "NamePosition", st.NamePosition);
  put("PrintInformation", "KoujiNameFlag", std::to_string(st.KoujiNameFlag));
  put("PrintInformation", "KoujiNamePos", st.KoujiNamePos);
  put("枠線スタイル", "項目欄下線幅", std::to_string(st.ItemUnderlineWidth));
  put("枠線スタイル", "合計行上線幅", std::to_string(st.TotalOverlineWidth));
  put("枠線スタイル", "Sp999w", std::to_string(st.Sp999w));
  put("枠線スタイル", "Top", frame);
  put("枠線スタイル", "Bottom", frame);
  put("枠線スタイル", "Left", frame);
  put("枠線スタイル", "Right", frame);
  put("PrintInformation", "PageFormat", st.PageFormat);
}

}  // namespace kv
