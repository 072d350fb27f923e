// The random estimator on an estimate whose level 3 is filled near its most
// records (32,000 with the hexadecimal record numbers), or already past
// them: the sample estimate with blank records no chain reaches left in its
// level-3 file, as the level writer leaves old records before a compaction. It opens it,
// goes down to a level-3 sheet and takes the roads that add records there
// (行挿入, 行コピー and 行貼り付け, a paste, going down from a row without a
// breakdown), then goes back to the sample. Once left, the filled file is
// made the sample again, which any later open of it may read.
//
// Now and then the sample is written in decimal record numbers, whose most
// records are 9,800. On a file already past them, the first sheet entered
// takes a one-cell change on an existing row, recorded at once and saved.
//
// Held after every step, on every estimate: no level file from level 3 on
// grows past its most records; a step that says 「記録できる最大行数を越えました。」
// changed no level file; an estimate opened past them says so at its open,
// naming the file; the one-cell change is recorded and 上書き保存 packs it,
// the level as it stands.
#include <QApplication>

#include "editor/windows/soak_layout.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"
#include "support/build_paths.h"

namespace kv::soak {

namespace {

constexpr const char* kLimitText = kRecordLimitText;
constexpr const char* kFilledName = "上限見積";
// The message at the open of an estimate already past them.
constexpr const char* kPastText = "レコードを越えています。";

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
  RecordForm form = RecordFormOfSet(byExt);
  // Now and then in decimal record numbers, whose most records are fewer
  // (opened in its own form or converted, as the layout question is answered).
  if (Chance(30)) {
    const RecordForm decimal{form.length, false};
    byExt = InForm(byExt, form, decimal);
    form = decimal;
  }
  auto y3 = byExt.find(".Y3");
  if (y3 == byExt.end() || y3->second.size() < size_t(form.length)) return;
  std::string* level3 = &y3->second;
  const int limit = RecordLimit(form);
  // (As often past them as not: the one-cell change and its save need a
  // road of their own from the top sheet down.)
  const bool past = Chance(50);
  const int target = past ? limit + 1 + Rand(4) : limit - 1 - Rand(10);
  // (Blank: a record no chain reaches and that links to none.)
  const std::string old(size_t(form.length), ' ');
  level3->reserve(size_t(target) * size_t(form.length));
  while (int(level3->size() / size_t(form.length)) < target) *level3 += old;
  std::map<std::string, std::string> named;
  for (auto& [ext, bytes] : byExt) named[std::string(kFilledName) + ext] = std::move(bytes);
  const fs::path file = fs::path(ctx_.prog) / "DATA" / (std::string(kFilledName) + ".YZH");
  if (!WriteArchive(file, named)) return;
  std::error_code ec;
  fs::copy_file(fs::path(sample).replace_extension(".OPD"), fs::path(file).replace_extension(".OPD"),
                fs::copy_options::overwrite_existing, ec);
  Act("limit: the sample" + std::string(form.hex ? "" : " in decimal record numbers") + " with its level 3 filled to " +
      std::to_string(target) + " records → " + file.filename().string());
  limitRoad_ = LimitRoad{file.string(), 0, past};
  limitRoad_->opened = target;
  limitRoad_->limit = limit;
  limitRoad_->length = form.length;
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
  if (road.past && !road.edited && level >= 3 && road.downStep == step_ - 1 && EditPastLimit()) return;
  if (road.past && road.edited && road.savedStep < 0 && !road.edit.empty()) {
    // (Saved at once: a later step might type over the change.)
    if (road.editStep != step_ - 1 || road.editDeclined) {
      road.edit.clear();
      return;
    }
    ActSave();
    road.savedStep = step_;
    return;
  }
  // (Into an existing level-3 sheet: the step its one-cell change may follow.)
  const auto down = [this, &road, level](const std::vector<int>& rows, bool existing) {
    const int row = Pick(rows);
    if (level == 2 && existing) road.downStep = step_;
    GoToCell(1, row);
    Settle();
    Act("limit: F9 at row " + std::to_string(row));
    Mean(Intent::Kind::LevelDown);
    Key(Qt::Key_F9);
    navigated_ = true;
  };
  if (level < 3 && !breakdowns.empty()) {
    down(breakdowns, true);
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
    down(plain, false);  // from a row without a breakdown: the sheet recorded, a new one begun
  } else {
    ActLevelUp();
  }
}

// The sheet just entered (nothing typed on it yet, so the recording adds no
// record): a text typed into a text cell of an existing item row, then up a
// level, which records the sheet.
bool Session::EditPastLimit() {
  LimitRoad& road = *limitRoad_;
  road.edited = true;
  const int col = WideTextColumn();
  const ShownSheet shown = ReadShown();
  std::vector<int> rows;
  for (int r = 1; r <= UsedRowsShown() && r <= shown.imax; ++r)
    if (!shown.rows[size_t(r)].memo && Trim(shown.rows[size_t(r)].kind).empty()) rows.push_back(r);
  if (col == 0 || rows.empty()) return false;
  const int row = Pick(rows);
  const std::string text = "変更" + std::to_string(step_);
  if (!TypeWithEnter(col, row, text, "limit: one-cell change")) return true;
  if (QApplication::activeModalWidget() || Trim(Grid().CellText(col, row)) != text) return true;
  road.edit = text;
  road.editStep = step_;
  ActLevelUp();
  // (A question declined on the way up: the change may not be recorded.)
  road.editDeclined = declined_;
  return true;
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
  // An estimate opened past its most records says so at its open, naming
  // the level file and its records. (Held at the road's own open: a work set
  // read anew by another step, a 新規作成 given up, is no open.)
  if (opened && past && stepAction_ == "limit" && limitRoad_ && limitRoad_->past &&
      CurrentEstimatePath() == limitRoad_->estimate) {
    CheckCount("limit-open");
    bool told = false;
    for (const std::string& b : stepBoxes_)
      told = told || (b.find("の第3階層のファイル") != std::string::npos && b.find(kPastText) != std::string::npos);
    if (!told)
      fail("limit-open", "an estimate whose level file holds more than " + std::to_string(limit) +
                             " records opened without a message naming its level-3 file past its most records");
  }
  // A one-cell change on a file already past them adds no record: it is
  // recorded, and a save packs it.
  if (limitRoad_ && !limitRoad_->edit.empty() && CurrentEstimatePath() == limitRoad_->estimate) {
    LimitRoad& road = *limitRoad_;
    if (road.savedStep < 0 && refused && stepAction_ == "limit") {
      CheckCount("limit-edit");
      fail("limit-edit", "a one-cell change «" + road.edit + "» on an existing row of a level past its most records "
                         "was refused as it was recorded");
      road.edit.clear();
    } else if (road.savedStep == step_) {
      CheckCount("limit-edit");
      std::map<std::string, std::string> entries;
      std::string why;
      bool kept = false;
      int saved = -1;
      if (ReadArchive(road.estimate, entries, why))
        for (const auto& [name, b] : entries)
          if (fs::path(name).extension() == ".Y3") {
            kept = kept || b.find(Utf8ToSjis(road.edit)) != std::string::npos;
            saved = int(b.size() / size_t(road.length));
          }
      if (!kept && !refused && !declined_)
        fail("limit-edit", "上書き保存 said nothing, yet the saved estimate's level-3 file lacks the one-cell change «" +
                               road.edit + "»");
      // 上書き保存 of a level opened past them and grown no further packs it
      // as it stands: neither refused nor its records dropped.
      const int before = recordsBefore_.size() > 3 ? recordsBefore_[3] : 0;
      const bool saveRefused = BoxSeen("保存を中止します");
      if (!declined_ && !refused && before > road.limit && before <= road.opened && (saveRefused || saved != before))
        fail("limit-edit", "上書き保存 of an estimate opened with " + std::to_string(road.opened) +
                               " level-3 records, grown no further (" + std::to_string(before) + "), " +
                               (saveRefused ? std::string("was refused") : "packed " + std::to_string(saved) + " records"));
      road.edit.clear();
    }
  }
}

}  // namespace kv::soak
