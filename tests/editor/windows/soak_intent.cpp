// The random estimator's intents: each action says what it means to do (a
// value typed into a cell, a range pasted or filled, rows inserted or
// deleted, an undo, a move into a row's breakdown, a tree node clicked), and
// after the step the sheet on screen is held to it, worked out from the
// estimator's own reading of the sheet before the step and of the column
// definitions: never from the program's state.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"

namespace kv::soak {

namespace {

const std::set<std::string> kSumKinds = {"#", "$", "%", "ｱ", "ｲ", "ｳ"};

bool IsTextType(const ColumnDef& d) {
  return !d.type.empty() && (d.type[0] == 'C' || d.type[0] == 'F' || d.type[0] == 'S' || d.type[0] == 'W');
}

bool IsAscii(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A cell's text against what it should hold: the same text, or the same
// number (a blank is 0).
bool SameValue(const std::string& shown, const std::string& want) {
  const std::string a = Plain(shown), b = Plain(want);
  if (a == b) return true;
  const std::optional<Num> x = ParseNum(a), y = ParseNum(b);
  return x && y && x->units == y->units;
}

bool IsMaskRun(const std::string& t) {
  const std::string s = Trim(t);
  return !s.empty() && s.find_first_not_of('#') == std::string::npos;
}

// The digits-and-points rule of a typed number: more whole digits than the
// column holds, or all nines with a fraction beyond its nines.
bool TooManyDigits(const std::string& text, int width, int decimals) {
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  const int wholeDigits = std::max(decimals > 0 ? width - decimals - 1 : width, 0);
  if (int(whole.size()) != wholeDigits) return int(whole.size()) > wholeDigits;
  if (whole.find_first_not_of('9') != std::string::npos) return false;
  for (size_t i = 0; i < fraction.size(); ++i) {
    const char limit = int(i) < decimals ? '9' : '0';
    if (fraction[i] != limit) return fraction[i] > limit;
  }
  return false;
}

std::string CellOf(const ShownRow& r, int c) { return c >= 1 && c < int(r.cells.size()) ? r.cells[size_t(c)] : ""; }

std::string RightTrimmed(const std::string& t) { return t.substr(0, t.find_last_not_of(' ') + 1); }


// A formula whose answer a later recalculation may work out anew: one that
// reads a cell ("[$" the parent row, "[#" the totals) or a name of the
// variable table.
bool FormulaReadsOutside(const std::string& formula) {
  for (unsigned char ch : formula)
    if (ch == '[' || std::isalpha(ch) || ch >= 0x80) return true;
  return false;
}

}  // namespace

std::string FeedingFormula(const ShownRow& row, const LevelColumns& cols, int c) {
  if (row.kind != " " || c < 1 || c > int(cols.size()) || cols[size_t(c - 1)].type.rfind("A", 0) != 0) return "";
  for (int s = c - 1; s >= 1; --s)
    if (cols[size_t(s - 1)].type.rfind("S", 0) == 0) return Trim(CellOf(row, s));
  return "";
}

TypedNumber TypedNumeric(const std::string& typed, const ColumnDef& col, const FormulaWorld& world) {
  TypedNumber out;
  std::string t = typed;
  t.erase(std::remove(t.begin(), t.end(), ','), t.end());
  const bool plain = t.find_first_not_of("0123456789.") == std::string::npos;
  if (plain) {
    // A plain number: the column's width decides, then it is cut to the
    // column's decimals.
    if (std::count(t.begin(), t.end(), '.') > 1) return out;
    if (t.empty()) {
      out.known = true;
      return out;
    }
    if (TooManyDigits(t, col.width, col.decimals)) {
      out.known = out.refused = true;
      out.refusal = kTooManyDigitsText;
      return out;
    }
    const std::optional<Num> n = ParseNum(t);
    if (!n) return out;
    out.known = true;
    out.value = CutTo(n->units * 10000, col.decimals);
    return out;
  }
  // A formula: its value as the column stores it; an error of the evaluator
  // (a value beyond the calculable range too) or a value the column cannot
  // hold is refused with its message.
  const FormulaAnswer a = EvaluateFormula(t, world);
  out.answer = a;
  switch (a.kind) {
    case FormulaAnswer::Kind::Unknown: return out;
    case FormulaAnswer::Kind::Error:
      out.known = out.refused = true;
      out.refusal = a.error;
      return out;
    case FormulaAnswer::Kind::Empty: out.known = true; return out;  // an assignment last: a blank cell
    case FormulaAnswer::Kind::Value: break;
  }
  out.known = true;
  out.value = CutTo(a.value.units * 10000, col.decimals);
  if (TextLength(out.value, col.decimals) > col.width) {
    out.refused = true;
    out.refusal = kTooManyDigitsText;
  }
  return out;
}

// The bytes a typed text takes before the column cuts it: its Shift-JIS
// form, each line break CR LF, without trailing blanks.
size_t TypedBytes(const std::string& typed) {
  const std::string sjis = Utf8ToSjis(typed);
  size_t bytes = sjis.size();
  for (size_t i = 0; i < typed.size(); ++i)
    if (typed[i] == '\n' && (i == 0 || typed[i - 1] != '\r')) ++bytes;
  const size_t end = sjis.find_last_not_of(' ');
  return bytes - (end == std::string::npos ? sjis.size() : sjis.size() - end - 1);
}

int WideLineWidth(int width) {
  // Half of the width less two bytes, a half rounded to even.
  const int w = width - 2;
  return std::max(0, w / 2 + (w % 2 != 0 && (w / 2) % 2 != 0 ? 1 : 0));
}

bool WideTextHeld(std::string_view sjis, int width) {
  // The first line takes h bytes (a double-byte character at its end moves
  // down), the second the rest after a line break, as far as the field's
  // bytes reach and h allows.
  const int h = WideLineWidth(width);
  const size_t first = SjisHead(sjis, size_t(h)).size();
  if (first == sjis.size()) return true;
  return sjis.size() - first <= size_t(std::max(0, std::min(h, width - h - 2)));
}

std::string TypedText(const std::string& typed, const ColumnDef& col) {
  // The first line and the second, apart; a third is dropped.
  std::string first = typed, second;
  const size_t lf = typed.find('\n');
  if (lf != std::string::npos) {
    first = typed.substr(0, lf);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    const size_t next = typed.find('\n', lf + 1);
    second = typed.substr(lf + 1, next == std::string::npos ? std::string::npos : next - lf - 1);
    if (!second.empty() && second.back() == '\r') second.pop_back();
  }
  if (col.type == "W") {
    // Two lines of h bytes each: line 1 is the first line's first h bytes (a
    // double-byte character at the break moves down); what it leaves over goes
    // in front of the second line, which keeps h bytes of that.
    const int h = WideLineWidth(col.width);
    const std::string s1 = Utf8ToSjis(first);
    const std::string line1(SjisHead(s1, size_t(h)));
    const std::string rest = s1.substr(line1.size()) + Utf8ToSjis(second);
    return SjisToUtf8(line1 + std::string(SjisHead(rest, size_t(h))));
  }
  const std::string sjis = Utf8ToSjis(first + second);
  return SjisToUtf8(std::string(SjisHead(sjis, size_t(std::max(col.width, 0)))));
}

bool SameSheetShown(const ShownSheet& a, const ShownSheet& b) {
  if (a.imax != b.imax) return false;
  // A cell of blanks shows what an empty one shows, and blanks after a
  // text show nothing (an entry refused puts the cell's text back without
  // the blanks its field pads it with). The header's colour marks a row with
  // a breakdown (its kind shows blank as a plain row's): rows moved by a
  // delete may carry that mark alone to another row.
  const auto shown = [](const std::string& cell) { return std::string_view(cell).substr(0, cell.find_last_not_of(' ') + 1); };
  auto same = [&](const ShownRow& x, const ShownRow& y) {
    if (!(x.header == y.header && x.breakdown == y.breakdown && x.memo == y.memo && x.colour == y.colour &&
          x.cells.size() == y.cells.size()))
      return false;
    for (size_t c = 0; c < x.cells.size(); ++c)
      if (shown(x.cells[c]) != shown(y.cells[c]) && !(Trim(x.cells[c]).empty() && Trim(y.cells[c]).empty()))
        return false;
    return true;
  };
  for (int r = 1; r <= a.imax; ++r)
    if (!same(a.rows[size_t(r)], b.rows[size_t(r)])) return false;
  return same(a.totals, b.totals);
}

bool TotalCellRefuses(const std::string& kind, const ColumnDef& col) {
  return (kSumKinds.count(kind) || kind == "ｼ" || kind == "K") && (col.Numeric() || col.type.rfind("S", 0) == 0);
}

bool Session::BoxSeen(const std::string& start) const {
  for (const std::string& b : stepBoxes_)
    if (b.rfind(start, 0) == 0) return true;
  return false;
}

// ---------------------------------------------------------------------------

void Session::Mean(Intent::Kind kind) {
  GridModel& g = Grid();
  intent_ = Intent{};
  if (entryOpenAtStart_) return;
  intent_.kind = kind;
  intent_.level = ShownLevel();
  intent_.col = g.CurrentCol();
  intent_.row = g.CurrentRow();
  intent_.used = UsedRowsShown();
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (g.HasSelection()) {
    g.GetSelection(c1, r1, c2, r2);
    intent_.left = std::min(c1, c2);
    intent_.right = std::max(c1, c2);
    intent_.top = std::min(r1, r2);
    intent_.bottom = std::max(r1, r2);
  } else {
    intent_.left = intent_.right = intent_.col;
    intent_.top = intent_.bottom = intent_.row;
  }
  if (kind == Intent::Kind::Type || kind == Intent::Kind::CalcBox)
    intent_.hidden = intent_.col >= 1 && g.ColWidth(intent_.col) <= 2;  // a masked column is 2 units wide
  if (kind == Intent::Kind::Type) {
    // What the cell editor holds when the entry is committed.
    QWidget* editor = View()->cellEditor();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      intent_.text = line->text().toStdString();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
      intent_.text = text->toPlainText().toStdString();
    else
      intent_.kind = Intent::Kind::None;
  }
  if (kind == Intent::Kind::Paste) intent_.text = QApplication::clipboard()->text().toStdString();
  // The sheet as the action finds it (a typed entry's: as the step before
  // left it, its editor being open over the cell now).
  intent_.before = kind == Intent::Kind::Type ? shownBefore_ : ReadShown();
  if (kind == Intent::Kind::Type) MeanFormula();
}

void Session::MeanFormula() {
  intent_.answer.reset();
  intent_.typed.reset();
  const LevelColumns& cols = Cols(intent_.level);
  if (intent_.col >= 1 && intent_.col <= int(cols.size()) && !intent_.hidden) {
    const ColumnDef& d = cols[size_t(intent_.col - 1)];
    const FormulaWorld world = EnteredWorld(intent_.level, intent_.before);
    if (intent_.kind == Intent::Kind::CalcBox) {
      intent_.answer = EvaluateFormula(intent_.text, world);
    } else if (d.type.rfind("S", 0) == 0) {
      // A formula column's formula as the column keeps it; one wider than
      // the column is refused unread.
      const std::string kept = TypedText(intent_.text, d);
      if (!Trim(kept).empty() && TypedBytes(intent_.text) <= size_t(std::max(d.width, 0)))
        intent_.answer = EvaluateFormula(kept, world);
    } else if (d.Numeric()) {
      intent_.typed = TypedNumeric(intent_.text, d, world);
      intent_.answer = intent_.typed->answer;
    }
  }
  // The names it assigns are worked out above as new where they were.
  NoteAssignedNames(intent_.text);
}

void Session::CheckIntent(const ShownSheet& after, const EstimateFiles& f) {
  const int level = ShownLevel();
  std::string bar = std::to_string(level);
  for (int p = 1; p < level; ++p) bar += "/" + W().DMLabel(p)->text().toStdString();
  const bool moved = BarMoved(bar);
  // The path the estimator knows: down into the row it pressed F9 on, when
  // that row is the files' row (the sheet was the files' sheet, or was
  // recorded on the way); up along the path it came; anywhere else, to be
  // told by the labels.
  if (moved) {
    if (intent_.kind == Intent::Kind::LevelDown && level == intent_.level + 1 &&
        int(path_.size()) == intent_.level - 1) {
      const bool gaveUp = BoxSeen("記録後に下の階層に移動しますか?\tNo");
      const bool recorded = BoxSeen("記録後に下の階層に移動しますか?\tYes") || BoxSeen("記録後に下の階層へ移動して下さい\tYes");
      if (!gaveUp && (cleanBefore_ || recorded))
        path_.push_back(intent_.row - 1);
      else
        path_.push_back(std::nullopt);
    } else if (level < levelBefore_ && !moveAsked_ && int(path_.size()) >= level - 1) {
      path_.resize(size_t(level - 1));
    } else {
      path_.assign(size_t(level - 1), std::nullopt);
    }
  } else if (intent_.kind == Intent::Kind::Tree && int(intent_.nodePath.size()) - 1 == level &&
             !BoxSeen("見積データの内容が変更されています。記録しますか？\tCancel")) {
    // A node of this level opens its sheet, read from the files, whichever
    // parent row leads to it: the bar reads the same where the parents'
    // headings do (blank ones, say), and the path is to be told anew.
    path_.assign(size_t(level - 1), std::nullopt);
  }
  if (moved || level != intent_.level) {
    if (intent_.kind == Intent::Kind::Tree) CheckTreeClick(f, moved);
    return;
  }
  switch (intent_.kind) {
    case Intent::Kind::Type: CheckTyped(after); break;
    case Intent::Kind::Paste: CheckPasted(after); break;
    case Intent::Kind::Fill: CheckFilled(after); break;
    case Intent::Kind::Clear: CheckCleared(after); break;
    case Intent::Kind::InsertRows:
    case Intent::Kind::DeleteRows: CheckRowsMoved(after); break;
    case Intent::Kind::Undo: CheckUndone(after, f); break;
    case Intent::Kind::Tree: CheckTreeClick(f, moved); break;
    case Intent::Kind::YCalc: CheckYCalc(after); break;
    case Intent::Kind::CalcBox: CheckCalcBox(after); break;
    default: break;
  }
}

// A typed entry: the cell holds it as the column stores it, or the row or the
// column refused it and the cell kept its value.
void Session::CheckTyped(const ShownSheet& after) {
  const Intent& in = intent_;
  static const std::set<std::string> commits = {"Enter", "Tab", "Up", "Down", "click"};
  if (!commits.count(in.commit)) return;
  // A two-line cell's editor takes Up and Down for its own lines: the entry
  // is still open.
  if (View()->cellEditor()) return;
  const LevelColumns& cols = Cols(in.level);
  if (in.row < 1 || in.row > in.before.imax || in.row > after.imax || in.col < 1 || in.col > int(cols.size())) return;
  const ShownRow& before = in.before.rows[size_t(in.row)];
  const ShownRow& now = after.rows[size_t(in.row)];
  if (before.memo || now.memo) return;
  const ColumnDef& d = cols[size_t(in.col - 1)];
  const std::string was = CellOf(before, in.col), is = CellOf(now, in.col);
  auto fail = [&](const std::string& why) {
    Violation("typed", "level " + std::to_string(in.level) + " row " + std::to_string(in.row) + " column " + d.heading +
                           ": typed " + Show(in.text) + " (" + in.commit + "), the cell shows " + Show(is) +
                           " (it showed " + Show(was) + ") where " + why);
  };
  const bool kept = SameValue(is, was) || (IsMaskRun(was) && CellCanShow(is, d, false));
  // A column the mask screen hides takes no entry.
  if (in.hidden) {
    CheckCount("typed");
    if (!kept) fail("the column is hidden: no entry is taken");
    return;
  }
  const std::string& kind = before.kind;
  const bool formulaColumn = d.type.rfind("S", 0) == 0;
  // A formula wider than its column is refused with a message (cut, it
  // would be another formula): the cell keeps its value.
  if (formulaColumn && !TotalCellRefuses(kind, d) && d.rowDef.empty() &&
      TypedBytes(in.text) > size_t(std::max(d.width, 0))) {
    CheckCount("typed");
    if (!kept || !BoxSeen("式が長すぎます。")) fail("the formula is wider than its column: refused with a message");
    return;
  }
  // What the evaluator makes of a formula (or a number) the estimator works
  // out, on an item row: refused with its message ("" any message), or
  // taken without one. (A formula column takes a value beyond the range as
  // its answer's overflow mark.)
  std::optional<std::string> refusal;
  bool taken = false;
  if (kind == " " && in.typed && in.typed->known && d.rowDef.empty()) {
    if (in.typed->refused)
      refusal = in.typed->refusal;
    else
      taken = in.typed->answer.has_value();
  } else if (kind == " " && formulaColumn && in.answer && in.answer->kind != FormulaAnswer::Kind::Unknown) {
    if (in.answer->kind == FormulaAnswer::Kind::Error && in.answer->range == 0)
      refusal = in.answer->error;
    else
      taken = true;
  }
  const bool evaluatorSaid = std::any_of(stepBoxes_.begin(), stepBoxes_.end(), [](const std::string& b) {
    return IsEvaluatorMessage(b.substr(0, b.rfind('\t')));
  });
  const auto said = [this](const std::string& m) { return m.empty() ? !stepBoxes_.empty() : BoxSeen(m + "\t"); };
  if (in.answer) CountAnswer("typed-formula", *in.answer);
  // A message said why and the cell kept its value: the evaluator's own,
  // where it refuses; none of its messages where it takes the formula.
  if (kept && !stepBoxes_.empty()) {
    CheckCount("typed");
    if (refusal && !said(*refusal)) fail("the evaluator refuses it with «" + *refusal + "»");
    if (taken && evaluatorSaid) fail("the evaluator takes it: none of its messages");
    if (in.answer && (refusal || taken)) FormulaSeen(*in.answer);
    return;
  }
  if (!d.type.empty() && (d.type[0] == 'I' || d.type[0] == 'D')) return;
  // Total rows refuse numbers and formulas: the stored value is shown again.
  if (TotalCellRefuses(kind, d)) {
    CheckCount("typed");
    if (!kept) fail("the row refuses entries in this column");
    return;
  }
  if (kind == "Q") {
    // A special memo row stores what was typed, cut to the column's width.
    if (d.type == "W" || (d.Numeric() && !IsAscii(in.text))) return;
    CheckCount("typed");
    const std::string sjis = Utf8ToSjis(in.text);
    const std::string want = SjisToUtf8(std::string(SjisHead(sjis, size_t(d.width))));
    if (Plain(is) != Plain(want)) fail(Show(want) + " as typed");
    return;
  }
  if (refusal) {
    // The evaluator refused it: its message, and the cell as it was.
    CheckCount("typed");
    if (!kept || !said(*refusal)) fail("the evaluator refuses it with «" + *refusal + "» and the cell keeps its value");
    if (in.answer) FormulaSeen(*in.answer);
    return;
  }
  if (taken && evaluatorSaid) fail("the evaluator takes it: none of its messages");
  if (taken && in.answer) FormulaSeen(*in.answer);
  if (IsTextType(d)) {
    // An emptied entry empties the cell, a wide column's too.
    CheckCount("typed");
    const std::string want = TypedText(in.text, d);
    if (Plain(is) != Plain(want)) fail(Show(want) + " is the text the column holds");
    return;
  }
  if (!d.Numeric() || kind != " " || !d.rowDef.empty()) return;
  if (d.type[0] == 'A') {
    // An answer column takes the value of the formula on its left, when that
    // holds one.
    for (int c = in.col - 1; c >= 1; --c)
      if (cols[size_t(c - 1)].type.rfind("S", 0) == 0) {
        if (!Trim(CellOf(now, c)).empty()) return;
        break;
      }
  }
  if (!in.typed) return;
  const TypedNumber& t = *in.typed;
  CheckCount("typed");
  if (!t.known) {
    // What the estimator does not work out: kept (after a message), or some
    // number the column holds.
    if (!kept && !CellCanShow(is, d, false)) fail("a value the column can hold");
    return;
  }
  const std::optional<Num> got = IsOverflowMark(is) ? std::nullopt : ParseNum(is);
  if (!got || got->units != t.value.units) fail(NumText(t.value) + " as the column stores it");
}

// A formula entered in the calculator box (which opens on numeric cells of
// item rows alone): the evaluator's refusal, its message with the box still
// open and the cell as it was; a value the column cannot hold, refused so
// too; else the cell holds the value as the column stores it.
void Session::CheckCalcBox(const ShownSheet& after) {
  const Intent& in = intent_;
  if (View()->cellEditor() || in.hidden || !in.answer) return;
  const LevelColumns& cols = Cols(in.level);
  if (in.row < 1 || in.row > in.before.imax || in.row > after.imax || in.col < 1 || in.col > int(cols.size())) return;
  const ShownRow& before = in.before.rows[size_t(in.row)];
  const ShownRow& now = after.rows[size_t(in.row)];
  const ColumnDef& d = cols[size_t(in.col - 1)];
  if (before.memo || now.memo || before.kind != " " || !d.Numeric() || !d.rowDef.empty()) return;
  const FormulaAnswer& a = *in.answer;
  CountAnswer("calcbox-formula", a);
  if (a.kind == FormulaAnswer::Kind::Unknown) return;
  const std::string was = CellOf(before, in.col), is = CellOf(now, in.col);
  const bool kept = SameValue(is, was);
  const bool open = W().DentakuText()->isVisible();
  const auto fail = [&](const std::string& why) {
    Violation("calcbox", "level " + std::to_string(in.level) + " row " + std::to_string(in.row) + " column " +
                             d.heading + ": the calculator box took " + Show(in.text.size() > 300 ? in.text.substr(0, 300) + "…" : in.text) +
                             ", the cell shows " + Show(is) + " (it showed " + Show(was) + "), the box is " +
                             (open ? "open" : "closed") + ", where " + why);
  };
  // The messages of this formula's Enter alone: one the box gave its old
  // text on the way is that text's.
  const std::vector<std::string> boxes(stepBoxes_.begin() + std::ptrdiff_t(std::min(in.boxesFrom, stepBoxes_.size())),
                                       stepBoxes_.end());
  const auto seen = [&boxes](const std::string& start) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.rfind(start, 0) == 0; });
  };
  const bool evaluatorSaid = std::any_of(boxes.begin(), boxes.end(), [](const std::string& b) {
    return IsEvaluatorMessage(b.substr(0, b.rfind('\t')));
  });
  CheckCount("calcbox");
  FormulaSeen(a);
  if (a.kind == FormulaAnswer::Kind::Error) {
    const bool said = a.error.empty() ? !boxes.empty() : seen(a.error + "\t");
    if (!said || !kept || !open) fail("the evaluator refuses it with «" + a.error + "», the box left open");
    return;
  }
  if (evaluatorSaid) fail("the evaluator takes it: none of its messages");
  const Num want = a.kind == FormulaAnswer::Kind::Value ? CutTo(a.value.units * 10000, d.decimals) : Num{};
  if (TextLength(want, d.decimals) > d.width) {
    if (!seen(kTooManyDigitsText) || !kept || !open) fail("the column cannot hold " + NumText(want) + ": a message");
    return;
  }
  if (d.type[0] == 'A')
    for (int c = in.col - 1; c >= 1; --c)
      if (cols[size_t(c - 1)].type.rfind("S", 0) == 0) {
        if (!Trim(CellOf(now, c)).empty()) return;  // the formula on its left decides
        break;
      }
  if (kept && !boxes.empty()) return;  // a message of the commit said why
  const std::optional<Num> got = IsOverflowMark(is) ? std::nullopt : ParseNum(is);
  if (open || !got || got->units != want.units) fail("the column stores " + NumText(want));
}

