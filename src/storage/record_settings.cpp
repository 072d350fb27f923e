/*
 * Reads the record settings from a list of settings files without loading them. Each value is
 * taken from the earliest file that gives a usable one; later files only fill what is still unset.
 */
#include "storage/record_settings.h"

#include "core/ini_file.h"
#include "core/record_file.h"
#include "core/settings_text.h"
#include "state/sheet_state.h"

namespace kv {

RecordSettings ReadRecordSettings(const std::vector<std::filesystem::path>& files) {
  RecordSettings s;
  for (const std::filesystem::path& file : files) {
    // A DataLen or Imax out of range does not count, so a later file may still supply it.
    if (const int v = IniGetInt("Boot", "DataLen", file); !s.dataLen && IsValidRecordLength(v)) s.dataLen = v;
    if (const int v = IniGetInt("Boot", "Imax", file); !s.imax && v >= 0 && v <= kMaxSheetRows) s.imax = v;
    std::string text;
    if (!s.hLink && IniGetString("Boot", "H_Link", text, file) && !kv::TrimBlanks(text).empty()) s.hLink = text;
    if (!s.memoLength && IniGetString("ﾒﾓ行", "MAX", text, file) && !kv::TrimBlanks(text).empty())
      s.memoLength = WholeNumberValue(text);
    if (!s.zero && IniGetString("Boot", "Zero", text, file) && !text.empty()) s.zero = text;
  }
  return s;
}

}  // namespace kv
