#pragma once
// KVSYSTEM.INI in the program folder: the settings the print program reads,
// made for each job as a whole copy of the current printer's settings file
// with a few keys set afterwards. Nothing in the editor reads it.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kv {

struct ProgramState;

inline constexpr std::string_view kKvSystemIniName = "KVSYSTEM.INI";

// A key KVSYSTEM.INI gets after the copy.
struct IniKey {
  std::string section, key, value;
};

// A section of the copy that comes from another file: the copy's section is
// dropped, then given those of `keys` that `file` holds, as stored there.
struct CopiedSection {
  std::string section;
  std::vector<std::string> keys;
  std::string file;
};

// The sections the print reads the record's settings from, each from the
// file the record took it from, so that the print has what the dialogs
// show, whichever estimate or printer wrote the printer's file last:
// [PrintInformation] (company name, page-number format, name position) and
// [枠線スタイル] from PrintLookIniPath; [印刷書式] and the seven tables of
// the record's forms from PrintFormsIniPath.
std::vector<CopiedSection> RecordPrintSections(ProgramState& st);

// The section of the copy that names, for each of the sections put in, the
// file it was taken from: a value the print program refuses is named in
// the file the user can put right.
inline constexpr std::string_view kCopiedFromSection = "印刷設定の元";

// Copies `source` over AppPath/KVSYSTEM.INI (a source that cannot be read
// gives an empty copy) with `sections` put in and named in
// kCopiedFromSection, then sets the keys in order
// and, when `deleteSection` is not empty, removes that section. False with
// `ec` set when the file cannot be written; the file is then not what the
// job needs.
bool KvSystemIniWrite(ProgramState& st, const std::string& source, const std::vector<CopiedSection>& sections,
                      const std::vector<IniKey>& keys, std::string_view deleteSection, std::error_code& ec);

// The columns of the current level that its current mask screen shows, as
// 0-based numbers each followed by "," and the last "," dropped; columns 5
// and 6 trade places ("0,1,2,3,5,4,6,7" with all of eight shown). Column 6
// is taken only when the level has six columns or more.
std::string FixedMaskList(const ProgramState& st);

// The keys the print dialog's job sets: [PrintInformation] CompanyName,
// [Font] Name, [Boot] DataLen, and in the customer variant with the fixed
// layout chosen, [固定マスク] <form name> = FixedMaskList.
std::vector<IniKey> PrintJobIniKeys(const ProgramState& st, bool fixedLayout);

}  // namespace kv