// Ｙ計算: every item row of the selection holds in the selection's left
// column its value with the rate applied (the value, then the rate, as one
// formula), cut to the column's decimals, and rounded at the digit asked for
// when the user said so (columns without decimals). Rows whose value the
// formula on their left decides, and values the estimator cannot work out
// exactly, are left alone.
void Session::CheckYCalc(const ShownSheet& after) {
  const Intent& in = intent_;
  if (!yRateOk_ || BoxSeen("正しく入力して下さい") || BoxSeen("数値入力の欄を指定して下さい") ||
      BoxSeen("計算結果出力欄は無効です"))
    return;
  const std::string rate = Trim(yRate_);
  if (rate.empty() || (rate[0] != '*' && rate[0] != '/') || rate.size() > 8) return;
  const LevelColumns& cols = Cols(in.level);
  if (in.left < 1 || in.left > int(cols.size())) return;
  const ColumnDef& d = cols[size_t(in.left - 1)];
  if (!d.Numeric() || !d.rowDef.empty()) return;
  const auto digit = [](const std::string& u) {
    return !u.empty() && u.size() <= 5 && u[0] == '1' && u.find_first_not_of('0', 1) == std::string::npos;
  };
  const bool rounded = d.decimals == 0 && BoxSeen("数値を丸めますか？\tYes") && !yUnits_.empty() && digit(yUnits_.back());
  const long long unit = rounded ? std::stoll(yUnits_.back()) : 0;
  // A selection down to the sheet's last row stands for the used rows.
  const int bottom = std::min({in.bottom >= in.before.imax ? in.used : in.bottom, in.before.imax, after.imax});
  int formulaCol = 0;
  if (d.type[0] == 'A')
    for (int c = in.left - 1; c >= 1 && formulaCol == 0; --c)
      if (cols[size_t(c - 1)].type.rfind("S", 0) == 0) formulaCol = c;
  for (int r = std::max(in.top, 1); r <= bottom; ++r) {
    const ShownRow& was = in.before.rows[size_t(r)];
    const ShownRow& now = after.rows[size_t(r)];
    if (was.memo || now.memo || was.kind != " ") continue;
    if (formulaCol > 0 && !Trim(CellOf(was, formulaCol)).empty()) continue;
    const std::string b = CellOf(was, in.left), is = CellOf(now, in.left);
    if (IsOverflowMark(b)) continue;
    const std::optional<Num> v = ParseNum(b);
    if (!v) continue;
    auto fail = [&](const std::string& want) {
      Violation("ycalc", "Ｙ計算 «" + rate + "»" + (rounded ? " rounded at " + std::to_string(unit) : std::string()) +
                             " at level " + std::to_string(in.level) + " row " + std::to_string(r) + " column " +
                             d.heading + ": " + Show(b) + " became " + Show(is) + " where " + want);
    };
    if (Plain(b).empty()) {
      CheckCount("ycalc");
      if (!Plain(is).empty()) fail("an empty cell stays empty");
      continue;
    }
    const FormulaAnswer a = EvaluateFormula(NumText(*v) + rate);
    if (a.kind != FormulaAnswer::Kind::Value) continue;
    Num want = CutTo(a.value.units * 10000, d.decimals);
    bool over = TextLength(want, d.decimals) > d.width;
    if (!over && rounded) {
      want = YRounded(want, unit);
      over = TextLength(want, d.decimals) > d.width;
    }
    CheckCount("ycalc");
    const std::optional<Num> got = IsOverflowMark(is) ? std::nullopt : ParseNum(is);
    if (over ? !IsOverflowMark(is) : (!got || got->units != want.units))
      fail(over ? std::string("the value is beyond the column") : NumText(want));
  }
}

