// The random estimator leaving the open estimate: by Korvaneの終了, the
// window's close, 開く, 新規作成, a recent-file entry or 仕訳ﾌｧｲﾙ作成, often
// right after a row command with the tree shown (which records the sheet at
// once, so that what is left to save is recorded changes alone) and now and
// then right after 上書き保存. Its question is answered at random, and held to
// what the estimator knows: asked once at most; asked when the work files
// hold another estimate than the file does (or the sheet on screen shows
// edits its files lack); not asked right after a save, nor on an estimate
// just opened (left again at once now and then); after いいえ,
// キャンセル or no question the estimate file keeps every byte; after はい it
// holds the sheet as it stood on screen and every other sheet as the work
// files held it; キャンセル keeps the estimate and its sheet on screen. A close
// that ends the program is checked as the process ends.
#include <QApplication>
#include <QAction>

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/tree/qt/tree_view.h"

namespace kv::soak {

namespace {

// Both forms of the question: every way of leaving, and the close's own.
constexpr const char* kQuestion = "の内容は変更されています";

// The refusals a way of leaving may give before it comes to the question:
// the close below level 1 or while the cover tool runs, the classification
// file of an estimate without rows or codes, a recent estimate gone.
bool RefusedBeforeAsking(const std::string& box) {
  for (const char* refusal : {"階層で実行して下さい", "表紙が起動中", "データが入力されていません",
                              "仕訳ﾌｧｲﾙ作成を中止します", "見積データを開くことが出来ません"})
    if (box.find(refusal) != std::string::npos) return true;
  return false;
}

// The rows of every sheet reached from the top, breakdowns after their rows,
// as stored: without the record numbers and links a compaction renumbers and
// the page numbers a close writes before it packs.
std::vector<std::string> Content(const EstimateFiles& f) {
  std::vector<std::string> out;
  std::function<void(int, int)> sheet = [&](int level, int i) {
    const FileSheet& sh = f.sheets[size_t(level)][size_t(i)];
    out.push_back("sheet " + std::to_string(level));
    for (size_t r = 0; r < sh.rows.size(); ++r) {
      out.push_back(sh.rows[r].substr(1, 2) + sh.rows[r].substr(19));
      if (r < sh.children.size() && sh.children[r] >= 0) sheet(level + 1, sh.children[r]);
    }
    out.push_back(sh.closing.size() > 19 ? sh.closing.substr(1, 2) + sh.closing.substr(19) : sh.closing);
  };
  if (f.sheets.size() > 1 && !f.sheets[1].empty()) sheet(1, 0);
  return out;
}

std::string ContentDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i])
      return "record " + std::to_string(i + 1) + " of the walk: " +
             Show(i < a.size() ? Trim(SjisToUtf8(a[i])) : "(none)") + " against " +
             Show(i < b.size() ? Trim(SjisToUtf8(b[i])) : "(none)");
  return {};
}

// The sheets of a path down from the top sheet: [level] its index on that
// level, -1 where the row above has no breakdown; `whole` when every row of
// the path is a row of its sheet.
struct PathSheets {
  std::vector<int> sheet;
  bool whole = false;
};

PathSheets WalkPath(const EstimateFiles& f, const std::vector<int>& rows) {
  PathSheets p;
  p.sheet.assign(rows.size() + 2, -1);
  if (f.sheets.size() < 2 || f.sheets[1].empty()) return p;
  p.sheet[1] = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const int level = int(k) + 1, i = p.sheet[size_t(level)];
    if (i < 0 || level >= int(f.sheets.size())) return p;
    const FileSheet& sh = f.sheets[size_t(level)][size_t(i)];
    if (rows[k] < 0 || rows[k] >= int(sh.rows.size())) return p;
    p.sheet[size_t(level + 1)] = rows[k] < int(sh.children.size()) ? sh.children[size_t(rows[k])] : -1;
  }
  p.whole = true;
  return p;
}

void Below(const EstimateFiles& f, int level, int i, std::set<std::pair<int, int>>& out) {
  if (i < 0 || !out.insert({level, i}).second) return;
  const FileSheet& sh = f.sheets[size_t(level)][size_t(i)];
  for (int child : sh.children)
    if (child >= 0 && level + 1 < int(f.sheets.size())) Below(f, level + 1, child, out);
}

}  // namespace

