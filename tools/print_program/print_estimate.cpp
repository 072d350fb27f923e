#include "print_estimate.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/ini_file.h"
#include "core/settings_text.h"
#include "platform/fs.h"
#include "print/test_print.h"
#include "print_failure.h"
#include "state/base_text.h"
#include "state/layout_file.h"
#include "state/level_ini.h"
#include "storage/level_chain.h"
#include "storage/row_record.h"

namespace kv::print_program {

namespace {

namespace stdfs = std::filesystem;

// The data file's path without its extension.
std::string BaseOf(const std::string& dataFile) {
  const stdfs::path p(dataFile);
  return (p.parent_path() / p.stem()).string();
}

void ReadViewSettings(ProgramState& st, const stdfs::path& file) {
  const auto column = [&](const char* key) {
    const int v = IniGetInt("Boot", key, file);
    return v >= -1 && v <= kMaxColumns ? v : -1;
  };
  st.CaptionColmun1 = column("CaptionColmun1");
  st.CaptionColmun2 = column("CaptionColmun2");
  IniGetString("Boot", "Zero", st.Zero, file);
  if (EqualsNoCase(st.Zero, "SPACE")) st.Zero = " ";
  for (int n = 1; n <= 8; ++n) {
    const int screen = IniGetInt("マスク情報", "XMASK" + std::to_string(n), file);
    st.XMASK[n] = screen >= 0 && screen < kMaskScreens ? screen : 0;
  }
  std::string memo;
  IniGetString("ﾒﾓ行", "MAX", memo, file);
  st.MemoRowMax = std::clamp(WholeNumberValue(memo), 0, st.DataLen - kColumnDataPos + 1);
}

// Gives the page plan the whole records of a level file as they are read.
class PlanPieces final : public fs::ReadPieces {
 public:
  PlanPieces(PagePlanBuilder& plan, size_t level, size_t recordLength)
      : plan_(plan), level_(level), len_(recordLength) {}

  void Took(std::string_view sofar, size_t expected) override {
    if (expected != announced_) Announce(expected);
    const size_t whole = sofar.size() / len_;
    if (whole > fed_) plan_.Records(level_, static_cast<int>(fed_) + 1, sofar.data() + fed_ * len_, whole - fed_);
    fed_ = whole;
  }

  // The file as it was read to its end: taken in again when its length
  // turned out other than the one its records were taken in for.
  void Done(std::string_view bytes) {
    if (bytes.size() == announced_ && fed_ == bytes.size() / len_) return;
    Announce(bytes.size());
    Took(bytes, bytes.size());
  }

 private:
  void Announce(size_t length) {
    plan_.Level(level_, static_cast<std::int64_t>(length));
    announced_ = length;
    fed_ = 0;
  }

  PagePlanBuilder& plan_;
  const size_t level_;
  const size_t len_;
  size_t announced_ = SIZE_MAX;
  size_t fed_ = 0;
};

// The verdict of the checked reader on a level file read whole: whole
// records only, and the level-1 sheet's records each checked as every reader
// of a top sheet checks them (their own numbers, links inside the file). The
// test print's sheet, its closing record alone without a number of its own,
// is the one level-1 file taken without its numbers.
LevelFileProblem LevelFileProblemOf(std::string_view bytes, int level, const ProgramState& st, bool hex) {
  const MemoryRecords records(bytes, st.DataLen);
  int count = 0;
  if (const LevelFileProblem p = CountRecords(records, count); p || level != 1) return p;
  if (bytes == TestPrintRecord(st.DataLen)) return {};
  SheetChain top;
  return ReadSheetChain(records, true, 1, hex, INT_MAX, top);
}

}  // namespace

void LoadEstimateSettings(PrintEstimate& e, const PrintJob& job, const PageLook& look,
                          const stdfs::path& programFolder) {
  ProgramState& st = e.st;
  st.AppPath = programFolder.string();
  st.DataLen = look.recordLength;
  st.H_Link = job.hex ? "16" : "10";
  st.UsesCurrentSettings = false;  // the masks come from the layout file
  e.name = stdfs::path(job.dataFile).stem().string();

  if (std::string levels; !LevelIniRead(st, levels))
    throw PrintFailure("階層の定義 [ " + (programFolder / "KVUTL.INI").string() + " ] を読めません。\n" + levels);
  std::string problem;
  const auto items = ReadDefItemLayout(fs::ResolveNoCase(programFolder / "KVSSYS.INI").string(), problem);
  if (!items) throw PrintFailure(problem);
  st.DefItemPos = items->pos;
  st.DefItemLen = items->len;
  if (!LoadLayoutFile(st, fs::ResolveNoCase(job.layoutFile).string())) throw PrintFailure(e.ui.Take());

  // The estimate's settings file; the test print's data file has none, and
  // the installation's settings stand in for it.
  stdfs::path settings = fs::ResolveNoCase(BaseOf(job.dataFile) + ".INI");
  std::error_code ec;
  if (!stdfs::is_regular_file(settings, ec)) settings = fs::ResolveNoCase(programFolder / "DAVIROV.INI");
  ReadViewSettings(st, settings);
}

PagePlan LoadLevelFiles(PrintEstimate& e, const PrintJob& job, const PagePlanRule& rule) {
  const ProgramState& st = e.st;
  const std::string base = BaseOf(job.dataFile);
  const int levels = std::clamp(st.LevelCount, 1, 8);
  e.levelPaths.assign(static_cast<size_t>(levels), "");
  e.levelBytes.assign(static_cast<size_t>(levels), "");
  PagePlanBuilder plan(static_cast<size_t>(levels), rule);
  const size_t len = static_cast<size_t>(std::max(st.DataLen, 1));
  for (int level = 1; level <= levels; ++level) {
    const size_t i = static_cast<size_t>(level - 1);
    // The level-1 file is the one the job names, whatever its extension.
    const stdfs::path path = fs::ResolveNoCase(level == 1 ? job.dataFile : base + st.LevelExt[level]);
    std::error_code ec;
    PlanPieces pieces(plan, i, len);
    std::optional<std::string> bytes = fs::ReadFileBytes(path, ec, pieces);
    if (!bytes) {
      if (level == 1 || level == job.level)
        throw PrintFailure("見積データ [ " + path.string() + " ] を読めません。\n" + ec.message());
      plan.Level(i, 0);  // a missing level: no records
      continue;
    }
    if (const LevelFileProblem p = LevelFileProblemOf(*bytes, level, st, job.hex))
      throw PrintFailure("見積データ [ " + path.string() + " ] が壊れているため、印刷できません。\n" +
                         (p.record > 0 ? "レコード " + std::to_string(p.record) + ": " : std::string()) +
                         LevelFaultText(p.fault));
    pieces.Done(*bytes);
    e.levelPaths[i] = path.string();
    e.levelBytes[i] = std::move(*bytes);
  }
  return plan.Make();
}

}  // namespace kv::print_program