// A paste: every cell the clipboard's lines reach holds its text as the
// column stores it, where the paste writes at all.
void Session::CheckPasted(const ShownSheet& after) {
  const Intent& in = intent_;
  if (in.col < 1 || in.row < 1) return;
  if (BoxSeen("編集画面の範囲をｵｰﾊﾞｰしてます")) {
    CheckCount("pasted");
    if (!SameSheetShown(after, in.before))
      Violation("pasted", "a paste refused as too wide changed the sheet");
    return;
  }
  std::string t = in.text;
  if (t.empty()) return;
  // The lines and their cells, as the paste reads them.
  std::vector<std::vector<std::string>> lines;
  for (size_t b = 0; b < t.size();) {
    size_t e = t.find("\r\n", b);
    size_t skip = 2;
    if (e == std::string::npos) {
      e = t.find('\n', b);
      skip = 1;
    }
    if (e == std::string::npos) e = t.size(), skip = 0;
    const std::string line = t.substr(b, e - b);
    std::vector<std::string> cells;
    if (!line.empty())
      for (size_t x = 0;;) {
        const size_t tab = line.find('\t', x);
        cells.push_back(line.substr(x, tab == std::string::npos ? std::string::npos : tab - x));
        if (tab == std::string::npos || tab + 1 == line.size()) break;
        x = tab + 1;
      }
    lines.push_back(cells);
    b = e + skip;
  }
  const LevelColumns& cols = Cols(in.level);
  int width = 0;
  for (const auto& l : lines) width = std::max(width, int(l.size()));
  if (width == 0 || in.col + width - 1 > int(cols.size())) return;
  // One line over a selection of several rows fills every row of it.
  std::vector<int> rows;
  if (lines.size() == 1 && in.bottom > in.top)
    for (int r = in.row; r <= in.row + (in.bottom - in.top); ++r) rows.push_back(r);
  else
    for (int i = 0; i < int(lines.size()); ++i) rows.push_back(in.row + i);
  const bool wideCursor = cols[size_t(in.col - 1)].type.rfind("W", 0) == 0;
  // (Switched off, the paste is held as it was before the cells typing
  // refuses and the texts too wide were held.)
  const bool asTyping = !Off("paste");
  // The texts and formulas the paste cannot hold whole, left as they were,
  // and the numbers it leaves blank.
  int tooWideTexts = 0, tooWideFormulas = 0, blankNumbers = 0;
  bool countable = true;  // every row written is one whose cells the estimator tells
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = rows[i];
    if (r > after.imax || r > in.before.imax) break;
    const std::vector<std::string>& cells = lines.size() == 1 ? lines[0] : lines[i];
    const ShownRow& before = in.before.rows[size_t(r)];
    const ShownRow& now = after.rows[size_t(r)];
    if (before.memo || now.memo) continue;
    if (before.kind == "Q") countable = false;
    for (int j = 0; j < width; ++j) {
      const int c = in.col + j;
      const ColumnDef& d = cols[size_t(c - 1)];
      if (!d.rowDef.empty() || d.type.empty() || d.type[0] == 'D') continue;
      const std::string x = j < int(cells.size()) ? cells[size_t(j)] : std::string();
      // The last cell of a line is fitted to the cursor's wide column first:
      // held where it lands in that column (a line of one cell), and, as
      // typing there would store it, in any other.
      if (wideCursor && j + 1 == int(cells.size()) && (!asTyping || j == 0)) continue;
      const std::string is = CellOf(now, c), was = CellOf(before, c);
      const auto fail = [&](const std::string& why) {
        Violation("pasted", "row " + std::to_string(r) + " (" + before.kind + ") column " + d.heading + ": pasted " +
                                Show(x) + ", shows " + Show(is) + " (it showed " + Show(was) + ") where " + why);
      };
      // A cell typing refuses (a number or formula of a total or tax row)
      // keeps what it holds; a total the row works out again is the sums'
      // business.
      if (asTyping && TotalCellRefuses(before.kind, d)) {
        if (!Trim(d.totalDef).empty()) continue;
        CheckCount("pasted-refused");
        if (!SameValue(is, was)) fail("typing refuses the cell: it keeps its value");
        continue;
      }
      std::string want;
      if (d.Numeric()) {
        // Numbers the rows compute again afterwards are the totals' business.
        if (kSumKinds.count(now.kind) || now.kind == "ｼ" || now.kind == "ｹ" || now.kind == "K") continue;
        if (!FeedingFormula(now, cols, c).empty()) continue;
        std::string v = Trim(x);
        v.erase(std::remove(v.begin(), v.end(), ','), v.end());
        const std::optional<Num> n = ParseNum(v);
        if (!n) continue;
        const Num cut = CutTo(n->units * 10000, d.decimals);
        CheckCount("pasted");
        if (TextLength(cut, d.decimals) > d.width) {
          // The paste fits it to its overflow mark, and the field fitted once
          // more reads the mark as no number: the cell is left blank, and the
          // paste ends telling the cells so left (the count follows any
          // formulas that failed, in the same message).
          ++blankNumbers;
          if (!Trim(is).empty())
            Violation("pasted", "row " + std::to_string(r) + " column " + d.heading + ": pasted " + Show(x) + ", shows " +
                                    Show(is) + " where the column cannot hold it: a blank cell");
          else if (!BoxSeen("桁数が多すぎる数値が") && !BoxSeen("計算できない式が"))
            Violation("pasted", "row " + std::to_string(r) + " column " + d.heading + ": pasted " + Show(x) +
                                    ", left blank without a message");
          continue;
        }
        const std::optional<Num> got = IsOverflowMark(is) ? std::nullopt : ParseNum(is);
        if (!got || got->units != cut.units)
          Violation("pasted", "row " + std::to_string(r) + " column " + d.heading + ": pasted " + Show(x) + ", shows " +
                                  Show(is) + " where the column holds " + NumText(cut));
        continue;
      }
      if (x.find('\n') != std::string::npos) {
        // A cell of several lines, its line breaks read as CR LF: wider than
        // the column so, it is left as it was and counted; within it, it is
        // laid out as typing lays it, and whether the column holds the layout
        // whole is not worked out here (nor, then, the paste's count).
        const size_t bytes = Utf8ToSjis(RightTrimmed(x)).size() + size_t(std::count(x.begin(), x.end(), '\n'));
        if (asTyping && bytes > size_t(std::max(d.width, 0))) {
          ++(d.type.rfind("S", 0) == 0 ? tooWideFormulas : tooWideTexts);
          CheckCount("pasted-too-wide");
          if (!SameValue(is, was)) fail("the column cannot hold its lines whole: the cell keeps its value");
        } else {
          countable = false;
        }
        continue;
      }
      if (d.type == "W") {
        // A text its two lines cannot hold whole is left as it was and
        // counted, on a special memo row too; one that fits the first line
        // is held as it is (a longer one shows its first line alone).
        const std::string sjis = Utf8ToSjis(RightTrimmed(x));
        if (asTyping && !WideTextHeld(sjis, d.width)) {
          ++tooWideTexts;
          CheckCount("pasted-too-wide");
          if (!SameValue(is, was)) fail("its two lines cannot hold it whole: the cell keeps its value");
          continue;
        }
        if (sjis.size() > size_t(WideLineWidth(d.width))) continue;
        want = x;
      } else if (asTyping && Utf8ToSjis(RightTrimmed(x)).size() > size_t(d.width)) {
        // A text, formula or code wider than its column: never stored cut,
        // but left as it was and counted in the paste's message, on a
        // special memo row as on any other.
        ++(d.type.rfind("S", 0) == 0 ? tooWideFormulas : tooWideTexts);
        CheckCount("pasted-too-wide");
        if (!SameValue(is, was)) fail("the column cannot hold it whole: the cell keeps its value");
        continue;
      } else if (d.type[0] == 'I') {
        continue;  // a code that fits is looked up (kept with its name, or blanked): not held here
      } else {
        want = SjisToUtf8(std::string(SjisHead(Utf8ToSjis(x), size_t(d.width))));
      }
      CheckCount("pasted");
      if (Plain(is) != Plain(want))
        Violation("pasted", "row " + std::to_string(r) + " column " + d.heading + ": pasted " + Show(x) + ", shows " +
                                Show(is));
      // A column of one line keeps a text without blanks whole, as typing
      // does: not laid out in the lines of a wide column (which show as
      // blanks or a line break inside it).
      const auto blanks = [](const std::string& t) {
        return t.find_first_of(" \r\n\t") != std::string::npos || t.find("\xE3\x80\x80") != std::string::npos;
      };
      if (asTyping && d.type != "W" && !blanks(x) && blanks(Trim(is)))
        fail("the text is one line without blanks, as typing stores it");
    }
  }
  // The cells left so are told with their count: all of them, texts and
  // formulas apart, or with the numbers left blank.
  const int tooWide = tooWideTexts + tooWideFormulas;
  if (tooWide > 0 && countable) {
    CheckCount("pasted-told");
    const auto told = [this](int n) {
      if (n == 0) return true;
      const std::string count = std::to_string(n);
      for (const std::string& b : stepBoxes_) {
        const std::string text = b.substr(0, b.rfind('\t'));
        for (size_t at = text.find(count); at != std::string::npos; at = text.find(count, at + 1))
          if ((at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]))) &&
              (at + count.size() == text.size() || !std::isdigit(static_cast<unsigned char>(text[at + count.size()]))))
            return true;
      }
      return false;
    };
    if (!told(tooWide) && !(told(tooWideTexts) && told(tooWideFormulas)) && !told(tooWide + blankNumbers))
      Violation("pasted", std::to_string(tooWide) + " pasted texts or formulas wider than their columns, left as they were, " +
                              "and no message tells their count");
  }
}

