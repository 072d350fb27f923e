// The random estimator on an estimate whose level 3 is filled near its most
// records (32,000 with the hexadecimal record numbers), or already past
// them: the sample estimate with blank records no chain reaches left in its
// level-3 file, as the level writer leaves old records before a compaction. It opens it,
// goes down to a level-3 sheet and takes the roads that add records there
// (行挿入, 行コピー and 行貼り付け, a paste, going down from a row without a
// breakdown), then goes back to the sample. Once left, the filled file is
// made the sample again, which any later open of it may read.
//
// Held after every step, on every estimate: no level file from level 3 on
// grows past its most records; a step that says 「記録できる最大行数を越えました。」
// changed no level file; an estimate opened past them says so at its open.
#include <QApplication>

#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "support/build_paths.h"

namespace kv::soak {

namespace {

constexpr const char* kLimitText = "記録できる最大行数を越えました。";
constexpr const char* kFilledName = "上限見積";

int RecordLimit(const RecordForm& form) { return form.hex ? 32000 : 9800; }

// The first record that differs between two readings of a level file, page
// numbers (bytes 16-19, which the numbering rewrites) aside; 0 for none.
int FirstChangedRecord(const std::string& a, const std::string& b, int length) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t at = 0; at < n; at += size_t(length)) {
    const std::string x = at < a.size() ? a.substr(at, size_t(length)) : std::string();
    const std::string y = at < b.size() ? b.substr(at, size_t(length)) : std::string();
    if (x.size() != y.size() || x.compare(0, 15, y, 0, 15) != 0 ||
        (x.size() > 19 && x.compare(19, std::string::npos, y, 19, std::string::npos) != 0))
      return int(at / size_t(length)) + 1;
  }
  return 0;
}

}  // namespace

bool Session::OnLimitRoad() {
  if (!limitRoad_ || Off("limit")) return false;
  if (limitRoad_->estimate == CurrentEstimatePath()) return true;
  std::error_code ec;
  fs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/サンプル見積.YZH", limitRoad_->estimate,
                fs::copy_options::overwrite_existing, ec);
  limitRoad_.reset();
  return false;
}

