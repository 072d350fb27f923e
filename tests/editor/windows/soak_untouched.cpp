// The random estimator going down into a row that has no breakdown (a new
// sheet holding only the heading copied on the way down) and leaving it
// without typing into it: by Esc, a level button, a tree click, after a
// recalculation of all levels, a print, the cover or a save on the way. Such
// a sheet is never written by a recording on the way: its parent row keeps
// its price and stays without a breakdown (the totals above, worked out from
// the rows, are the sums' checks' business). Printing it says there is
// nothing to print and writes no job.
#include <set>

#include "editor/windows/soak_session.h"

namespace kv::soak {

namespace {

// The roads the estimator takes from such a sheet: each leaves it, or
// records, prints, recalculates or covers on the way, and types nothing.
const std::set<std::string> kUntouchedRoads = {"up", "button", "tree", "recalc", "print", "cover", "save", "saveas"};

// The sheet that holds the last row of a path down from the top sheet (the
// row of each level above), as the files hold it; null when the path does
// not lead there.
const FileSheet* ParentSheet(const EstimateFiles& f, const std::vector<int>& path) {
  const FileSheet* sheet = f.sheets.size() > 1 && !f.sheets[1].empty() ? &f.sheets[1][0] : nullptr;
  for (size_t p = 1; sheet && p < path.size(); ++p) {
    const int r = path[p - 1];
    const int child = r >= 0 && r < int(sheet->children.size()) ? sheet->children[size_t(r)] : -1;
    sheet = child >= 0 && p + 1 < f.sheets.size() ? &f.sheets[p + 1][size_t(child)] : nullptr;
  }
  return sheet && !path.empty() && path.back() >= 0 && path.back() < int(sheet->rows.size()) ? sheet : nullptr;
}

}  // namespace

void Session::ActUntouchedRoad() {
  static const std::vector<void (Session::*)()> roads = {
      &Session::ActLevelUp, &Session::ActLevelButton, &Session::ActTree,  &Session::ActRecalcAll,
      &Session::ActPrint,   &Session::ActCover,       &Session::ActSave,  &Session::ActLevelUp};
  static const std::vector<std::string> names = {"up", "button", "tree", "recalc", "print", "cover", "save", "up"};
  const int i = Rand(int(roads.size()));
  stepAction_ = names[size_t(i)];
  (this->*roads[size_t(i)])();
}

void Session::CheckUntouched(const ShownSheet& shown, const EstimateFiles& f, bool moved) {
  const int level = ShownLevel();
  const std::string estimate = CurrentEstimatePath();
  if (untouched_) {
    Untouched& u = *untouched_;
    // Another action than those roads may have typed into it: no longer
    // held. Nor is it on another estimate.
    if (!kUntouchedRoads.count(stepAction_) || estimate != u.estimate) {
      untouched_.reset();
    } else {
      // The parent row as the files hold it now, down the rows of the path.
      const FileSheet* sheet = ParentSheet(f, u.path);
      const int row = u.path.back();
      if (!sheet) {
        CheckCount("untouched-skipped");
        untouched_.reset();
        return;
      }
      const std::string where = "level " + std::to_string(u.level - 1) + " row " + std::to_string(row + 1) + " " +
                                Show(Trim(SjisToUtf8(Field(u.parent, Cols(u.level - 1), 1)))) +
                                ", whose new breakdown the estimator left untyped into (" + stepAction_ + ")";
      CheckCount("untouched");
      if (row < int(sheet->children.size()) && sheet->children[size_t(row)] >= 0)
        Violation("untouched", where + ": the breakdown was written");
      const LevelColumns& up = Cols(u.level - 1);
      for (int c = 1; c <= int(up.size()); ++c) {
        const std::string was = SjisToUtf8(Field(u.parent, up, c)), now = SjisToUtf8(Field(sheet->rows[size_t(row)], up, c));
        if (!SameCell(now, was))
          Violation("untouched", where + ": column " + up[size_t(c - 1)].heading + " holds " + Show(Trim(now)) +
                                     ", it held " + Show(Trim(was)));
      }
      // Printed from it: nothing to print, and no job written.
      if (stepAction_ == "print") {
        CheckCount("untouched-print");
        if (!(StampOf(ctx_.prog + "/MP_INFO.dat") == jobBefore_))
          Violation("untouched", where + ": a print job was written for it");
        if (!declined_ && !BoxSeen("印刷するデータがありません。"))
          Violation("untouched", where + ": printing it did not say 「印刷するデータがありません。」");
      }
      // Still on it, showing the heading copy or (read again from the files
      // by the recalculation) nothing: held on.
      FileSheet none;
      none.level = level;
      const bool still = level == u.level && !moved &&
                         (SheetDiff(shown, FirstVisitSheet(u.parent, level), Cols(level), !totalsOn_, memoMax_).empty() ||
                          SheetDiff(shown, none, Cols(level), !totalsOn_, memoMax_).empty());
      if (!still) untouched_.reset();
      return;
    }
  }
  // Down into a row without a breakdown, on a path the estimator knows:
  // the new sheet shows the heading copied on the way down alone.
  if (intent_.kind != Intent::Kind::LevelDown || level != intent_.level + 1 || int(path_.size()) != level - 1) return;
  for (const std::optional<int>& p : path_)
    if (!p) return;
  std::optional<FileSheet> firstVisit;
  const FileSheet* sheet = PathSheet(f, firstVisit);
  if (!sheet || !firstVisit || !SheetDiff(shown, *firstVisit, Cols(level), !totalsOn_, memoMax_).empty()) return;
  Untouched u;
  u.level = level;
  u.estimate = estimate;
  for (const std::optional<int>& p : path_) u.path.push_back(*p);
  const FileSheet* parent = ParentSheet(f, u.path);
  if (!parent) return;
  u.parent = parent->rows[size_t(u.path.back())];
  untouched_ = std::move(u);
}

}  // namespace kv::soak