// Delete, クリア and 切り取り: the cells typing refuses (the numbers and
// formula of a total or tax row, a name column cleared without its code)
// keep their values, and the text cells of
// the rows that are no memo rows are emptied, a code with the name beside it.
// A total the row works out again is the sums' business, and so are the
// numbers that follow what was cleared.
void Session::CheckCleared(const ShownSheet& after) {
  const Intent& in = intent_;
  const LevelColumns& cols = Cols(in.level);
  if (in.left < 1 || in.top < 1 || !stepBoxes_.empty()) return;
  const int bottom = std::min({in.bottom, in.before.imax, after.imax});
  const int right = std::min(in.right, int(cols.size()));
  for (int r = in.top; r <= bottom; ++r) {
    const ShownRow& before = in.before.rows[size_t(r)];
    const ShownRow& now = after.rows[size_t(r)];
    if (before.memo || now.memo || before.kind == "Q" || before.kind != now.kind) continue;
    for (int c = in.left; c <= right; ++c) {
      const ColumnDef& d = cols[size_t(c - 1)];
      if (!d.rowDef.empty() || d.type.empty()) continue;
      const std::string was = CellOf(before, c), is = CellOf(now, c);
      const auto fail = [&](const std::string& why) {
        Violation("cleared", "row " + std::to_string(r) + " (" + before.kind + ") column " + d.heading + ": " +
                                 Show(was) + " became " + Show(is) + " where " + why);
      };
      if (TotalCellRefuses(before.kind, d)) {
        if (!Trim(d.totalDef).empty()) continue;
        CheckCount("cleared-refused");
        if (!SameValue(is, was)) fail("typing refuses the cell: it keeps its value");
      } else if (d.type[0] == 'D' && (c - 1 < in.left || cols[size_t(c - 2)].type.rfind("I", 0) != 0)) {
        // A name column takes no entry: cleared without its code, it keeps
        // the name the code gives.
        CheckCount("cleared-refused");
        if (!SameValue(is, was)) fail("a name column takes no entry: it keeps its name while its code stays");
      } else if (d.type == "C" || d.type == "W" || d.type[0] == 'I') {
        CheckCount("cleared");
        if (!Plain(is).empty()) fail("the cell is cleared");
        if (d.type[0] == 'I' && c < int(cols.size()) && cols[size_t(c)].type.rfind("D", 0) == 0 &&
            !Plain(CellOf(now, c + 1)).empty())
          fail("a cleared code takes its name with it: " + cols[size_t(c)].heading + " shows " + Show(CellOf(now, c + 1)));
      }
    }
  }
}