std::string ShownChange(const ShownSheet& was, const ShownSheet& now, const LevelColumns& cols, bool totalsOff,
                        bool recorded) {
  if (was.imax != now.imax) return std::to_string(was.imax) + " rows shown, now " + std::to_string(now.imax);
  // (A painted text cell shows its field as stored, padded with blanks; the
  // cell as typed shows no padding: the blanks at its end show nothing.)
  const auto shownPart = [](const std::string& cell) { return std::string_view(cell).substr(0, cell.find_last_not_of(' ') + 1); };
  auto row = [&](const ShownRow& x, const ShownRow& y, const std::string& where, bool closing) -> std::string {
    if (x.header != y.header || x.breakdown != y.breakdown || x.memo != y.memo || x.colour != y.colour)
      return where + "'s header " + Show(x.header) + " now " + Show(y.header);
    for (size_t c = 0; c < x.cells.size() && c < y.cells.size(); ++c) {
      if (shownPart(x.cells[c]) == shownPart(y.cells[c]) || (Trim(x.cells[c]).empty() && Trim(y.cells[c]).empty())) continue;
      // With the automatic totals off a repaint shows a total's mask where
      // F3 showed its sum.
      if (totalsOff && c >= 1 && c <= cols.size() && !Trim(cols[c - 1].totalDef).empty() &&
          (closing || (!x.memo && IsMaskedKind(x.kind))) && CellCanShow(y.cells[c], cols[c - 1], true))
        continue;
      if (recorded && !closing && !FeedingFormula(y, cols, int(c)).empty()) continue;
      return where + " column " + std::to_string(c) + " " + Show(x.cells[c]) + " now " + Show(y.cells[c]);
    }
    return {};
  };
  for (int r = 1; r <= was.imax; ++r)
    if (std::string d = row(was.rows[size_t(r)], now.rows[size_t(r)], "row " + std::to_string(r), false); !d.empty())
      return d;
  return row(was.totals, now.totals, "the closing line", true);
}

struct Session::LeaveWatch {
  std::string road;
  bool given = false;         // the command was there to give
  std::string estimate;       // the estimate left ("" untitled)
  bool fileRead = false;
  std::string bytes;          // its file as last saved
  bool nothingToSave = false; // 上書き保存 packed it just before, without a word, or it was just opened
  bool changed = false;       // the estimator knows of changes not saved
  std::string why;            // which
  size_t boxesFrom = 0;       // the first of the step's boxes the leaving gave
  int level = 1;
  ShownSheet shown;
  EstimateFiles work;         // the work files as the leaving found them
  bool pathKnown = false;
  std::vector<int> path;      // the row of each level above the sheet shown
  bool firstVisit = false;    // the sheet shown is a breakdown not recorded yet
  bool clean = false;         // the sheet shown is the files' sheet of the path
  // Its totals and tax show a tax rule before the one in force (read from
  // the files, not worked out again): the recording on the way out works
  // them out anew.
  bool earlierTax = false;
  bool givenUp = false;       // edits a No gave up may still be on screen
  bool totalsOff = false;
  bool entryOpen = false;     // an entry still open, which the command commits first
};

std::optional<std::string> Session::PlannedOpen() {
  if (plannedOpen_.empty()) return std::nullopt;
  std::string f;
  f.swap(plannedOpen_);
  const std::string shown = fs::path(f).parent_path().filename().string() + "/" + fs::path(f).filename().string();
  Act("  open dialog → " + shown);
  stepBoxes_.push_back("open dialog\t" + shown);
  openingFile_ = f;
  return f;
}

void Session::OpenByDialog(const std::string& file) {
  plannedOpen_ = file;
  ActOpen();
  fileChosen_ = plannedOpen_.empty();
  plannedOpen_.clear();
  navigated_ = true;
}

