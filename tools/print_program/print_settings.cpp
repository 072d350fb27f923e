#include "print_settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/ini_file.h"
#include "core/ini_parse.h"
#include "core/settings_text.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "print/detail_limits.h"
#include "print/p2_setup.h"
#include "print/p3_setup.h"
#include "state/column_tables.h"
#include "print_failure.h"

namespace kv::print_program {

namespace {

// The most a box of the print detail dialog holds: four digits.
constexpr int kBoxMost = PrintDetailLimits::kMaxBoxValue;
static_assert(kDetailBoxMaxChars == 4);

std::string Text(const char* section, const std::string& key, const std::filesystem::path& file) {
  std::string v;
  IniGetString(section, key, v, file);
  return v;
}

int Int(const char* section, const std::string& key, const std::filesystem::path& file) {
  return IniGetInt(section, key, file);
}

// A whole number written with digits (a sign before them allowed, blanks
// around them); nullopt for anything else.
std::optional<long long> WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// The 0-based columns of a [固定マスク] list ("0,1,2,3,5,4"); nullopt when
// an item is no column number.
std::optional<std::vector<int>> ColumnList(std::string_view text) {
  std::vector<int> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = TrimBlanks(text.substr(at, comma - at));
    if (!item.empty()) {
      const std::optional<long long> c = WholeNumber(item);
      if (!c || *c < 0 || *c >= kMaxColumns) return std::nullopt;
      out.push_back(static_cast<int>(*c));
    }
    at = comma + 1;
  }
  return out;
}

// The numbers of one settings file, each checked against the range that the
// dialog storing it allows: a damaged value stops the print with the key's
// name instead of printing without end.
class CheckedNumbers {
 public:
  // `what` names the file in a refusal ("印刷設定"). `source`, when given, is
  // the file `file` is a copy of: a refused value that came from it names it,
  // the file the user can put right (the copy is made again at each print).
  CheckedNumbers(const std::filesystem::path& file, std::string what, std::filesystem::path source = {})
      : file_(file), source_(std::move(source)), what_(std::move(what)) {}

  // [section] key within lo..hi; `missing` when the key is missing or empty.
  int Get(const std::string& section, const std::string& key, int missing, int lo, int hi) const {
    const std::string v = Text(section.c_str(), key, file_);
    if (TrimBlanks(v).empty()) return missing;
    const std::optional<long long> n = WholeNumber(v);
    if (!n || *n < lo || *n > hi) Refuse(section, key, v, lo, hi);
    return static_cast<int>(*n);
  }

  // The count [section] form of a print form within lo..hi: a missing one,
  // or one below 1, is not set and the form cannot print.
  int Count(const std::string& section, const std::string& form, int lo, int hi) const {
    const std::string v = Text(section.c_str(), form, file_);
    const std::optional<long long> n = TrimBlanks(v).empty() ? 0 : WholeNumber(v);
    if (n && *n < 1) throw PrintFailure("用紙タイプ [ " + form + " ] の" + section + "が設定されていないため、印刷できません。");
    if (!n || *n < lo || *n > hi) Refuse(section, form, v, lo, hi);
    return static_cast<int>(*n);
  }

  // The file that holds [section] key as `value` ("": not at all): the
  // source when it is there and holds the same, else the file read.
  const std::filesystem::path& Holder(const std::string& section, const std::string& key, const std::string& value) const {
    std::error_code ec;
    const bool fromSource = !source_.empty() && std::filesystem::is_regular_file(source_, ec) &&
                            Text(section.c_str(), key, source_) == value;
    return fromSource ? source_ : file_;
  }

 private:
  [[noreturn]] void Refuse(const std::string& section, const std::string& key, const std::string& v, int lo, int hi) const {
    throw PrintFailure(what_ + " [ " + Holder(section, key, v).string() + " ] の [" + section + "] " + key + "=" + v +
                       " は " + std::to_string(lo) + " から " + std::to_string(hi) + " までの整数ではありません。");
  }

  const std::filesystem::path& file_;
  const std::filesystem::path source_;
  std::string what_;
};

}  // namespace

