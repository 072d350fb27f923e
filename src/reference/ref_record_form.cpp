/*
 * Sets the record form of the reference (record length, link base, memo row length) from its work
 * set's settings file, falling back on the editor's form. It also turns reference records into
 * estimate records.
 */
#include "reference/ref_record_form.h"

#include <filesystem>

#include "core/ini_file.h"
#include "core/stored_number.h"
#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/record_settings.h"
#include "storage/row_record.h"
#include "storage/split_path.h"

namespace kv {

bool RefRecordFormRead(ProgramState& st, const std::string& base, std::string& problem) {
  // The editor's form is set first, so any setting the file does not give stays the editor's,
  // including when the file is missing.
  RefRecordFormOfEditor(st);
  const std::filesystem::path ini = fs::ResolveNoCase(base + ".INI");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ini, ec)) return true;
  const RecordSettings given = ReadRecordSettings({ini});
  // A DataLen key with a value ReadRecordSettings did not accept, such as 300, refuses the set.
  if (const int dataLen = IniGetInt("Boot", "DataLen", ini); dataLen != -1 && !given.dataLen) {
    problem = "参考データ [ " + SplitPath(st, base).name + " ] の設定ファイルの [Boot] DataLen (" +
              std::to_string(dataLen) + ") は 256 か 512 でなければなりません。\nこの参考データは開けません。";
    return false;
  }
  st.RefDataLen = given.dataLen.value_or(st.RefDataLen);
  st.RefHLink = given.hLink.value_or(st.RefHLink);
  st.RefMemoRowMax = given.memoLength.value_or(st.RefMemoRowMax);
  return true;
}

void RefRecordFormOfEditor(ProgramState& st) {
  st.RefDataLen = st.DataLen;
  st.RefHLink = st.H_Link;
  st.RefMemoRowMax = st.MemoRowMax;
}

bool RefHex(const ProgramState& st) { return IsHexBase(st.RefHLink); }

bool RefRecordToEstimate(const ProgramState& st, std::string_view rec, std::string& out) {
  const size_t len = static_cast<size_t>(std::max(st.DataLen, 0));
  // Refused only when a memo-type row has non-blank bytes past the estimate's length; trailing
  // blanks are cut silently.
  if (rec.size() > len && IsMemoTextRow(rec) && rec.find_first_not_of(' ', len) != std::string_view::npos)
    return false;
  out = FitRecord(rec, st.DataLen);
  return true;
}

std::string RefMemoTooLongText(const ProgramState& st, const std::string& where) {
  return "参考の " + where + "のメモは、編集画面の見積の 1 行 (" + std::to_string(st.DataLen) +
         " バイト) に入りきらないため、複写できません。";
}

}  // namespace kv