// 文字欄連続設定: the plain rows of the one-column range hold the items of
// the series begun in its first cell ("1" counts on), or its first cell.
void Session::CheckFilled(const ShownSheet& after) {
  const Intent& in = intent_;
  const LevelColumns& cols = Cols(in.level);
  if (in.left != in.right || in.left < 1 || in.left > int(cols.size())) return;
  if (in.top < 1 || in.top > in.before.imax) return;
  const ColumnDef& d = cols[size_t(in.left - 1)];
  if (d.type != "C" || in.col != in.left) return;  // the plain text columns only
  if (!stepBoxes_.empty()) return;                   // refused
  const std::string first = Trim(CellOf(in.before.rows[size_t(in.top)], in.left));
  if (in.before.rows[size_t(in.top)].kind != " ") return;
  const bool count = first == "1";
  if (!count && first.find_first_of("1)(.") != std::string::npos && first.size() <= 3) return;
  static const std::set<std::string> series = {"A", "a", "ｱ", "ｲ", "い", "あ", "Ａ", "ａ", "I", "Ｉ", "Ⅰ", "ア", "イ", "１"};
  if (series.count(first)) return;
  int k = 0;
  // A range reaching below the sheet's last row (the totals line) ends at
  // the last used row.
  const int end = in.bottom > in.before.imax ? in.used : in.bottom;
  const int bottom = std::min({end, after.imax, in.before.imax});
  for (int r = in.top; r <= bottom; ++r) {
    const ShownRow& before = in.before.rows[size_t(r)];
    const ShownRow& now = after.rows[size_t(r)];
    if (before.memo || before.kind != " " || before.colour == 2) continue;  // passed over
    const std::string want = count ? std::to_string(1 + k) : first;
    ++k;
    CheckCount("filled");
    if (Plain(CellOf(now, in.left)) != Plain(SjisToUtf8(std::string(SjisHead(Utf8ToSjis(want), size_t(d.width))))))
      Violation("filled", "row " + std::to_string(r) + " column " + d.heading + " shows " + Show(CellOf(now, in.left)) +
                              " where the series from " + Show(first) + " gives " + Show(want));
  }
}

