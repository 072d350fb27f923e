/*
 * Reads the print program's page settings from the settings copy and turns each refusal into a
 * PrintFailure. ReadPageForm defers to ReadPrintForm, and ReadPageLook gathers the page's texts,
 * line widths, record length and fixed column mask. Most values come through the INI lookup
 * helpers. The fixed column mask is instead found in the file's raw bytes, with its section and
 * key converted to Shift JIS. PageNumberText puts the page number into a page format.
 */
#include "print_settings.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "core/ini_file.h"
#include "core/ini_parse.h"
#include "core/settings_text.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "print/kvsystem_ini.h"
#include "state/column_tables.h"
#include "print_failure.h"

namespace kv::print_program {

namespace {

// Returns what IniGetString leaves in v, which starts empty.
std::string Text(const char* section, const std::string& key, const std::filesystem::path& file) {
  std::string v;
  IniGetString(section, key, v, file);
  return v;
}

int Int(const char* section, const std::string& key, const std::filesystem::path& file) {
  return IniGetInt(section, key, file);
}

// The 0-based columns of a [固定マスク] list ("0,1,2,3,5,4"); nullopt when
// an item is no column number.
std::optional<std::vector<int>> ColumnList(std::string_view text) {
  std::vector<int> out;
  size_t at = 0;
  // Empty items are skipped: "0, 1,,5" gives {0, 1, 5}. One item that is not a whole number, or
  // lies outside 0..kMaxColumns-1, rejects the whole list.
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = TrimBlanks(text.substr(at, comma - at));
    if (!item.empty()) {
      const std::optional<long long> c = StoredWholeNumber(item);
      if (!c || *c < 0 || *c >= kMaxColumns) return std::nullopt;
      out.push_back(static_cast<int>(*c));
    }
    // At the last item comma equals text.size(), so at passes the end and the loop stops.
    at = comma + 1;
  }
  return out;
}

}  // namespace

std::filesystem::path SettingsOrigin(const std::filesystem::path& settingsIni, std::string_view section,
                                     const std::filesystem::path& fallback) {
  std::string file;
  IniGetString(kCopiedFromSection, section, file, settingsIni);
  // An empty name gives the fallback; otherwise the named file is looked up without regard to
  // case.
  return file.empty() ? fallback : fs::ResolveNoCase(file);
}

PageForm ReadPageForm(const std::filesystem::path& settingsIni, const std::filesystem::path& formatsIni, int form,
                      const std::filesystem::path& printerIni) {
  PrintFormReading r = ReadPrintForm({settingsIni, formatsIni, printerIni}, form);
  if (!r.refusal.empty()) throw PrintFailure(r.refusal);
  return std::move(r.page);
}

PageLook ReadPageLook(const std::filesystem::path& settingsIni, const std::string& formName,
                      const std::filesystem::path& printerIni) {
  PageLook look;
  look.companyName = Text("PrintInformation", "CompanyName", settingsIni);
  look.namePosition = Text("PrintInformation", "NamePosition", settingsIni);
  look.pageFormat = Text("PrintInformation", "PageFormat", settingsIni);
  look.itemSeparatorsOff = Int("枠線スタイル", "項目欄隔線非描画", settingsIni) != 0;
  const PrintLineWidthsReading widths = ReadPrintLineWidths(settingsIni, printerIni);
  if (!widths.refusal.empty()) throw PrintFailure(widths.refusal);
  look.itemUnderline = widths.widths.itemUnderline;
  look.totalOverline = widths.widths.totalOverline;
  look.dottedEmphasis = widths.widths.dottedEmphasis;
  look.frame = widths.widths.frame;
  look.fontName = Text("Font", "Name", settingsIni);
  look.recordLength = Int("Boot", "DataLen", settingsIni);
  // A missing key reads as 0 and is refused like any other length.
  if (look.recordLength != 256 && look.recordLength != 512)
    throw PrintFailure("印刷設定 [ " + settingsIni.string() + " ] のレコード長 (DataLen) が正しくありません。");
  // A key with an empty list shows no column; no key shows the mask screens'.
  std::error_code ec;
  // An unreadable settings file or an empty form name leaves fixedColumns as nullopt, the same as
  // having no key.
  if (const auto bytes = fs::ReadFileBytes(fs::ResolveNoCase(settingsIni), ec); bytes && !formName.empty()) {
    const IniDocument doc(*bytes);
    if (const auto list = doc.Find(ToSjis("固定マスク"), ToSjis(formName))) {
      // An empty list yields an empty vector, which shows no column; this is different from
      // nullopt.
      look.fixedColumns = ColumnList(*list);
      if (!look.fixedColumns)
        throw PrintFailure("印刷設定 [ " + settingsIni.string() + " ] の [固定マスク] " + formName + "=" + FromSjis(*list) +
                           " は 0 から " + std::to_string(kMaxColumns - 1) + " までの列番号の並びではありません。");
    }
  }
  return look;
}

std::string PageNumberText(const std::string& format, int number) {
  const std::string n = std::to_string(number);
  if (TrimBlanks(format).empty()) return n;
  std::string out;
  for (size_t i = 0; i < format.size();) {
    // Both cases match. Near the end of the format, fewer than two characters remain, so there is
    // no match and the character is copied: "- &P -" with 3 gives "- 3 -".
    if (format.compare(i, 2, "&P") == 0 || format.compare(i, 2, "&p") == 0) {
      out += n;
      i += 2;
    } else {
      out += format[i++];
    }
  }
  return out;
}

}  // namespace kv::print_program