void Session::ActLimitRoad() {
  if (Off("limit")) return;
  if (limitRoad_ && limitRoad_->estimate == CurrentEstimatePath()) {
    FillLimitedLevel();
    return;
  }
  if (ShownLevel() != 1) {
    ActLevelUp();  // (開く runs on the top sheet alone)
    return;
  }
  // The sample with its level-3 file filled to a few records below its most
  // records, now and then past them.
  std::map<std::string, std::string> entries;
  std::string why;
  const fs::path sample = std::string(kv::test::kProgramDir) + "/DATA/サンプル見積.YZH";
  if (!ReadArchive(sample, entries, why)) return;
  std::map<std::string, std::string> byExt;
  for (const auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
  const RecordForm form = RecordFormOfSet(byExt);
  std::string* level3 = nullptr;
  for (auto& [name, bytes] : entries)
    if (fs::path(name).extension() == ".Y3") level3 = &bytes;
  if (!level3 || level3->size() < size_t(form.length)) return;
  const int limit = RecordLimit(form);
  const bool past = Chance(25);
  const int target = past ? limit + 1 + Rand(4) : limit - 1 - Rand(10);
  // (Blank: a record no chain reaches and that links to none.)
  const std::string old(size_t(form.length), ' ');
  level3->reserve(size_t(target) * size_t(form.length));
  while (int(level3->size() / size_t(form.length)) < target) *level3 += old;
  std::map<std::string, std::string> named;
  for (auto& [name, bytes] : entries)
    named[std::string(kFilledName) + fs::path(name).extension().string()] = std::move(bytes);
  const fs::path file = fs::path(ctx_.prog) / "DATA" / (std::string(kFilledName) + ".YZH");
  if (!WriteArchive(file, named)) return;
  std::error_code ec;
  fs::copy_file(fs::path(sample).replace_extension(".OPD"), fs::path(file).replace_extension(".OPD"),
                fs::copy_options::overwrite_existing, ec);
  Act("limit: the sample with its level 3 filled to " + std::to_string(target) + " records → " + file.filename().string());
  limitRoad_ = LimitRoad{file.string(), 0, past};
  OpenByDialog(file.string());
}

// Down to a level-3 sheet, then the roads that add records there; after a
// few, back to the sample.
void Session::FillLimitedLevel() {
  LimitRoad& road = *limitRoad_;
  GridModel& g = Grid();
  const ShownSheet shown = ReadShown();
  const int used = UsedRowsShown();
  if ((++road.steps > 8 || used == 0) && ShownLevel() > 1) {
    ActLevelUp();  // (開く runs on the top sheet alone)
    return;
  }
  if (road.steps > 8 || used == 0) {
    Act("limit: back to the sample");
    OpenByDialog(ctx_.prog + "/DATA/サンプル見積.YZH");
    return;
  }
  std::vector<int> breakdowns, plain;
  for (int r = 1; r <= used && r <= shown.imax; ++r)
    (shown.rows[size_t(r)].breakdown ? breakdowns : plain).push_back(r);
  const int level = ShownLevel();
  const auto down = [this](const std::vector<int>& rows) {
    const int row = Pick(rows);
    GoToCell(1, row);
    Settle();
    Act("limit: F9 at row " + std::to_string(row));
    Mean(Intent::Kind::LevelDown);
    Key(Qt::Key_F9);
    navigated_ = true;
  };
  if (level < 3 && !breakdowns.empty()) {
    down(breakdowns);
    return;
  }
  const auto select = [&](int rows) {
    const int top = 1 + Rand(used);
    if (!ClickCell(1, top)) return;
    Settle();
    ClickCell(1, std::min(g.LastBodyRow(), top + rows - 1), Qt::ShiftModifier);
    Act("limit: select rows " + std::to_string(top) + "-" + std::to_string(top + rows - 1));
    selectedOn_ = ReadShown();
  };
  const int r = Rand(100);
  if (r < 45) {
    select(1 + Rand(12));
    RowCommand(7);  // 行挿入
  } else if (r < 65) {
    select(1 + Rand(6));
    RowCommand(9);  // 行コピー
    Settle();
    if (QApplication::activeModalWidget()) return;
    select(1);
    RowCommand(10);  // 行貼り付け
  } else if (r < 80) {
    // Rows copied, pasted below the used rows.
    select(1 + Rand(6));
    Act("limit: key Ctrl+C");
    Key(Qt::Key_C, Qt::ControlModifier);
    Settle();
    const int row = std::min(g.LastBodyRow(), used + 1);
    if (!ClickCell(1, row)) return;
    Settle();
    Act("limit: key Ctrl+V at row " + std::to_string(row));
    if (!TextFieldHasKeys()) Mean(Intent::Kind::Paste);
    undoable_ = mayCopy_ = true;
    Key(Qt::Key_V, Qt::ControlModifier);
  } else if (!plain.empty()) {
    down(plain);  // from a row without a breakdown: the sheet recorded, a new one begun
  } else {
    ActLevelUp();
  }
}

void Session::CheckLimit(const std::map<std::string, std::string>& bytes, bool opened) {
  const int limit = RecordLimit(form_);
  const bool refused = BoxSeen(kLimitText);
  // Each check may be switched off alone by its name (KORVANE_SOAK_OFF).
  const auto fail = [this](const char* kind, const std::string& detail) {
    if (!Off(kind)) Violation(kind, detail);
  };
  bool past = false;
  for (const auto& [ext, b] : bytes) {
    const int level = std::atoi(ext.c_str() + 2);
    if (level < 3) continue;
    const int now = int(b.size() / size_t(form_.length));
    const int before = level < int(recordsBefore_.size()) ? recordsBefore_[size_t(level)] : 0;
    past = past || now > limit;
    if (opened) continue;
    CheckCount("level-limit");
    // (An estimate opened past them may still be edited in ways that add
    // no records.)
    if (now > limit && before <= limit && before > 0)
      fail("level-limit", "level " + std::to_string(level) + " file grew from " + std::to_string(before) + " to " +
                                   std::to_string(now) + " records, past its most records " + std::to_string(limit));
    if (refused) {
      CheckCount("limit-refused");
      auto was = bytesBefore_.find(ext);
      if (const int changed = was == bytesBefore_.end() ? 0 : FirstChangedRecord(was->second, b, form_.length))
        fail("limit-refused", "「" + std::string(kLimitText) + "」 was said, and the level " + std::to_string(level) +
                                  " file changed from record " + std::to_string(changed) + " (" + std::to_string(before) +
                                  " to " + std::to_string(now) + " records)");
    }
  }
  // An estimate opened past its most records says so at its open.
  if (opened && past && limitRoad_ && limitRoad_->past && CurrentEstimatePath() == limitRoad_->estimate) {
    CheckCount("limit-open");
    if (!refused)
      fail("limit-open", "an estimate whose level file holds more than " + std::to_string(limit) +
                                  " records opened without 「" + std::string(kLimitText) + "」");
  }
}

}  // namespace kv::soak
