#pragma once
// The print-information record and its three settings files: the estimate's
// settings file (E, `WorkFileBase`.INI, also while untitled), the current
// printer's settings file (P, AppPath/<PrinterKey>.INI) and the template
// DAVIROV.INI (T). Which routine reads and writes which key where:
//
//   reader / writer        keys                                  files, in order
//   DataIniLoad (open)     the whole record                       E (T while untitled)
//   ReadPrintInfo          CompanyName, PageFormat, NamePosition,  E (T while untitled)
//   (a printer change)     the five [枠線スタイル] keys
//   ReadPrintInfo          the per-form tables of forms 1..7      P
//   SavePrintType          [印刷タイプ] PrnTypeNo                  E, P, T
//   MPrintInfoWrite        thirteen set-up keys                   E, P, T for each key
//   detail dialog OK       columns, rows, margins, display name   E (all), P (all), T (all)
//   print job              PrnTypeNo, CompanyName (when changed)  P, E, T
//   print job              PrnPageNoFlag                          T
//
// The record is what the dialogs show, and what the print uses: the print
// program's settings copy is the printer's file with the sections of the
// record put in from the files the record came from (kvsystem_ini.h). The
// printer's file holds the numbers last set while that printer was current;
// it feeds the record only when the user picks that printer in a dialog.
// A new estimate starts from the template.
//
// Settings writes are not checked: a failed write leaves its file as it was.
#include <string>
#include <string_view>
#include <vector>

#include "print/print_form_reading.h"

namespace kv {

struct ProgramState;
struct PrintInfo;

// The three files' paths.
std::string EstimateIniPath(const ProgramState& st);
std::string PrinterIniPath(ProgramState& st);
std::string TemplateIniPath(const ProgramState& st);

// The file the record's company name, page-number format, name position and
// line widths come from: the estimate's settings file, DAVIROV.INI while the
// estimate is untitled (an untitled estimate works with the template's
// settings, which every OK writes too).
std::string PrintLookIniPath(const ProgramState& st);

// The file the record's print-form table comes from: the printer's settings
// file once a dialog's printer change took the table from there
// (`PrintFormsFromPrinter`), else the one of PrintLookIniPath.
std::string PrintFormsIniPath(ProgramState& st);

// The files the record's print forms are read from, as the print reads
// them: PrintFormsIniPath and the page formats MTMPRNW.INI of the program
// folder.
PrintFormFiles CurrentPrintFormFiles(ProgramState& st);

// Writes one key into each of the files, in the order given (a file "" is
// skipped).
void IniPutEach(std::string_view section, std::string_view key, std::string_view value,
                const std::vector<std::string>& files);

// Reloads the printer-dependent part of the record after the user picked
// another printer in a dialog (and only then: the record otherwise stays
// what the estimate's settings hold): the printer's settings file is made
// from DAVIROV.INI when missing; the company name, page-number format, name
// position and the five line keys come from PrintLookIniPath, the seven
// forms' tables from the printer's file, which `PrintFormsFromPrinter` then
// says. `PrnTypeNo`, the three flags and `KoujiNamePos` stay as they are.
void ReadPrintInfo(ProgramState& st);

// The backup of the set-up dialog: the ten fields copied into
// `MPrintInfoBackup`, and back.
void MPrintInfoSave(PrintInfo& info);
void MPrintInfoMotoni(PrintInfo& info);

// The thirteen set-up keys of the record, each into E, P and T in this
// order ([印刷タイプ] PrnTypeNo; [PrintInformation] CompanyNameFlag,
// NamePosition, KoujiNameFlag, KoujiNamePos; [枠線スタイル] 項目欄下線幅,
// 合計行上線幅, Sp999w, and the frame width as Top, Bottom, Left, Right;
// [PrintInformation] PageFormat). The printer's file is not made here.
void MPrintInfoWrite(ProgramState& st);

}  // namespace kv