PageForm ReadPageForm(const std::filesystem::path& settingsIni, const std::filesystem::path& formatsIni, int form,
                      const std::filesystem::path& printerIni) {
  PageForm f;
  const CheckedNumbers settings(settingsIni, "印刷設定", printerIni);
  f.name = Text("印刷書式", std::to_string(form), settingsIni);
  if (f.name.empty())
    throw PrintFailure("用紙タイプ " + std::to_string(form) + " が印刷設定 [ " +
                       settings.Holder("印刷書式", std::to_string(form), "").string() + " ] にありません。");
  f.rowsPerPage = settings.Count("印刷件数", f.name, PrintDetailLimits::kMinRows, kBoxMost);
  f.printColumns = settings.Count("印刷桁数", f.name, PrintDetailLimits::kMinColumns, kBoxMost);
  f.leftMargin = settings.Get("左マージン", f.name, 0, 0, kBoxMost);
  f.topMargin = settings.Get("上マージン", f.name, 0, 0, kBoxMost);
  f.leftSpacing = settings.Get("最左スペーシング", f.name, 0, 0, kBoxMost);
  f.pageFormat = Text("ページフォーマット", f.name, settingsIni);

  // A missing (or empty) page format reads as -1, as does a missing key.
  const CheckedNumbers formats(formatsIni, "用紙の制限値ファイル");
  const bool hasFormat = !f.pageFormat.empty();
  f.gridColumns = hasFormat ? formats.Get(f.pageFormat, "桁", -1, 1, kBoxMost) : -1;
  f.gridLines = hasFormat ? formats.Get(f.pageFormat, "行", -1, 1, kBoxMost) : -1;
  f.paper = Text(f.pageFormat.c_str(), "用紙", formatsIni);
  f.landscape = Text(f.pageFormat.c_str(), "向き", formatsIni) == "横";
  if (f.pageFormat.empty() || f.gridColumns < 1 || f.gridLines < 1) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fs::ResolveNoCase(formatsIni), ec))
      throw PrintFailure("用紙の制限値ファイル [ " + formatsIni.string() + " ] がありません。");
    throw PrintFailure("用紙の制限値ファイル [ " + formatsIni.string() + " ] に [ " + f.pageFormat + " ] の設定がありません。");
  }
  if (f.paper != "A4" && f.paper != "B4" && f.paper != "A3" && f.paper != "B5")
    throw PrintFailure("用紙の制限値ファイル [ " + formatsIni.string() + " ] の [ " + f.pageFormat + " ] の用紙 [ " +
                       f.paper + " ] は使えません。");
  f.gridColumns = std::max(f.gridColumns, (f.leftMargin + 1) / 2 + f.leftSpacing + f.printColumns);
  f.gridLines = std::max(f.gridLines, (f.topMargin + 1) / 2 + 2 * f.rowsPerPage + kPageExtraLines);
  return f;
}

PageLook ReadPageLook(const std::filesystem::path& settingsIni, const std::string& formName,
                      const std::filesystem::path& printerIni) {
  PageLook look;
  look.companyName = Text("PrintInformation", "CompanyName", settingsIni);
  look.namePosition = Text("PrintInformation", "NamePosition", settingsIni);
  look.pageFormat = Text("PrintInformation", "PageFormat", settingsIni);
  look.itemSeparatorsOff = Int("枠線スタイル", "項目欄隔線非描画", settingsIni) != 0;
  const CheckedNumbers settings(settingsIni, "印刷設定", printerIni);
  const auto width = [&](const char* key, int fallback) {
    return settings.Get("枠線スタイル", key, fallback, kLineWidthMin, kLineWidthMax);
  };
  look.itemUnderline = width("項目欄下線幅", 1);
  look.totalOverline = width("合計行上線幅", 1);
  look.dottedEmphasis = width("Sp999w", 0);
  look.frame = width("Top", 2);
  look.fontName = Text("Font", "Name", settingsIni);
  look.recordLength = Int("Boot", "DataLen", settingsIni);
  if (look.recordLength != 256 && look.recordLength != 512)
    throw PrintFailure("印刷設定 [ " + settingsIni.string() + " ] のレコード長 (DataLen) が正しくありません。");
  // A key with an empty list shows no column; no key shows the mask screens'.
  std::error_code ec;
  if (const auto bytes = fs::ReadFileBytes(fs::ResolveNoCase(settingsIni), ec); bytes && !formName.empty()) {
    const IniDocument doc(*bytes);
    if (const auto list = doc.Find(ToSjis("固定マスク"), ToSjis(formName))) {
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
