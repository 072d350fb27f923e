// The random estimator opening a damaged copy of an estimate by ファイル > 開く.
// The copy is made from a saved estimate (the open one's file, or the
// sample) by changing a few bytes of the packed set, as damage does: a row of
// a breakdown sheet naming as its own the breakdown of a row of another
// sheet; two top-level rows naming one breakdown; a top-level file of random
// bytes; a top-level file cut short; the packed file itself cut short. It
// lies in a folder of its own (never in the data folder the other opens pick
// from) and is removed once the step is over.
//
// A copy whose top level cannot be read is refused whole: one message naming
// it, the estimate open before still open with its sheet as it was, the copy's
// bytes as they were, its lock released and no work file of it left. A copy
// whose damage lies below opens; going down into the breakdown two rows name
// (from either row, by F9 or the row header) is refused with one message
// naming its level file, the sheet staying and the work files keeping every
// byte; the copy is then left without a question, its bytes as they were. The
// estimate left for it is held to its question as every leaving is
// (soak_leaving.cpp).
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <tuple>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"
#include "support/grid_cell_point.h"

namespace kv::soak {

namespace {

enum class Damage { SharedBelow, SharedTop, RandomBytes, CutLevelFile, CutArchive };

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::SharedBelow: return "a breakdown two sheets name";
    case Damage::SharedTop: return "a breakdown two top-level rows name";
    case Damage::RandomBytes: return "a top-level file of random bytes";
    case Damage::CutLevelFile: return "a top-level file cut short";
    case Damage::CutArchive: return "the packed file cut short";
  }
  return "";
}

constexpr size_t kChildLink = 11;  // the breakdown link of a row record (4 bytes)

// A row of a sheet: its level, the sheet's index on it, the row's.
struct RowAt {
  int level = 0, sheet = 0, row = 0;
};

// The rows to go down through from the top sheet to each sheet.
std::map<std::pair<int, int>, std::vector<int>> PathsOf(const EstimateFiles& f) {
  std::map<std::pair<int, int>, std::vector<int>> paths;
  paths[{1, 0}] = {};
  for (int l = 1; l + 1 < int(f.sheets.size()); ++l)
    for (size_t i = 0; i < f.sheets[size_t(l)].size(); ++i) {
      const FileSheet& sh = f.sheets[size_t(l)][i];
      for (size_t r = 0; r < sh.children.size(); ++r) {
        if (sh.children[r] < 0) continue;
        std::vector<int> p = paths[{l, int(i)}];
        p.push_back(int(r));
        paths[{l + 1, sh.children[r]}] = p;
      }
    }
  return paths;
}

// The files of the work folder that belong to the work set `name`.
std::map<std::string, std::string> WorkSet(const fs::path& work, const std::string& name) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(work, ec)) {
    const std::string f = e.path().filename().string();
    if (f.rfind(name + ".", 0) != 0) continue;
    bool ok = false;
    out[f] = ReadBytes(e.path(), ok);
  }
  return out;
}

}  // namespace