size_t Session::WatchLeaving(const std::string& road, bool given) {
  auto w = std::make_shared<LeaveWatch>();
  w->road = road;
  w->given = given;
  w->estimate = CurrentEstimatePath();
  w->boxesFrom = stepBoxes_.size();
  w->level = ShownLevel();
  w->shown = ReadShown();
  w->totalsOff = !totalsOn_;
  w->givenUp = givenUp_;
  w->entryOpen = View()->cellEditor() || W().MemoEditor().Visible();
  const std::string name = w->estimate.empty() ? "無題" : fs::path(w->estimate).stem().string();
  w->work = ReadEstimateFiles(ctx_.prog + "/WORK/" + name, int(layout_.size()) - 1, form_);
  w->pathKnown = int(path_.size()) == w->level - 1 &&
                 std::all_of(path_.begin(), path_.end(), [](const std::optional<int>& r) { return r.has_value(); });
  if (w->pathKnown) {
    for (const std::optional<int>& r : path_) w->path.push_back(*r);
    std::optional<FileSheet> firstVisit;
    const FileSheet* sheet = PathSheet(w->work, firstVisit);
    w->firstVisit = firstVisit.has_value();
    w->earlierTax = sheet && TotalsMayDiffer(*sheet);
    const std::string d =
        sheet ? SheetDiff(w->shown, *sheet, Cols(w->level), w->totalsOff, memoMax_, w->earlierTax) : "no sheet";
    w->clean = d.empty();
    // Edits on screen its files lack, not given up, no entry open: the
    // sheet is modified.
    if (sheet && !w->clean && !w->firstVisit && !w->givenUp && !w->entryOpen) {
      w->changed = true;
      w->why = "the sheet on screen is not its files' sheet: " + d;
    }
  }
  if (!w->estimate.empty()) w->bytes = ReadBytes(w->estimate, w->fileRead);
  if (w->estimate.empty() && !w->changed && w->work.faults.empty() && w->work.sheets.size() > 1 &&
      !w->work.sheets[1].empty())
    for (const std::string& row : w->work.sheets[1][0].rows)
      if (!Trim(row.substr(19)).empty() && !w->changed) {
        w->changed = true;
        w->why = "the untitled estimate's work files hold rows: " + Show(Trim(SjisToUtf8(row.substr(19))));
      }
  if (w->fileRead && w->work.faults.empty() && !w->changed) {
    // Changes recorded into the work files wait to be packed.
    std::map<std::string, std::string> entries, byExt;
    std::string why;
    if (ReadArchive(w->estimate, entries, why)) {
      for (auto& [entry, bytes] : entries) byExt[fs::path(entry).extension().string()] = bytes;
      const EstimateFiles saved = ReadEstimateFiles("", int(layout_.size()) - 1, RecordFormOfSet(byExt), &byExt);
      const std::string d = ContentDifference(Content(saved), Content(w->work));
      if (saved.faults.empty() && !d.empty()) {
        w->changed = true;
        w->why = "the work files differ from the estimate file at " + d;
      }
    }
  }
  const size_t from = w->boxesFrom;
  leaving_ = std::move(w);
  return from;
}

