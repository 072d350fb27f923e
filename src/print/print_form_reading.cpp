#include "print/print_form_reading.h"

#include <charconv>
#include <system_error>

#include "core/ini_file.h"
#include "core/settings_text.h"
#include "platform/fs.h"
#include "print/print_ranges.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kSettingsWhat = "印刷設定";
constexpr std::string_view kFormatsWhat = "用紙の制限値ファイル";

// The detail dialog's sections in its box order.
constexpr const char* kDetailSections[4] = {"印刷桁数", "印刷件数", "左マージン", "上マージン"};

// Why a reading stops; caught where the reading began.
struct Refused {
  std::string text;
};

std::string Text(const std::string& section, const std::string& key, const stdfs::path& file) {
  std::string v;
  if (!file.empty()) IniGetString(section, key, v, file);
  return v;
}

// The numbers of one file, each within its range.
class StoredNumbers {
 public:
  StoredNumbers(const stdfs::path& file, std::string_view what, const stdfs::path& copiedFrom = {})
      : file_(file), copiedFrom_(copiedFrom), what_(what) {}

  // [section] key as stored, or `given` in its place.
  std::string Raw(const std::string& section, const std::string& key, const std::optional<std::string>& given = {}) const {
    return given ? *given : Text(section, key, file_);
  }

  // [section] key within `range`; `missing` when the key is missing or empty.
  int Get(const std::string& section, const std::string& key, int missing, NumberRange range,
          const std::optional<std::string>& given = {}) const {
    const std::string v = Raw(section, key, given);
    if (TrimBlanks(v).empty()) return missing;
    return Within(section, key, v, range);
  }

  // The count [section] of form `form` within `range`: a missing one is not
  // set, and the form cannot print.
  int Count(const std::string& section, const std::string& form, NumberRange range,
            const std::optional<std::string>& given = {}) const {
    const std::string v = Raw(section, form, given);
    if (TrimBlanks(v).empty())
      throw Refused{"用紙タイプ [ " + form + " ] の" + section + "が設定されていないため、印刷できません。"};
    return Within(section, form, v, range);
  }

  // The file that holds [section] key as `value` ("": not at all): the file
  // it was copied from when that is there and holds the same, else the file
  // read.
  const stdfs::path& Holder(const std::string& section, const std::string& key, const std::string& value) const {
    std::error_code ec;
    const bool copied = !copiedFrom_.empty() && stdfs::is_regular_file(copiedFrom_, ec) &&
                        Text(section, key, copiedFrom_) == value;
    return copied ? copiedFrom_ : file_;
  }

 private:
  int Within(const std::string& section, const std::string& key, const std::string& v, NumberRange range) const {
    const std::optional<long long> n = StoredWholeNumber(v);
    if (!n || !range.Holds(*n))
      throw Refused{std::string(what_) + " [ " + Holder(section, key, v).string() + " ] の [" + section + "] " + key +
                    "=" + v + " は " + std::to_string(range.lo) + " から " + std::to_string(range.hi) +
                    " までの整数ではありません。"};
    return static_cast<int>(*n);
  }

  // Held by value: a file given as a temporary (the default "no copy")
  // would not outlive the constructor's call.
  stdfs::path file_;
  stdfs::path copiedFrom_;
  std::string_view what_;
};

PrintFormPage ReadPage(const PrintFormFiles& files, int form, const DetailNumberTexts& given) {
  PrintFormPage f;
  const StoredNumbers settings(files.settings, kSettingsWhat, files.copiedFrom);
  const std::string formKey = std::to_string(form);
  f.name = Text("印刷書式", formKey, files.settings);
  if (f.name.empty())
    throw Refused{"用紙タイプ " + formKey + " が" + std::string(kSettingsWhat) + " [ " +
                  settings.Holder("印刷書式", formKey, "").string() + " ] にありません。"};

  // The page format first: the ranges of the form's numbers follow from it.
  f.pageFormat = Text("ページフォーマット", f.name, files.settings);
  const StoredNumbers formats(files.formats, kFormatsWhat);
  const bool hasFormat = !f.pageFormat.empty();
  using Limits = PrintDetailLimits;
  f.gridColumns = hasFormat ? formats.Get(f.pageFormat, "桁", -1, Limits::kPageColumns) : -1;
  f.gridLines = hasFormat ? formats.Get(f.pageFormat, "行", -1, Limits::kPageLines) : -1;
  if (f.gridColumns < 0 || f.gridLines < 0) {
    std::error_code ec;
    if (!stdfs::is_regular_file(fs::ResolveNoCase(files.formats), ec))
      throw Refused{std::string(kFormatsWhat) + " [ " + files.formats.string() + " ] がありません。"};
    throw Refused{std::string(kFormatsWhat) + " [ " + files.formats.string() + " ] に [ " + f.pageFormat +
                  " ] の設定がありません。"};
  }
  f.paper = Text(f.pageFormat, "用紙", files.formats);
  f.landscape = Text(f.pageFormat, "向き", files.formats) == "横";
  if (f.paper != "A4" && f.paper != "B4" && f.paper != "A3" && f.paper != "B5")
    throw Refused{std::string(kFormatsWhat) + " [ " + files.formats.string() + " ] の [ " + f.pageFormat + " ] の用紙 [ " +
                  f.paper + " ] は使えません。"};

  f.leftSpacing = settings.Get("最左スペーシング", f.name, 0, Limits::LeftSpacing(f.gridColumns));
  const Limits limits(f.gridColumns, f.gridLines, f.leftSpacing);
  f.printColumns = settings.Count(kDetailSections[0], f.name, limits.Columns(), given[0]);
  f.rowsPerPage = settings.Count(kDetailSections[1], f.name, limits.Rows(), given[1]);
  f.leftMargin = settings.Get(kDetailSections[2], f.name, 0, limits.LeftMargin(f.printColumns), given[2]);
  f.topMargin = settings.Get(kDetailSections[3], f.name, 0, limits.TopMargin(f.rowsPerPage), given[3]);
  return f;
}

}  // namespace

std::optional<long long> StoredWholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

bool ShownAsStored(std::string_view stored, long long value) {
  if (TrimBlanks(stored).empty()) return false;
  const std::optional<long long> whole = StoredWholeNumber(stored);
  return !whole || *whole != value;
}

PrintFormReading ReadPrintForm(const PrintFormFiles& files, int form, const DetailNumberTexts& given) {
  PrintFormReading r;
  try {
    r.page = ReadPage(files, form, given);
  } catch (const Refused& refused) {
    r.refusal = refused.text;
  }
  return r;
}

PrintLineWidthsReading ReadPrintLineWidths(const stdfs::path& settings, const stdfs::path& copiedFrom) {
  PrintLineWidthsReading r;
  const StoredNumbers numbers(settings, kSettingsWhat, copiedFrom);
  const auto width = [&](const char* key, int fallback) { return numbers.Get("枠線スタイル", key, fallback, kLineWidthRange); };
  try {
    r.widths.itemUnderline = width("項目欄下線幅", 1);
    r.widths.totalOverline = width("合計行上線幅", 1);
    r.widths.dottedEmphasis = width("Sp999w", 0);
    r.widths.frame = width("Top", 2);
  } catch (const Refused& refused) {
    r.refusal = refused.text;
  }
  return r;
}

}  // namespace kv
