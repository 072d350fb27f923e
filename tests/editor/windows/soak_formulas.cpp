// The random estimator's formulas at work: where a formula goes and what it
// may read there, what its references read when it is typed or entered, and
// what the estimator knows of the program's variable table (program-wide,
// for the life of the program: one session).
#include "editor/windows/soak_session.h"

namespace kv::soak {

namespace {

char ColumnLetter(int col) { return col <= 26 ? char('A' + col - 1) : char('a' + col - 27); }

}  // namespace

FormulaSite Session::SiteFor(FormulaSite::Where where, int col) {
  const int level = ShownLevel();
  const LevelColumns& cols = Cols(level);
  FormulaSite site;
  site.where = where;
  site.vars = &vars_;
  for (int c = 1; c <= int(cols.size()); ++c) {
    const ColumnDef& d = cols[size_t(c - 1)];
    if (where == FormulaSite::Where::FormulaColumn) {
      // A formula column's formula is worked out again on its row: it reads
      // the numbers typed in (not the answer it gives, nor what is worked
      // out from that, nor a text, which its entry does not work out again).
      if (d.Numeric() && d.rowDef.empty() && d.type.rfind("A", 0) != 0 && c != col) site.rowLetters.push_back(ColumnLetter(c));
    } else {
      // An entry reads an empty row: every column reads 0.
      site.rowLetters.push_back(ColumnLetter(c));
      if (d.totalDef == "SUM" && totalsOn_) site.totalLetters.push_back(ColumnLetter(c));
    }
  }
  for (int c = int(cols.size()) + 1; c <= 52 && site.noColumn.size() < 6; c += 1 + Rand(7))
    site.noColumn.push_back(ColumnLetter(c));
  if (where != FormulaSite::Where::FormulaColumn) {
    if (level <= 1) {
      site.parentLetters = {'A', 'F', 'G', 'z'};  // no parent row: each reads 0
    } else if (ParentRecord(level)) {
      const LevelColumns& up = Cols(level - 1);
      for (int c = 1; c <= int(up.size()); ++c)
        if (up[size_t(c - 1)].Numeric()) site.parentLetters.push_back(ColumnLetter(c));
    }
  } else if (col >= 1 && col <= int(cols.size())) {
    site.width = size_t(std::max(cols[size_t(col - 1)].width, 0));
  }
  return site;
}

std::optional<std::string> Session::ParentRecord(int level) {
  const EstimateFiles& f = files_;
  if (level < 2 || int(path_.size()) != level - 1 || f.sheets.size() < size_t(level) || f.sheets[1].empty())
    return std::nullopt;
  int sheet = 0;
  for (int p = 1; p < level; ++p) {
    if (!path_[size_t(p - 1)] || sheet < 0 || sheet >= int(f.sheets[size_t(p)].size())) return std::nullopt;
    const FileSheet& sh = f.sheets[size_t(p)][size_t(sheet)];
    const int r = *path_[size_t(p - 1)];
    if (r < 0 || r >= int(sh.rows.size())) return std::nullopt;
    if (p == level - 1) return sh.rows[size_t(r)];
    sheet = r < int(sh.children.size()) ? sh.children[size_t(r)] : -1;
  }
  return std::nullopt;
}

FormulaWorld Session::EnteredWorld(int level, const ShownSheet& before) {
  FormulaWorld w;
  w.vars = &vars_;
  const std::optional<std::string> parent = level >= 2 ? ParentRecord(level) : std::nullopt;
  const ShownRow totals = before.totals;
  const bool totalsShown = totalsOn_;
  w.ref = [this, level, parent, totals, totalsShown](char kind, char32_t letter) -> RefRead {
    const int col = LetterColumn(letter);
    if (kind == '$') {
      if (level <= 1) return {RefRead::Kind::Zero, ""};  // no row above the top level
      const LevelColumns& up = Cols(level - 1);
      if (col < 1 || col > int(up.size())) return {RefRead::Kind::NoColumn, ""};
      if (!parent) return {};
      const std::string cell = Trim(SjisToUtf8(Field(*parent, up, col)));
      return RefRead::Of(cell);
    }
    const LevelColumns& cols = Cols(level);
    if (col < 1 || col > int(cols.size())) return {RefRead::Kind::NoColumn, ""};
    if (kind == '[') return RefRead::Of("");  // the entry reads an empty row
    // The sheet's closing record, as its totals line shows it.
    const ColumnDef& d = cols[size_t(col - 1)];
    if (!totalsShown || d.totalDef != "SUM" || col >= int(totals.cells.size())) return {};
    return RefRead::OfShown(totals.cells[size_t(col)]);
  };
  return w;
}

void Session::NoteAssignedNames(const std::string& text) {
  for (const std::string& n : AssignedNames(text)) vars_.maybe.insert(n);
}

void Session::FormulaSeen(const FormulaAnswer& a) {
  vars_.inTable.insert(a.entered.begin(), a.entered.end());
  if (a.filled) vars_.full = true;
}

void Session::CountAnswer(const std::string& where, const FormulaAnswer& a) {
  switch (a.kind) {
    case FormulaAnswer::Kind::Value: CheckCount(where + "-value"); break;
    case FormulaAnswer::Kind::Empty: CheckCount(where + "-empty"); break;
    case FormulaAnswer::Kind::Error:
      CheckCount(where + (a.filled ? "-250-names" : a.range != 0 ? "-range" : "-refused"));
      break;
    case FormulaAnswer::Kind::Unknown: CheckCount("formula-cannot-tell"); break;
  }
}

}  // namespace kv::soak