void Session::ActLeave() {
  const std::string estimate = CurrentEstimatePath();
  bool saved = false;
  const int before = Rand(100);
  if (before < 50) {
    if (!W().TreeView1()->isVisible() && Chance(75)) {
      Act("toolbar TREE");
      Toolbar(2, "TREE");
      Settle();
    }
    ActRowCommand();
    Settle();
  } else if (before < 65 && !estimate.empty()) {
    const FileStamp stamp = StampOf(estimate);
    const size_t boxes = stepBoxes_.size();
    Act("menu 上書き保存");
    Menu("Menu_1Sub", 3);
    Settle();
    saved = stepBoxes_.size() == boxes && !(StampOf(estimate) == stamp) && CurrentEstimatePath() == estimate;
  }
  const auto enabled = [this](const char* menu, int item) {
    QAction* a = W().MenuAction(menu, item);
    return a && a->isEnabled() && a->isVisible();
  };
  // Leaves by a road drawn at random; `nothingToSave`: the estimate was
  // just saved or opened, and leaving it asks nothing.
  const auto leave = [&](bool nothingToSave) -> std::string {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return {};
    const std::string from = CurrentEstimatePath();
    // A recent estimate other than this one (its own entry opens nothing).
    std::vector<int> recent;
    const std::string own = fs::path(from).filename().string();
    for (int i = 17; i <= 21; ++i)
      if (enabled("Menu_1Sub", i) &&
          (from.empty() || W().MenuAction("Menu_1Sub", i)->text().toStdString().find(own) == std::string::npos))
        recent.push_back(i);
    static const std::vector<std::string> roads = {"exit", "close", "open", "new", "recent", "classify"};
    std::string road = Pick(roads);
    if (road == "recent" && recent.empty()) road = "open";
    const int level = ShownLevel();
    int recentItem = 0;
    bool given = true;
    if (road == "exit") given = enabled("Menu_1Sub", 23);
    if (road == "open") given = enabled("Menu_1Sub", 1);
    if (road == "new") given = enabled("Menu_1Sub", 0);
    if (road == "recent") recentItem = Pick(recent);
    if (road == "classify") given = enabled("Tokusyusub", 11);
    WatchLeaving(road, given);
    leaving_->nothingToSave = nothingToSave;
    // An estimate opened within the step: its layout and path are not the
    // estimator's yet, only that nothing was done to it.
    if (nothingToSave && CurrentEstimatePath() != estimate) {
      leaving_->pathKnown = leaving_->changed = false;
      leaving_->path.clear();
    }
    if (road == "exit") {
      ActQuit();
    } else if (road == "close") {
      ActClose();
    } else if (road == "open") {
      ActOpen();
    } else if (road == "new") {
      ActNew();
    } else if (road == "recent") {
      BeforeOpen();
      fileChosen_ = true;
      Act("menu recent file " + std::to_string(recentItem - 16) + " " +
          W().MenuAction("Menu_1Sub", recentItem)->text().toStdString());
      Menu("Menu_1Sub", recentItem);
      navigated_ = true;
    } else {
      ActClassify();
    }
    Settle();
    const bool stayed =
        CurrentEstimatePath() == from && ShownLevel() == level && SameSheetShown(ReadShown(), leaving_->shown);
    CheckLeft(false);
    // Still on the sheet as it was (キャンセル, a dialog given up, a
    // refusal): the row command's intent holds for it, and no other sheet
    // was read.
    // Left (another estimate or a new one on screen): the copy the row
    // command took was of a sheet no longer shown, and what the open took
    // is the reading's, which the check judges (a No answered on the way,
    // to an overwrite say, does not make the leave a declined one).
    if (stayed) {
      navigated_ = false;
    } else {
      intent_ = Intent{};
      undoable_ = mayCopy_ = false;
    }
    return road;
  };
  const std::string road = leave(saved);
  // Another estimate just opened is left again now and then, before
  // anything is done to it.
  // (An untitled estimate saved under a name on the way, the open then
  // refused, is still the estimate there, under its new name.)
  const std::string now = CurrentEstimatePath();
  if ((road == "open" || road == "recent") && !now.empty() && now != estimate && now != savedAs_ &&
      !QApplication::activeModalWidget() && Chance(40)) {
    Act("(leaving the estimate just opened)");
    leave(true);
  }
}

void Session::LeftAtEnd() {
  if (leaving_) CheckLeft(true);
}

void Session::CheckLeft(bool ended) {
  if (!leaving_) return;
  const std::shared_ptr<LeaveWatch> watched = std::move(leaving_);
  const LeaveWatch& w = *watched;
  const std::string file = w.estimate.empty() ? "無題" : fs::path(w.estimate).filename().string();
  const std::string stem = w.estimate.empty() ? "無題" : fs::path(w.estimate).stem().string();
  int asked = 0;
  std::string answer, first;
  bool failed = false;  // a box after the question tells of the estimate left (its recording or pack failed)
  for (size_t i = w.boxesFrom; i < stepBoxes_.size(); ++i) {
    const std::string& b = stepBoxes_[i];
    const size_t tab = b.rfind('\t');
    const std::string text = b.substr(0, tab), a = tab == std::string::npos ? "" : b.substr(tab + 1);
    if (text.rfind("見積データ [ ", 0) == 0 && text.find(kQuestion) != std::string::npos) {
      if (++asked == 1) answer = a;
      continue;
    }
    if (asked == 0 && first.empty()) first = text;
    if (asked > 0 && (text.find(stem) != std::string::npos || text.find("ディスク") != std::string::npos ||
                      text.find("読取専用") != std::string::npos))
      failed = true;
  }
  const std::string where = w.road + " from " + file + " (level " + std::to_string(w.level) + ")";
  CheckCount("leave-question");
  if (asked > 1) Violation("leave-question", where + ": the question came " + std::to_string(asked) + " times");
  if (asked > 0 && w.nothingToSave)
    Violation("leave-question", where + ": asked to save it, just saved or opened");
  // The close is refused without a word while a command, a print, a
  // recovery or the cover tool runs: the program then stays, nothing shown.
  const bool closing = w.road == "exit" || w.road == "close";
  const bool silentlyRefused = closing && !ended && w.boxesFrom == stepBoxes_.size();
  if (w.changed) CheckCount("leave-with-changes");
  if (w.nothingToSave) CheckCount("leave-unchanged");
  if (asked == 0 && w.changed && w.given && !silentlyRefused && !RefusedBeforeAsking(first))
    Violation("leave-question", where + ": left without asking, though " + w.why +
                                    (first.empty() ? "" : " (the first message: " + Show(first) + ")"));
  if (w.fileRead) {
    bool read = false;
    const std::string now = ReadBytes(w.estimate, read);
    CheckCount("leave-bytes");
    if (answer != "Yes" && (!read || now != w.bytes))
      Violation("leave-bytes", where + ": the estimate file was " + (read ? "rewritten" : "removed") + " after " +
                                   (asked ? answer : std::string("no question")));
    if (answer == "Yes" && !failed) CheckLeftFile(w);
  }
  if (answer != "Cancel") return;
  if (ended) Violation("leave-stay", where + ": the program ended after キャンセル");
  Settle();
  CheckCount("leave-stay");
  if (CurrentEstimatePath() != w.estimate)
    Violation("leave-stay", where + ": after キャンセル the window shows " + Show(CurrentEstimatePath()));
  if (ShownLevel() != w.level) Violation("leave-stay", where + ": after キャンセル the window is on level " + std::to_string(ShownLevel()));
  if (const std::string d = w.entryOpen ? "" : ShownChange(w.shown, ReadShown(), Cols(w.level), w.totalsOff); !d.empty())
    Violation("leave-stay", where + ": after キャンセル the sheet on screen changed: " + d);
}