bool ShowsBlankRecord(const ShownRow& row) {
  if (row.kind != " " || row.memo || row.breakdown || row.colour == 2) return false;
  for (const std::string& c : row.cells)
    if (!Plain(c).empty()) return false;
  return true;
}

// Rows inserted: blank rows at the selection's top, the rows below moved down
// by as many; rows deleted: the rows below moved up, blanks after the last.
void Session::CheckRowsMoved(const ShownSheet& after) {
  const Intent& in = intent_;
  const bool insert = in.kind == Intent::Kind::InsertRows;
  const int imax = in.before.imax;
  if (in.row > imax || in.top < 1) return;  // the totals line
  int top = in.top, bottom = std::min(in.bottom, imax);
  const int used = in.used;
  bool unchanged = false;
  if (insert) {
    if (in.row > used || used + (bottom - top + 1) > imax || BoxSeen("最大行を越える為")) unchanged = true;
  } else {
    if (top > used || used == 0 || BoxSeen("下階層にデ‐タが有ります.削除しますか?\tCancel")) unchanged = true;
    bottom = std::min(bottom, used);
  }
  const int n = bottom - top + 1;
  if (!unchanged && !insert && used == 1) {
    // The only row of a sheet stays when its record is blank in all its bytes.
    if (ShowsBlankRecord(in.before.rows[1])) unchanged = true;
  }
  const LevelColumns& cols = Cols(in.level);
  auto expectedRow = [&](int r) -> const ShownRow* {
    if (unchanged || r < top) return &in.before.rows[size_t(r)];
    if (insert) return r < top + n ? nullptr : (r - n >= 1 ? &in.before.rows[size_t(r - n)] : nullptr);
    return r + n <= imax ? &in.before.rows[size_t(r + n)] : nullptr;
  };
  CheckCount(insert ? "rows-inserted" : "rows-deleted");
  const bool treeShown = TreeShown();
  const int last = std::min(after.imax, imax);
  for (int r = 1; r <= last; ++r) {
    const ShownRow* want = expectedRow(r);
    const ShownRow& now = after.rows[size_t(r)];
    const bool wantBlank = want == nullptr || (!insert && !unchanged && r > used - n);
    auto fail = [&](const std::string& what) {
      Violation(insert ? "rows-inserted" : "rows-deleted",
                std::string(insert ? "行挿入" : "行削除") + " of rows " + std::to_string(top) + "-" + std::to_string(bottom) +
                    (unchanged ? " (refused)" : "") + " at level " + std::to_string(in.level) + ": row " +
                    std::to_string(r) + " " + what);
    };
    if (wantBlank) {
      if (now.memo || now.breakdown || now.kind != " ") fail("is not a blank row (kind " + Show(now.kind) + ")");
      for (int c = 1; c < int(now.cells.size()); ++c)
        if (!Plain(now.cells[size_t(c)]).empty()) fail("shows " + Show(now.cells[size_t(c)]) + " in a blank row");
      continue;
    }
    if (now.memo != want->memo || now.kind != want->kind || now.breakdown != want->breakdown)
      fail("has kind " + Show(now.kind) + (now.breakdown ? " with a breakdown" : "") + " where the row it should be has " +
           Show(want->kind) + (want->breakdown ? " with a breakdown" : ""));
    if (now.memo) {
      // A memo row shows its text in its first cell, over the whole row.
      const std::string a = CellOf(now, 1), b = CellOf(*want, 1);
      if (Plain(a) != Plain(b)) fail("shows the memo " + Show(a) + " where " + Show(b));
      continue;
    }
    for (int c = 1; c <= int(cols.size()) && c < int(now.cells.size()) && c < int(want->cells.size()); ++c) {
      const ColumnDef& d = cols[size_t(c - 1)];
      // Totals worked out again after a delete, and with the automatic
      // totals on the answers of formulas that read the parent row, the
      // totals or a name (the recalculation evaluates them anew; the
      // formula check holds them).
      if (!Trim(d.totalDef).empty() && IsMaskedKind(now.kind)) continue;
      if (totalsOn_ && FormulaReadsOutside(FeedingFormula(now, cols, c))) continue;
      // With the tree shown the row command records the sheet, and the
      // recording works every formula out anew: an answer typed over is
      // the formula's again (the file checks hold it).
      if (treeShown && !unchanged && !FeedingFormula(now, cols, c).empty()) continue;
      if (!SameValue(now.cells[size_t(c)], want->cells[size_t(c)]))
        fail("column " + d.heading + " shows " + Show(now.cells[size_t(c)]) + " where the row it should be shows " +
             Show(want->cells[size_t(c)]));
    }
  }
}

