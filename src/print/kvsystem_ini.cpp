/*
 * Builds KVSYSTEM.INI for a print job. RecordPrintSections names the sections to take from the
 * record's look and forms files, and PrintJobIniKeys lists the keys to set afterwards.
 * KvSystemIniWrite takes both: it copies the printer's settings file, replaces the named sections,
 * writes the result, then applies the keys one call at a time. FixedMaskList supplies the value of
 * the fixed-layout key from the current level's mask.
 */
#include "print/kvsystem_ini.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/ini_file.h"
#include "core/ini_parse.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "print/print_forms.h"
#include "print/print_info_files.h"
#include "state/program_state.h"

namespace kv {

namespace {

// A settings file's bytes; empty when there is none or it cannot be read.
std::string SettingsBytes(const std::string& file) {
  // An empty name skips the read entirely. A missing or unreadable file also falls back to an
  // empty string.
  std::error_code readError;
  const std::optional<std::string> bytes =
      file.empty() ? std::nullopt : fs::ReadFileBytes(fs::ResolveNoCase(file), readError);
  return bytes.value_or(std::string());
}

}  // namespace

std::vector<CopiedSection> RecordPrintSections(ProgramState& st) {
  const std::string look = PrintLookIniPath(st);
  const std::string forms = PrintFormsIniPath(st);
  std::vector<CopiedSection> sections{
      {"PrintInformation", {"CompanyName", "PageFormat", "NamePosition"}, look},
      {"枠線スタイル", {"項目欄隔線非描画", "項目欄下線幅", "合計行上線幅", "Sp999w", "Top", "Bottom", "Left", "Right"}, look},
      {"印刷書式", {}, forms}};
  // Collects the record's non-empty form names from slots 1..kPrintForms (slot 0 is never read).
  // These become the keys of each of the seven tables appended below, so an unnamed form adds
  // nothing to them.
  std::vector<std::string> names;
  for (int n = 1; n <= kPrintForms; ++n) {
    // sections[2] is [印刷書式]; its keys are the form numbers as text, "1" through kPrintForms.
    sections[2].keys.push_back(std::to_string(n));
    const std::string& name = st.PrintFormSections[static_cast<size_t>(n)];
    if (!name.empty()) names.push_back(name);
  }
  for (const char* table : {"印刷名称", "印刷桁数", "印刷件数", "左マージン", "上マージン", "最左スペーシング", "ページフォーマット"})
    sections.push_back({table, names, forms});
  return sections;
}

bool KvSystemIniWrite(ProgramState& st, const std::string& source, const std::vector<CopiedSection>& sections,
                      const std::vector<IniKey>& keys, std::string_view deleteSection, std::error_code& ec) {
  const std::string target = st.AppPath + "/" + std::string(kKvSystemIniName);
  IniDocument copy(SettingsBytes(source));
  // Each source file is parsed once and cached by path, since the look and forms files each serve
  // several sections.
  std::map<std::string, IniDocument> files;
  for (const CopiedSection& s : sections) {
    auto from = files.find(s.file);
    if (from == files.end()) from = files.emplace(s.file, IniDocument(SettingsBytes(s.file))).first;
    const std::string section = ToSjis(s.section);
    // The section is dropped before its keys go in, so a key the source file lacks is absent from
    // the copy rather than keeping the printer file's value.
    copy.RemoveSection(section);
    for (const std::string& key : s.keys) {
      const std::string k = ToSjis(key);
      // Values are copied as stored; only the section and key names pass through ToSjis for the
      // lookup.
      if (const auto value = from->second.Find(section, k)) copy.Set(section, k, *value);
    }
  }
  // The provenance section is rebuilt from scratch on each write, one entry per copied section
  // mapping its name to its file.
  copy.RemoveSection(ToSjis(kCopiedFromSection));
  for (const CopiedSection& s : sections) copy.Set(ToSjis(kCopiedFromSection), ToSjis(s.section), ToSjis(s.file));
  // The keys are written with IniPutString after the file is in place. A failure there leaves the
  // new copy on disk with only some keys set, reported as io_error.
  if (!fs::WriteFileAtomic(target, copy.Bytes(), ec)) return false;
  for (const IniKey& k : keys) {
    if (!IniPutString(k.section, k.key, k.value, target)) {
      ec = std::make_error_code(std::errc::io_error);
      return false;
    }
  }
  if (!deleteSection.empty() && !IniDeleteSection(deleteSection, target)) {
    ec = std::make_error_code(std::errc::io_error);
    return false;
  }
  return true;
}

std::string FixedMaskList(const ProgramState& st) {
  const size_t level = static_cast<size_t>(st.CurrentLevel);
  const int count = st.ColCount[level];
  const size_t screen = static_cast<size_t>(st.XMASK[level]);
  // A column counts as shown unless its MaskDef entry for the level's current mask screen (XMASK)
  // is 'M'.
  auto shown = [&](int c) { return st.MaskDef[level][static_cast<size_t>(c)][screen] != 'M'; };
  std::string list;
  auto take = [&](int c) {
    if (shown(c)) list += std::to_string(c - 1) + ",";
  };
  // Example: six columns with column 2 masked give 0 (c=1), 2, 3, then 5 and 4 at c==5, and c==6
  // is skipped, so the list is "0,2,3,5,4". Five columns give "0,1,2,3,4".
  for (int c = 1; c <= count && c <= kMaxColumns; ++c) {
    if (c == 5) {
      if (count >= 6) take(6);
      take(5);
    } else if (c != 6) {
      take(c);
    }
  }
  // Drops the trailing comma; when no column is shown the list stays empty.
  if (!list.empty()) list.pop_back();
  return list;
}

std::vector<IniKey> PrintJobIniKeys(const ProgramState& st, bool fixedLayout) {
  std::vector<IniKey> keys{{"PrintInformation", "CompanyName", st.CompanyName},
                           {"Font", "Name", st.FontName},
                           {"Boot", "DataLen", std::to_string(st.DataLen)}};
  // PrnTypeNo is clamped to 1..kPrintForms so that an out-of-range form number still indexes a
  // valid slot.
  const std::string& formName = st.PrintFormSections[static_cast<size_t>(std::clamp(st.PrnTypeNo, 1, kPrintForms))];
  // A form without a name has no key to hold its list.
  if (st.CustomerVariant && fixedLayout && !formName.empty())
    keys.push_back({"固定マスク", formName, FixedMaskList(st)});
  return keys;
}

}  // namespace kv