// After はい: the estimate file holds the sheet as it stood on screen, its
// breakdowns and the levels above as its recording writes them, and every
// other sheet as the work files held it.
void Session::CheckLeftFile(const LeaveWatch& w) {
  const std::string file = fs::path(w.estimate).filename().string();
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  CheckCount("leave-saved");
  if (!ReadArchive(w.estimate, entries, why)) Violation("leave-saved", file + " after はい: " + why);
  for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
  const EstimateFiles saved = ReadEstimateFiles("", int(layout_.size()) - 1, RecordFormOfSet(byExt), &byExt);
  if (!saved.faults.empty()) Violation("leave-saved", file + " after はい: " + saved.faults.front());
  std::set<std::string> before, changed;
  for (int l = 1; l < int(w.work.sheets.size()); ++l)
    for (const FileSheet& sh : w.work.sheets[size_t(l)]) before.insert(SheetSignature(sh));
  for (int l = 1; l < int(saved.sheets.size()); ++l)
    for (const FileSheet& sh : saved.sheets[size_t(l)])
      if (!before.count(SheetSignature(sh))) changed.insert(SheetSignature(sh));
  CheckFileSheets(saved, changed);
  CheckCarries(saved, &changed);
  if (!w.pathKnown || !w.work.faults.empty()) return;
  const PathSheets on = WalkPath(saved, w.path);
  if (!on.whole || w.level >= int(saved.sheets.size()))
    Violation("leave-saved", file + " after はい: the rows above the sheet shown (level " + std::to_string(w.level) +
                                 ") are not in the file");
  const int at = on.sheet[size_t(w.level)];
  FileSheet none;
  none.level = w.level;
  const FileSheet& sheet = at >= 0 ? saved.sheets[size_t(w.level)][size_t(at)] : none;
  // (An entry still open was committed by the command, into the sheet.)
  if (!w.givenUp && !w.entryOpen && !(at < 0 && w.firstVisit && w.clean)) {
    const std::string d = SheetDiff(w.shown, sheet, Cols(w.level), w.totalsOff, memoMax_, w.earlierTax);
    if (!d.empty())
      Violation("leave-saved", file + " after はい does not hold the sheet on screen (level " +
                                   std::to_string(w.level) + "): " + d);
  }
  // The sheets of the path and the breakdowns below the sheet shown are the
  // recording's; every other sheet is the work files'.
  std::set<std::pair<int, int>> recorded;
  for (int l = 1; l < w.level; ++l) recorded.insert({l, on.sheet[size_t(l)]});
  Below(saved, w.level, at, recorded);
  for (int l = 1; l < int(saved.sheets.size()); ++l)
    for (size_t i = 0; i < saved.sheets[size_t(l)].size(); ++i) {
      const FileSheet& sh = saved.sheets[size_t(l)][i];
      if (recorded.count({l, int(i)}) || before.count(SheetSignature(sh))) continue;
      Violation("leave-saved", file + " after はい holds a level " + std::to_string(l) +
                                   " sheet the work files did not (from record " +
                                   (sh.recNos.empty() ? std::string("-") : std::to_string(sh.recNos[0])) +
                                   "), away from the sheet shown");
    }
}

}  // namespace kv::soak