// An undo gives back the sheet as it was before the action it undoes.
void Session::CheckUndone(const ShownSheet& after, const EstimateFiles& f) {
  if (!undoCopy_) return;
  const ShownSheet& want = *undoCopy_;
  const LevelColumns& cols = Cols(intent_.level);
  CheckCount("undo");
  const int last = std::min(after.imax, want.imax);
  // A compaction since the copy (before a pack) left out the breakdowns of
  // rows deleted and recorded, and the copy's rows followed the compacted
  // files: a row whose breakdown the files no longer hold comes back without
  // it.
  auto breakdownGone = [&](int r) {
    return r >= 1 && r < int(undoBreakdowns_.size()) && undoBreakdowns_[size_t(r)] &&
           BreakdownLeftOut(*undoBreakdowns_[size_t(r)], f, bytesBefore_);
  };
  auto compare = [&](const ShownRow& now, const ShownRow& w, const std::string& where, int r) {
    const bool dropped = w.breakdown && !now.breakdown && breakdownGone(r);
    if (now.memo != w.memo || now.kind != w.kind || (now.breakdown != w.breakdown && !dropped)) {
      auto describe = [](const ShownRow& r) {
        return "kind " + Show(r.kind) + (r.memo ? ", a memo row" : "") + (r.breakdown ? ", with a breakdown" : "");
      };
      Violation("undo", where + " has " + describe(now) + " where the sheet before had " + describe(w));
    }
    for (int c = 1; c <= int(cols.size()) && c < int(now.cells.size()) && c < int(w.cells.size()); ++c) {
      const ColumnDef& d = cols[size_t(c - 1)];
      const std::string& is = now.cells[size_t(c)];
      // Computed cells are worked out again after the restore (their
      // arithmetic is checked on its own).
      if (!d.rowDef.empty() || d.type.rfind("A", 0) == 0) continue;
      if (!totalsOn_ && !Trim(d.totalDef).empty() && (IsMaskedKind(now.kind) || where == "the closing line")) {
        if (!CellCanShow(is, d, true)) Violation("undo", where + " column " + d.heading + " shows " + Show(is));
        continue;
      }
      if (!SameValue(is, w.cells[size_t(c)]))
        Violation("undo", where + " column " + d.heading + " shows " + Show(is) + " where the sheet before showed " +
                              Show(w.cells[size_t(c)]));
    }
  };
  for (int r = 1; r <= last; ++r) {
    const ShownRow& now = after.rows[size_t(r)];
    const ShownRow& w = want.rows[size_t(r)];
    if (now.memo && w.memo) {
      if (Plain(CellOf(now, 1)) != Plain(CellOf(w, 1)))
        Violation("undo", "memo row " + std::to_string(r) + " shows " + Show(CellOf(now, 1)) +
                              " where the sheet before showed " + Show(CellOf(w, 1)));
      continue;
    }
    compare(now, w, "row " + std::to_string(r), r);
  }
  compare(after.totals, want.totals, "the closing line", 0);
}

