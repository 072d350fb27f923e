// The random estimator on a reference opened through a conversion rule
// (ﾌｧｲﾙ > 変換ルールから開く in the reference window): every field paired as the
// rule 全項目追加 pairs them, then a few slots changed at random, mostly to a
// field that does not fit (a text onto a number, a number onto a text, a
// wider field onto a narrower one, two lines onto one), now and then a
// number field onto another (whose copied rows must be worked out again);
// OK or now and then Cancel, and the one question before the conversion
// answered either way.
// On the converted reference the estimator then copies rows (行コピー with
// and without 下階層, 全行コピー) into the sheet.
//
// Held: the question names every editor field the rule would cut or leave
// blank; いいえ converts nothing (the reference shown before stays); a row
// copied from a converted reference holds in each numeric column a number
// or a blank. (The copied rows' computed columns and the totals are held by
// the checks of every sheet.)
#include <QAction>
#include <QApplication>
#include <QTimer>

#include "editor/windows/soak_layout.h"
#include "editor/windows/soak_session.h"
#include "editor/windows/menu_bar_view.h"
#include "platform/grid/grid_model.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_link_n_frm.h"
#include "reference/windows/ref_sheet_frm.h"
#include "state/float_windows.h"

namespace kv::soak {

namespace {

constexpr const char* kRuleQuestionEnd = "変換しますか？";
constexpr const char* kRefLayoutQuestion = "のシステム設定が、編集画面と異なります。";

bool Numeric(const RefField& f) { return f.type == "N"; }

// A reference field for editor field `m` that does not fit it, of the kind
// drawn; -1 when the reference has none of that kind.
int MisfitFor(const RefField& m, const std::vector<RefField>& r, int kind, Session& s) {
  std::vector<int> fits;
  for (int j = 0; j < int(r.size()); ++j) {
    const RefField& f = r[size_t(j)];
    const bool ok = kind == 0   ? Numeric(m) && !Numeric(f)
                    : kind == 1 ? !Numeric(m) && Numeric(f)
                    : kind == 2 ? f.width > m.width
                                : f.twoLine && !m.twoLine && !Numeric(m);
    if (ok) fits.push_back(j);
  }
  return fits.empty() ? -1 : s.Pick(fits);
}

}  // namespace

std::string ShownReference(QWidget* ref) {
  const std::string title = ref ? ref->windowTitle().toStdString() : std::string();
  const size_t from = title.find('<'), to = title.rfind('>');
  return from == std::string::npos || to == std::string::npos || to < from ? std::string()
                                                                           : title.substr(from + 1, to - from - 1);
}

void Session::ActRuleRoad() {
  if (Off("rules")) return;
  auto* ref = dynamic_cast<RefSheet_Frm*>(Loaded(kRefWindow));
  if (!ref || !ref->isVisible()) {
    Act("rules: menu 参考ﾌｧｲﾙ呼出");
    Menu("Menu_1Sub", 7);
    return;
  }
  const std::string shownRef = ShownReference(ref);
  const bool onConverted = ruleRoad_ && ruleRoad_->converted && shownRef == ruleRoad_->reference;
  if (onConverted && ++ruleRoad_->steps <= 8 && Chance(85)) {
    if (ruleRoad_->copies > 0 && Chance(30)) {
      ActSave();  // (the copied rows held in the files)
      return;
    }
    // A copy of rows from the converted reference into the sheet.
    GridModel& g = ref->RefSheet();
    int used = 1;
    for (int r = 1; r <= g.LastBodyRow(); ++r)
      if (!Trim(g.CellText(1, r)).empty() || g.CellColour(0, r) == 14) used = r;
    GridModel& e = Grid();
    const int at = 1 + Rand(std::max(1, UsedRowsShown()) + 1);
    ClickCell(1 + Rand(e.ColCount()), std::min(e.LastBodyRow(), at));
    Settle();
    const int row = 1 + Rand(used);
    ClickGrid(ref->RefSheetView(), 1, row);
    if (Chance(40)) ClickGrid(ref->RefSheetView(), 1, std::min(used, row + Rand(4)), Qt::ShiftModifier);
    Settle();
    const bool all = Chance(25);
    Act(std::string("rules: reference ") + (all ? "全行コピー" : "行コピー") + " from row " + std::to_string(row) +
        " for editor row " + std::to_string(at));
    mayCopy_ = referenceCopy_ = true;
    ++ruleRoad_->copies;
    QAction* a = ref->Menus().Action("MnuEItem", all ? 2 : 1);
    if (a && a->isEnabled()) a->trigger();
    return;
  }
  // The reference opened through a rule the estimator sets up. (Rows copied
  // earlier stay held.)
  const int copies = ruleRoad_ ? ruleRoad_->copies : 0;
  ruleRoad_ = RuleRoad{};
  ruleRoad_->copies = copies;
  ruleRoad_->before = shownRef;
  static const std::vector<std::string> sources = {"サンプル見積", "仕訳サンプル見積", "別名A", "別名B"};
  const std::string file = ctx_.prog + "/DATA/" + Pick(sources) + ".YZH";
  if (!fs::exists(file)) return;
  ruleRoad_->reference = openingReference_ = plannedOpen_ = file;
  ruleRoad_->opening = true;
  Act("rules: reference 変換ルールから開く → " + fs::path(file).filename().string());
  QAction* a = ref->Menus().Action("RefM1Sub", 1);
  if (a && a->isEnabled()) a->trigger();
}

// The rule window: 全項目追加, then up to three slots changed, then OK (or
// Cancel). The fields the rule would cut or leave blank are noted for the
// question that follows.
void Session::AnswerRuleDialog(QWidget* w) {
  auto* link = dynamic_cast<RefLinkN*>(w);
  if (!link) return;
  RefLinkNForm& f = link->Form();
  if (!ruleRoad_ || !ruleRoad_->opening || ruleRoad_->reference != openingReference_) {
    // The rule window of the layout question's はい (an open of the reference
    // window's own): the reference shown before is not known here.
    const int copies = ruleRoad_ ? ruleRoad_->copies : 0;
    ruleRoad_ = RuleRoad{};
    ruleRoad_->copies = copies;
    ruleRoad_->reference = openingReference_;
    ruleRoad_->beforeKnown = false;
  }
  ruleRoad_->opening = false;
  std::string what = "  dialog RefLinkN 全項目追加";
  f.Command3_Click(1);
  const auto pair = [&f, &what](int e, int j) {
    f.List1[1].index = e;
    f.List1[2].index = j;
    f.Command3_Click(0);
    what += ", [" + Trim(f.MField[size_t(e)].name) + "] ← [" + Trim(f.RField[size_t(j)].name) + "]";
  };
  const int changes = f.MFieldCount() > 0 && f.RFieldCount() > 0 ? Rand(4) : 0;
  for (int k = 0; k < changes; ++k) {
    const int e = Rand(f.MFieldCount());
    int j = Chance(80) ? MisfitFor(f.MField[size_t(e)], f.RField, Rand(4), *this) : -1;
    if (j < 0) j = Rand(f.RFieldCount());
    pair(e, j);
  }
  // Now and then a number field fed by another number field (a quantity by
  // a price, an amount by a quantity): the converted reference then brings
  // amounts its quantities and prices do not give, which a copy works out
  // again.
  if (Chance(50)) {
    std::vector<int> numbers, sources;
    for (int e = 0; e < f.MFieldCount(); ++e)
      if (Numeric(f.MField[size_t(e)])) numbers.push_back(e);
    for (int j = 0; j < f.RFieldCount(); ++j)
      if (Numeric(f.RField[size_t(j)])) sources.push_back(j);
    if (!numbers.empty() && sources.size() > 1) {
      const int e = Pick(numbers);
      const int was = e < int(f.FieldMap.size()) ? f.FieldMap[size_t(e)] : -1;
      std::vector<int> others;
      for (int j : sources)
        if (j != was) others.push_back(j);
      pair(e, Pick(others));
    }
  }
  link->Sync();
  // What the fields are, worked out here from their types and widths.
  ruleRoad_->expected.clear();
  ruleRoad_->lines.clear();
  ruleRoad_->numeric.clear();
  for (int e = 0; e < f.MFieldCount(); ++e)
    if (Numeric(f.MField[size_t(e)])) ruleRoad_->numeric.push_back(e + 1);
  for (int e = 0; e < f.MFieldCount() && e < int(f.FieldMap.size()); ++e) {
    const int j = f.FieldMap[size_t(e)];
    if (j < 0 || j >= f.RFieldCount()) continue;
    const RefField& m = f.MField[size_t(e)];
    const RefField& r = f.RField[size_t(j)];
    if (Numeric(m) != Numeric(r) || m.width < r.width) ruleRoad_->expected.push_back(Trim(m.name));
    if (!Numeric(m) && !Numeric(r) && r.twoLine) ruleRoad_->lines.push_back({e, m, r});
  }
  const bool cancel = Chance(10);
  Act(what + (cancel ? " → Cancel" : " → OK"));
  ruleRoad_->okPressed = !cancel;
  // OK from a timer of its own: the question it raises is answered while
  // this answer is no longer running.
  QTimer::singleShot(0, link, [link, cancel] { link->Form().Command1_Click(cancel ? 1 : 0); });
}

namespace {

// The lines of a cell's text, each without blanks (a line break stored as
// CR LF, shown as LF).
std::vector<std::string> LinesOf(std::string text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') lines.emplace_back();
    else if (text[i] != ' ') lines.back() += text[i];
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

}  // namespace

// Right after a conversion: each two-line text the rule pairs with a text
// field keeps its own line break in a two-line field whose lines hold it,
// and is joined into one line, nothing moved, in a one-line field. Held on
// the converted reference's top sheet against the file it was opened from.
void Session::CheckRuleLines(const RuleRoad& road) {
  auto* ref = dynamic_cast<RefSheet_Frm*>(Loaded(kRefWindow));
  // (The estimate open in the editor is read from its work files, which
  // may hold edits its file does not.)
  if (!ref || road.lines.empty() || road.reference == CurrentEstimatePath()) return;
  const OwnReading source = ReadOwnPacked(road.reference);
  if (!source.why.empty() || source.files.sheets.size() < 2 || source.files.sheets[1].empty()) return;
  const FileSheet& top = source.files.sheets[1][0];
  GridModel& g = ref->RefSheet();
  for (const RuleLines& p : road.lines) {
    for (size_t k = 0; k < top.rows.size() && int(k) + 1 <= g.LastBodyRow(); ++k) {
      const std::string& rec = top.rows[k];
      if (g.MemoRow(int(k) + 1) || p.r.offset < 1 || size_t(p.r.offset - 1 + p.r.width) > rec.size()) continue;
      const std::string sjis = rec.substr(size_t(p.r.offset - 1), size_t(p.r.width));
      if (sjis.find("\r\n") == std::string::npos) continue;
      const std::vector<std::string> was = LinesOf(SjisToUtf8(sjis));
      const std::vector<std::string> now = LinesOf(g.CellText(p.e + 1, int(k) + 1));
      const std::string where = "reference row " + std::to_string(k + 1) + " [" + Trim(p.m.name) + "] ← [" +
                                Trim(p.r.name) + "]: «" + Joined(was) + "» in " + std::to_string(was.size()) +
                                " lines shown as " + std::to_string(now.size()) + " lines «" + Joined(now) + "»";
      CheckCount("rule-break");
      if (!p.m.twoLine) {
        // Joined: one line, the source's text from its start.
        if (now.size() != 1 || Joined(was).compare(0, now[0].size(), now[0]) != 0)
          if (!Off("rule-break")) Violation("rule-break", where + ", where a one-line field joins the lines");
        continue;
      }
      // Kept where the field's lines hold the source's lines.
      std::vector<std::string> sjisLines(1);
      for (size_t i = 0; i < sjis.size(); ++i)
        if (sjis.compare(i, 2, "\r\n") == 0) {
          sjisLines.emplace_back();
          ++i;
        } else if (sjis[i] != ' ') {
          sjisLines.back() += sjis[i];
        }
      const int h = WideLineWidth(p.m.width);
      if (sjisLines.size() != 2 || int(sjisLines[0].size()) > h ||
          int(sjisLines[1].size()) > std::min(h, p.m.width - h - 2))
        continue;
      if (now != was && !Off("rule-break")) Violation("rule-break", where + ", where the two-line field holds both lines as they were");
    }
  }
}

// Right after a conversion: the converted reference shows in each numeric
// field a number or nothing.
void Session::CheckRuleNumbersShown(const RuleRoad& road) {
  auto* ref = dynamic_cast<RefSheet_Frm*>(Loaded(kRefWindow));
  if (!ref) return;
  GridModel& g = ref->RefSheet();
  for (const int c : road.numeric)
    for (int r = 1; r <= g.LastBodyRow() && c <= g.ColCount(); ++r) {
      if (g.MemoRow(r)) continue;
      std::string t;
      for (char ch : g.CellText(c, r))
        if (ch != ' ' && ch != ',' && !(ch == '+' && t.empty())) t += ch;
      CheckCount("rule-number");
      if (!t.empty() && !ParseNum(t) && t.find("++") == std::string::npos && t.find("--") == std::string::npos &&
          !Off("rule-number"))
        Violation("rule-number", "the reference converted by the rule shows «" + g.CellText(c, r) + "» in row " +
                                     std::to_string(r) + " of its numeric column " + std::to_string(c));
    }
}

void Session::CheckRules(const EstimateFiles& files) {
  if (!ruleRoad_) return;
  const auto fail = [this](const char* kind, const std::string& detail) {
    if (!Off(kind)) Violation(kind, detail);
  };
  RuleRoad& road = *ruleRoad_;
  if (road.okPressed) {
    road.okPressed = false;
    std::string question, answer;
    for (const std::string& b : stepBoxes_) {
      const size_t tab = b.rfind('\t');
      const std::string text = b.substr(0, tab);
      // (The reference's layout question ends the same way.)
      if (!IsLayoutQuestion(text) && text.find(kRefLayoutQuestion) == std::string::npos &&
          text.size() >= std::strlen(kRuleQuestionEnd) &&
          text.compare(text.size() - std::strlen(kRuleQuestionEnd), std::string::npos, kRuleQuestionEnd) == 0) {
        question = text;
        answer = tab == std::string::npos ? "" : b.substr(tab + 1);
      }
    }
    // The one question names every editor field the rule would cut or blank.
    CheckCount("rule-named");
    for (const std::string& name : road.expected)
      if (question.find("[ " + name + " ]") == std::string::npos)
        fail("rule-named", "the rule feeds [" + name + "] a field of another type or wider, and " +
                               (question.empty() ? std::string("no question came before the conversion")
                                                 : "the question «" + question + "» does not name it"));
    const std::string shownRef = ShownReference(Loaded(kRefWindow));
    const bool converted = shownRef == road.reference;
    if (answer == "No" && road.beforeKnown) {
      CheckCount("rule-no");
      if (shownRef != road.before)
        fail("rule-no", "いいえ to the rule's question, and the reference shown is " + shownRef + " (was " +
                            road.before + ")");
    }
    road.converted = converted && answer != "No";
    if (road.converted) {
      CheckRuleLines(road);
      CheckRuleNumbersShown(road);
    }
  }
  if (road.copies == 0) return;
  // Once rows were copied from a converted reference: every numeric field
  // of the files' item rows holds a number or blanks.
  for (int level = 1; level < int(files.sheets.size()); ++level) {
    const LevelColumns& cols = Cols(level);
    for (const FileSheet& sh : files.sheets[size_t(level)])
      for (size_t k = 0; k < sh.rows.size(); ++k) {
        const std::string& rec = sh.rows[k];
        const std::string kind = rec.size() > 2 ? SjisToUtf8(rec.substr(2, 1)) : std::string();
        // A memo row holds one text from byte 20 on; a special memo row
        // ("Q") holds in each column the text typed there, a number or not.
        // (A special memo row of the converted reference is held where the
        // reference shows it, right after the conversion.)
        if (IsMemoKind(kind)) continue;
        for (int c = 1; c <= int(cols.size()); ++c) {
          const ColumnDef& d = cols[size_t(c - 1)];
          if (!d.Numeric()) continue;
          const std::string t = Trim(Field(rec, cols, c));
          CheckCount("rule-number");
          // (A number may be stored with its plus sign; an overflow mark is
          // the column's own.)
          const std::string_view number = t.rfind('+', 0) == 0 ? std::string_view(t).substr(1) : std::string_view(t);
          if (!t.empty() && !ParseNum(number) && t.find("++") == std::string::npos && t.find("--") == std::string::npos)
            fail("rule-number", "level " + std::to_string(level) + " record " + std::to_string(sh.recNos[k]) +
                                    " column " + d.heading + " holds «" + SjisToUtf8(t) +
                                    "», no number, after rows copied from a converted reference");
        }
      }
  }
}

}  // namespace kv::soak