void Session::ActDamagedOpen() {
  const std::string open = CurrentEstimatePath();
  std::error_code ec;
  const std::string source = !open.empty() && fs::exists(open, ec) ? open : ctx_.prog + "/DATA/サンプル見積.YZH";
  std::map<std::string, std::string> entries, byExt;
  std::string why, level1;
  if (!ReadArchive(source, entries, why)) return;
  for (auto& [name, bytes] : entries) {
    byExt[fs::path(name).extension().string()] = bytes;
    if (fs::path(name).extension() == ".Y1") level1 = name;
  }
  const RecordForm form = RecordFormOfSet(byExt);
  const EstimateFiles f = ReadEstimateFiles("", 8, form, &byExt);
  if (level1.empty() || !f.faults.empty()) return;

  // Where each damage can be made in this estimate.
  std::vector<std::pair<RowAt, RowAt>> below;  // a row naming the breakdown of a row of another sheet
  for (int l = 2; l + 1 < int(f.sheets.size()); ++l)
    for (size_t s = 0; s < f.sheets[size_t(l)].size(); ++s)
      for (size_t q = 0; q < f.sheets[size_t(l)][s].children.size(); ++q) {
        if (f.sheets[size_t(l)][s].children[q] < 0) continue;
        for (size_t o = 0; o < f.sheets[size_t(l)].size(); ++o) {
          if (o == s) continue;
          // A plain row, which may hold a breakdown.
          std::vector<int> plain;
          for (size_t r = 0; r < f.sheets[size_t(l)][o].rows.size(); ++r)
            if (f.sheets[size_t(l)][o].rows[r][2] == ' ') plain.push_back(int(r));
          if (!plain.empty()) below.push_back({{l, int(o), Pick(plain)}, {l, int(s), int(q)}});
        }
      }
  std::vector<std::pair<int, int>> top;  // a top-level row naming another's breakdown
  const FileSheet& topSheet = f.sheets[1][0];
  for (size_t q = 0; q < topSheet.children.size(); ++q)
    if (topSheet.children[q] >= 0 && topSheet.rows.size() > 1) {
      int r = Rand(int(topSheet.rows.size()) - 1);
      if (r >= int(q)) ++r;
      top.push_back({r, int(q)});
    }
  std::vector<Damage> kinds = {Damage::RandomBytes, Damage::CutArchive};
  if (byExt[".Y1"].size() > size_t(form.length)) kinds.push_back(Damage::CutLevelFile);
  if (!top.empty()) kinds.push_back(Damage::SharedTop);
  // (A breakdown two sheets name most often: it is the one that opens, and
  // then takes the estimator down towards it.)
  if (!below.empty()) kinds.insert(kinds.end(), 4, Damage::SharedBelow);
  const Damage kind = Pick(kinds);

  // The damaged set, in a folder of its own, named as a copy (or, now and
  // then, as the open estimate itself).
  const bool topLevel = kind != Damage::SharedBelow;
  const std::string stem = topLevel && !open.empty() && Chance(25) ? fs::path(open).stem().string() : "破損見積";
  const std::string oldStem = fs::path(level1).stem().string();
  // `other` comes to name the breakdown of `holder`.
  RowAt holder, other;
  if (kind == Damage::SharedBelow) std::tie(other, holder) = Pick(below);
  if (kind == Damage::SharedTop) {
    const auto& [r, q] = Pick(top);
    other = {1, 0, r};
    holder = {1, 0, q};
  }
  std::map<std::string, std::string> damagedSet;
  for (const auto& [name, bytes] : entries) {
    std::string b = bytes;
    const std::string ext = fs::path(name).extension().string();
    if ((kind == Damage::SharedBelow || kind == Damage::SharedTop) && ext == ".Y" + std::to_string(other.level)) {
      const FileSheet& from = f.sheets[size_t(holder.level)][size_t(holder.sheet)];
      const FileSheet& to = f.sheets[size_t(other.level)][size_t(other.sheet)];
      b.replace(size_t(to.recNos[size_t(other.row)] - 1) * size_t(form.length) + kChildLink, 4,
                from.rows[size_t(holder.row)].substr(kChildLink, 4));
    } else if (kind == Damage::RandomBytes && ext == ".Y1") {
      for (char& c : b) c = char(Rand(256));
    } else if (kind == Damage::CutLevelFile && ext == ".Y1") {
      b.resize(b.size() - size_t(1 + Rand(form.length - 1)));
    }
    damagedSet[name.rfind(oldStem, 0) == 0 ? stem + name.substr(oldStem.size()) : name] = std::move(b);
  }
  const fs::path folder = fs::path(ctx_.prog) / "DATA" / "破損";
  fs::create_directories(folder, ec);
  const fs::path damaged = folder / (stem + ".YZH"), objects = folder / (stem + ".OPD");
  if (!WriteArchive(damaged, damagedSet)) return;
  fs::copy_file(fs::path(source).replace_extension(".OPD"), objects, fs::copy_options::overwrite_existing, ec);
  if (kind == Damage::CutArchive) fs::resize_file(damaged, fs::file_size(damaged, ec) * size_t(30 + Rand(60)) / 100, ec);
  bool read = false;
  const std::string damagedBytes = ReadBytes(damaged, read);
  const auto cleanUp = [&] {
    std::error_code rc;
    fs::remove(damaged, rc);
    fs::remove(objects, rc);
  };
  Act(std::string("damaged copy of ") + fs::path(source).filename().string() + ": " + DamageName(kind) + " → 破損/" +
      damaged.filename().string());

  // Opened in place of the estimate open now, which is left as every
  // leaving leaves it.
  const std::string shownName = open.empty() ? "無題" : fs::path(open).stem().string();
  const fs::path work = fs::path(ctx_.prog) / "WORK";
  const std::map<std::string, std::string> openWork = WorkSet(work, shownName);
  const int level = ShownLevel();
  const ShownSheet shown = ReadShown();
  // (An entry still open is committed by the command: the sheet then shows it.)
  const bool entryOpen = View()->cellEditor() || W().MemoEditor().Visible();
  plannedOpen_ = damaged.string();
  QAction* item = W().MenuAction("Menu_1Sub", 1);
  const size_t from = WatchLeaving("open of a damaged copy", item && item->isEnabled() && item->isVisible());
  ActOpen();
  Settle();
  const bool offered = plannedOpen_.empty();
  plannedOpen_.clear();
  CheckLeft(false);
  // The question's answer, and what the open told once its dialog named the
  // copy. The layout question of a copy of an estimate of another layout is
  // asked before its level files are read (いいえ reads them all to convert
  // them, and a damage found there refuses the open): a question, not a
  // message about the damage.
  std::string answer;
  std::vector<std::string> told;
  bool named = false;
  for (size_t i = from; i < stepBoxes_.size(); ++i) {
    const size_t tab = stepBoxes_[i].rfind('\t');
    const std::string text = stepBoxes_[i].substr(0, tab);
    if (text.rfind("見積データ [ ", 0) == 0 && text.find("の内容は変更されています") != std::string::npos)
      answer = stepBoxes_[i].substr(tab + 1);
    else if (named && !IsLayoutQuestion(text))
      told.push_back(text);
    named = named || text == "open dialog";
  }
  if (!offered || answer == "Cancel") {
    cleanUp();
    return;
  }
  const std::string what = std::string(DamageName(kind)) + " (" + damaged.filename().string() + ")";
  // (The caption names the estimate's file, not its folder.)
  const auto onCopy = [&] { return stem != shownName && fs::path(CurrentEstimatePath()).filename() == damaged.filename(); };
  const bool opened = onCopy();
  CheckCount("damaged-open");
  if (ReadBytes(damaged, read) != damagedBytes) Violation("damaged-open", what + ": the copy's bytes changed");
  if (topLevel || !opened) {
    // Refused whole, the estimate open before still open as it was.
    if (opened) Violation("damaged-open", what + ": opened, its top level cannot be read");
    if (told.size() != 1 || told.front().find(stem) == std::string::npos) {
      std::string all;
      for (const std::string& t : told) all += " " + Show(t);
      Violation("damaged-open", what + ": " + std::to_string(told.size()) + " messages, one naming it expected:" + all);
    }
    // (An untitled estimate named at its question stays under its name.)
    if (CurrentEstimatePath() != (savedAs_.empty() ? open : savedAs_))
      Violation("damaged-open", what + ": the window shows " + Show(CurrentEstimatePath()) + " after the refusal");
    if (ShownLevel() != level) Violation("damaged-open", what + ": the window is on level " + std::to_string(ShownLevel()) + " after the refusal");
    // (Yes to the save question recorded the sheet first.)
    if (const std::string d = entryOpen ? "" : ShownChange(shown, ReadShown(), Cols(level), !totalsOn_, answer == "Yes");
        !d.empty())
      Violation("damaged-open", what + ": the sheet on screen changed with the refusal: " + d);
    if (fs::exists(folder / (stem + ".$$$"), ec)) Violation("damaged-open", what + ": its lock is left after the refusal");
    if (stem != shownName) {
      if (!WorkSet(work, stem).empty()) Violation("damaged-open", what + ": work files of it are left after the refusal");
    } else if (answer != "Yes" && WorkSet(work, stem) != openWork) {
      Violation("damaged-open", what + ": the work files of the estimate of its name changed");
    }
    cleanUp();
    // Still on the sheet: nothing was read.
    navigated_ = false;
    return;
  }

  // Opened, the damage told once at most; down to the sheet of one of the
  // two rows, then into the breakdown they share.
  int damageTold = 0;
  for (const std::string& t : told) damageTold += t.find("壊れ") != std::string::npos;
  if (damageTold > 1) Violation("damaged-open", what + ": the open told the damage " + std::to_string(damageTold) + " times");
  const RowAt target = Chance(50) ? holder : other;
  const std::vector<int> path = PathsOf(f)[{target.level, target.sheet}];
  // A click on the row first (the keys go where the focus is: the tree,
  // after a click there), the row scrolled well inside the pane (a row at
  // its foot lies partly under the closing line).
  // (Not by a click on an embedded object over the cell: that selects the
  // object, which marks the estimate changed.)
  const auto onRow = [this](int row) {
    View()->verticalScrollBar()->setValue(std::max(1, row - 3));
    Settle();
    QPoint at;
    const bool onObject = test::GridCellPoint(View(), 1, row, at, [this] { Settle(); }) && Grid().ItemAt(at.x(), at.y());
    if (onObject || !ClickCell(1, row)) GoToCell(1, row, onObject);
    Settle();
    return Grid().CurrentRow() == row;
  };
  bool there = true;
  for (size_t k = 0; k < path.size() && there; ++k) {
    if (!(there = onRow(path[k] + 1))) break;
    Act("F9 at row " + std::to_string(path[k] + 1) + " towards the shared breakdown");
    Key(Qt::Key_F9);
    Settle();
    if (ShownLevel() != int(k) + 2)
      Violation("damaged-open", what + ": going down at row " + std::to_string(path[k] + 1) + " of level " +
                                    std::to_string(k + 1) + " (a breakdown of its own) left the window on level " +
                                    std::to_string(ShownLevel()));
  }
  there = there && onRow(target.row + 1);
  const std::map<std::string, std::string> files = WorkSet(work, stem);
  const ShownSheet sheet = ReadShown();
  const size_t boxes = stepBoxes_.size();
  if (!there) {
    // The estimator could not put the cursor there: the copy is only left.
  } else if (QPoint at; Chance(30) && test::GridCellPoint(View(), 0, target.row + 1, at, [this] { Settle(); })) {
    // (Not when the sheet is split with the right pane active: its rows
    // have no header to click.)
    Act("row header click at row " + std::to_string(target.row + 1) + " (its breakdown is shared)");
    ClickCell(0, target.row + 1);
  } else {
    Act("F9 at row " + std::to_string(target.row + 1) + " (its breakdown is shared)");
    Key(Qt::Key_F9);
  }
  Settle();
  if (there) {
    CheckCount("shared-breakdown");
    const std::string levelFile = "[ " + stem + ".Y" + std::to_string(target.level + 1) + " ]";
    const size_t messages = stepBoxes_.size() - boxes;
    if (messages != 1 || stepBoxes_.back().find(levelFile) == std::string::npos)
      Violation("shared-breakdown", what + ": going down from level " + std::to_string(target.level) + " row " +
                                        std::to_string(target.row + 1) + " gave " + std::to_string(messages) +
                                        " messages, one naming " + levelFile + " expected" +
                                        (messages ? ": " + Show(stepBoxes_.back()) : std::string()));
    if (ShownLevel() != target.level)
      Violation("shared-breakdown", what + ": the shared breakdown was shown (level " + std::to_string(ShownLevel()) + ")");
    if (const std::string d = ShownChange(sheet, ReadShown(), Cols(target.level), !totalsOn_); !d.empty())
      Violation("shared-breakdown", what + ": the sheet on screen changed: " + d);
    if (WorkSet(work, stem) != files) Violation("shared-breakdown", what + ": the work files changed");
  }

  // Up to its top sheet and left for a new estimate: nothing changed,
  // nothing asked.
  const size_t leaving = stepBoxes_.size();
  if (ShownLevel() > 1) {
    Act("level button 1");
    QTest::mouseClick(W().DM_Button(1), Qt::LeftButton);
    Settle();
  }
  for (int tries = 0; tries < 3 && onCopy(); ++tries) {
    ActNew();
    Settle();
  }
  for (size_t i = leaving; i < stepBoxes_.size(); ++i)
    if (stepBoxes_[i].find("の内容は変更されています") != std::string::npos)
      Violation("damaged-open", what + ": leaving it asked to save it, nothing having changed");
  if (onCopy()) Violation("damaged-open", what + ": 新規作成 did not leave it");
  if (ReadBytes(damaged, read) != damagedBytes) Violation("damaged-open", what + ": the copy's bytes changed");
  if (fs::exists(folder / (stem + ".$$$"), ec)) Violation("damaged-open", what + ": its lock is left after leaving it");
  cleanUp();
}

}  // namespace kv::soak