// A tree click opens the sheet that holds the node's row, on the path of its
// ancestors: the labels are the ancestors' headings, the cursor row the
// node's. Cancel to the question whether to record the sheet in memory stops
// the click: the sheet on screen stays, on whatever level it is (the node's
// own, say), and the bar with it.
void Session::CheckTreeClick(const EstimateFiles& f, bool moved) {
  const Intent& in = intent_;
  if (in.nodePath.empty()) return;
  if (BoxSeen("見積データの内容が変更されています。記録しますか？\tCancel")) {
    CheckCount("tree");
    if (moved)
      Violation("tree", "the node " + Show(in.nodePath.back()) + " was given up at the record question (Cancel), " +
                            "yet the level bar moved from " + Show(barBefore_) + " to level " +
                            std::to_string(ShownLevel()));
    return;
  }
  const int depth = int(in.nodePath.size()) - 1;  // the root is the estimate
  if (depth < 1) return;
  const int level = ShownLevel();
  if (level != depth) return;  // not opened (a No, a node no longer there)
  if (dispMode_ == "縦計") return;  // the labels show the levels' totals
  CheckCount("tree");
  // The label of each level above is its parent row's heading as the level
  // bar shows it (a two-line heading by its first line), where the tree's
  // node shows the whole heading: the labels of the rows of the files whose
  // nodes read as the node's parents, down the path.
  // The click recorded the sheet in memory first: where the node's path runs
  // through it, the program follows the row by its place there, and the
  // record may have given that row a new heading the node (read before the
  // click) does not show yet.
  const bool recorded = BoxSeen("見積データの内容が変更されています。記録しますか？\tYes");
  std::vector<int> sheets = {0};
  for (int p = 1; p < level; ++p) {
    const std::string parent = Plain(in.nodePath[size_t(p)]);
    std::set<std::string> labels;
    std::vector<int> next;
    const auto rowsOf = [&](const std::function<bool(const FileSheet&, size_t)>& takes) {
      for (int i : sheets) {
        if (i < 0 || p >= int(f.sheets.size()) || i >= int(f.sheets[size_t(p)].size())) continue;
        const FileSheet& sh = f.sheets[size_t(p)][size_t(i)];
        for (size_t r = 0; r < sh.rows.size(); ++r) {
          if (!takes(sh, r)) continue;
          labels.insert(Plain(ExpectedLabel(sh.rows[r], Cols(p), captionFrom_, captionTo_).substr(1)));
          next.push_back(r < sh.children.size() ? sh.children[r] : -1);
        }
      }
    };
    rowsOf([&](const FileSheet& sh, size_t r) {
      return Plain(NodeTextOf(sh.rows[r], Cols(p), captionFrom_, captionTo_)) == parent;
    });
    if (recorded && p == in.level && p + 1 < int(f.sheets.size())) {
      // A row that record may have renamed: one of this sheet whose
      // breakdown holds the path's next node.
      const std::string below = Plain(in.nodePath[size_t(p + 1)]);
      rowsOf([&](const FileSheet& sh, size_t r) {
        const int c = r < sh.children.size() ? sh.children[r] : -1;
        if (c < 0 || c >= int(f.sheets[size_t(p + 1)].size())) return false;
        for (const std::string& row : f.sheets[size_t(p + 1)][size_t(c)].rows)
          if (Plain(NodeTextOf(row, Cols(p + 1), captionFrom_, captionTo_)) == below) return true;
        return false;
      });
    }
    sheets = std::move(next);
    if (labels.empty() && captionFrom_ >= 1 && captionFrom_ <= int(Cols(p).size())) {
      // No row of the files reads so (its heading written anew by the
      // record the click made): the node's own text as the heading.
      std::string rec(size_t(form_.length), ' ');
      const std::string text = Utf8ToSjis(in.nodePath[size_t(p)]);
      const int start = Cols(p)[size_t(captionFrom_ - 1)].start;
      if (start >= 1 && size_t(start) <= rec.size())
        rec.replace(size_t(start - 1), std::min(text.size(), rec.size() - size_t(start - 1)), text);
      labels.insert(Plain(ExpectedLabel(rec, Cols(p), captionFrom_, captionTo_).substr(1)));
    }
    if (labels.empty()) labels.insert("");  // no heading columns: the bare mark
    const std::string label = W().DMLabel(p) ? W().DMLabel(p)->text().toStdString() : "";
    if (!labels.count(Plain(label.substr(std::min<size_t>(1, label.size())))))
      Violation("tree", "the node " + Show(in.nodePath.back()) + " opened level " + std::to_string(level) +
                            " with the label of level " + std::to_string(p) + " " + Show(label) + " where its parent is " +
                            Show(in.nodePath[size_t(p)]) + " (its heading as the bar shows it " +
                            Show(*labels.begin()) + ")");
  }
}

// Entries that take no undo copy, so that the copy before them stays: one
// into a column the mask screen hides (not taken), one on the totals line
// (written straight into the closing record), one on a memo row, and one a
// total row's computed cell refuses. Each may still change the screen: the
// cell is shown again from what the sheet holds, and with the totals off a
// mask «###» gives way to the value held.
bool Session::TypedTakesNoCopy() {
  const Intent& in = intent_;
  if (in.kind != Intent::Kind::Type || in.row < 1) return false;
  if (in.hidden || in.row > shownBefore_.imax) return true;
  const LevelColumns& cols = Cols(in.level);
  if (in.col < 1 || in.col > int(cols.size())) return false;
  const ShownRow& row = shownBefore_.rows[size_t(in.row)];
  return row.memo || row.kind == "ﾒ" || TotalCellRefuses(row.kind, cols[size_t(in.col - 1)]);
}

// The sheet an undo gives back, as far as the estimator knows it.
void Session::UndoModel(const ShownSheet& after, bool read) {
  if (std::getenv("KORVANE_SOAK_WHY"))
    std::fprintf(stderr, "  undo model: read %d, entry open %d, commit «%s», undoable %d, may copy %d, changed %d\n",
                 int(read), int(entryOpenAtStart_), intent_.commit.c_str(), int(undoable_), int(mayCopy_),
                 int(!SameSheetShown(after, shownBefore_)));
  if (std::getenv("KORVANE_SOAK_WHY") && intent_.kind == Intent::Kind::Type) {
    const LevelColumns& cs = Cols(intent_.level);
    const bool inside = intent_.row >= 1 && intent_.row <= shownBefore_.imax && intent_.col >= 1 && intent_.col <= int(cs.size());
    std::fprintf(stderr, "  typed at %d,%d kind «%s» column type «%s» text «%s»\n", intent_.col, intent_.row,
                 inside ? shownBefore_.rows[size_t(intent_.row)].kind.c_str() : "-",
                 inside ? cs[size_t(intent_.col - 1)].type.c_str() : "-", intent_.text.c_str());
  }
  if (std::getenv("KORVANE_SOAK_WHY") && after.imax == shownBefore_.imax)
    for (int r = 1; r <= after.imax; ++r) {
      const ShownRow &x = after.rows[size_t(r)], &y = shownBefore_.rows[size_t(r)];
      if (x.header != y.header || x.memo != y.memo || x.colour != y.colour || x.breakdown != y.breakdown)
        std::fprintf(stderr, "    row %d: header «%s»/«%s» colour %d/%d breakdown %d/%d\n", r, x.header.c_str(),
                     y.header.c_str(), x.colour, y.colour, int(x.breakdown), int(y.breakdown));
      for (size_t c = 0; c < x.cells.size() && c < y.cells.size(); ++c)
        if (x.cells[c] != y.cells[c])
          std::fprintf(stderr, "    row %d col %zu: «%s» was «%s»\n", r, c, x.cells[c].c_str(), y.cells[c].c_str());
    }
  if ((entryOpenAtStart_ || intent_.commit == "command") && !read) {
    // The open entry was committed on the way (by the command given while
    // it was open): one undo copy more, of a sheet the estimator never saw.
    undoCopy_.reset();
    return;
  }
  if (read) {
    // Every read of a sheet takes its copy.
    undoCopy_ = after;
    undoBreakdowns_ = breakdownsNow_;
    return;
  }
  if (intent_.kind == Intent::Kind::Undo) return;
  if (TypedTakesNoCopy()) return;
  // A command copies the sheet as it finds it: after the step's selection
  // (whose clicks mark rows in a non-print marking mode, and take no copy).
  const ShownSheet& before = selectedOn_ ? *selectedOn_ : shownBefore_;
  const bool changed = !SameSheetShown(after, before);
  if (undoable_) {
    if (changed) {
      undoCopy_ = before;
      undoBreakdowns_ = breakdownsBefore_;
    }
    else if (undoCopy_ && !SameSheetShown(*undoCopy_, before))
      undoCopy_.reset();  // a refusal may or may not have taken its copy
    return;
  }
  if (mayCopy_ && (changed || (undoCopy_ && !SameSheetShown(*undoCopy_, before)))) undoCopy_.reset();
}

}  // namespace kv::soak
