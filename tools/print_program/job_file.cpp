/*
 * Turns the Shift-JIS bytes of a print job file into a PrintJob. JobKeys parses the bytes as an
 * INI document and reads keys from its [WinPrint] section, converted from Shift-JIS. It throws a
 * PrintFailure naming the job file when the section or a required key is missing, or a number is
 * out of range. ParsePrintJob reads each key with its default and range, then closes an open-ended
 * row range.
 */
#include "job_file.h"

#include <algorithm>
#include <optional>

#include "core/ini_parse.h"
#include "core/settings_text.h"
#include "platform/codepage.h"
#include "print_failure.h"

namespace kv::print_program {

namespace {

constexpr std::string_view kSection = "WinPrint";

class JobKeys {
 public:
  JobKeys(std::string_view bytes, const std::string& name) : doc_(std::string(bytes)), name_(name) {
    if (!doc_.HasSection(kSection)) Refuse("[WinPrint] がありません");
  }

  std::string Text(std::string_view key) const {
    const std::optional<std::string_view> v = doc_.Find(kSection, key);
    // A missing key and a key with an empty value both give "", so Required refuses both and
    // Number takes the fallback for both.
    return v ? FromSjis(*v) : std::string();
  }
  std::string Required(std::string_view key) const {
    std::string v = Text(key);
    if (v.empty()) Refuse(std::string(key) + " がありません");
    return v;
  }
  bool Is(std::string_view key, std::string_view value) const { return EqualsNoCase(Text(key), value); }
  // A whole number within lo..hi; `fallback` when the key is missing.
  int Number(std::string_view key, int fallback, int lo, int hi) const {
    const std::string v = Text(key);
    if (v.empty()) return fallback;
    const int n = WholeNumberValue(v);
    // A result of 0 passes only when the text holds a 0 digit, so other text read as 0 is refused
    // even where lo is 0.
    if (n < lo || n > hi || (n == 0 && v.find_first_of("0") == std::string::npos))
      Refuse(std::string(key) + "=" + v + " は正しくありません");
    return n;
  }

 private:
  [[noreturn]] void Refuse(const std::string& why) const {
    throw PrintFailure("印刷ジョブファイル [ " + name_ + " ] を読めません。\n" + why);
  }

  IniDocument doc_;
  // A reference, so the name must outlive this JobKeys, as the caller's argument does for the
  // local in ParsePrintJob.
  const std::string& name_;
};

}  // namespace

PrintJob ParsePrintJob(std::string_view sjisBytes, const std::string& name) {
  const JobKeys keys(sjisBytes, name);
  constexpr int kMost = 999999;
  PrintJob job;
  job.printer = keys.Text("PRINTER");
  // Hexadecimal only for exactly "16"; any other value or a missing key means decimal.
  job.hex = keys.Text("NUMERIC") == "16";
  job.dataFile = keys.Required("PRNFILE");
  job.layoutFile = keys.Required("KVTEXT");
  job.level = keys.Number("LEVEL", 1, 1, 8);
  job.firstRecord = keys.Number("PRN_REC_NO", 1, 1, kMost);
  job.depth = keys.Number("PRN_LEVEL", 0, 0, 7);  // levels below LEVEL: at most the eight levels' other seven
  job.firstPageNumber = keys.Number("PAGE_NO", 0, 0, kMost);
  job.form = keys.Number("PRN_FORM", 1, 1, 7);
  job.copies = keys.Number("PRN_LOOP", 1, 1, 999);
  job.pageFrom = keys.Number("PAGE_S", 0, 0, kMost);
  job.pageTo = keys.Number("PAGE_E", 0, 0, kMost);
  job.ruledLines = !keys.Is("PRN_KEISEN", "OFF");
  job.numericAdd = keys.Number("NUMCLM_ADD", 0, 0, 99);
  job.ignoreLevelMarks = keys.Is("PRN_UNDERLAYER", "ON");
  job.rowFrom = keys.Number("PRN_RENGE_S", 0, 0, kMost);
  job.rowTo = keys.Number("PRN_RENGE_E", 0, 0, kMost);
  job.continuous = keys.Is("PRN_MULTILAYER", "ON");
  job.footerTitle = keys.Text("FOOTER_TTL");
  job.footerPosition = keys.Text("FOOTER_POS");
  job.companyName = !keys.Is("PRN_COMPNAME", "OFF");
  job.leaveOutX = keys.Is("ORKN_PRN", "ON");
  job.masterList = keys.Is("PRN_MASTLIST", "ON");
  // A range start without an end runs to kMost: PRN_RENGE_S=5 alone gives rows 5..999999.
  if (job.rowFrom > 0 && job.rowTo == 0) job.rowTo = kMost;
  return job;
}

}  // namespace kv::print_program
