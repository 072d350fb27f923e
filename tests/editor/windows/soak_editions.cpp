// The random estimator in other editions: sessions run now and then in
// another edition of the program (the program folder's KVEDITION.INI, which
// the program reads once as it starts), on the estimates the sessions before
// saved, and the estimator makes the rows whose working out differs between
// editions (a session that made an expense row mostly ends soon, to start
// again on that estimate in kind 3, which counts none). Held: a row the
// edition computes holds what its rule gives (the sums, soak_checks.cpp);
// one it cannot compute keeps its amount and counts as stored; an open names
// exactly those rows, once.
//
// The estimator's own reading of which rows each edition computes:
//   - the total rows and the tax row: every edition;
//   - an expense row ("ｹ") whose formula column holds a rate (four bytes or
//     more; in the equipment edition marked "[@" too, as the calculation-row
//     command of kinds 2 and 4 writes it): the sum above it times the rate
//     after the first two bytes, rounded by the estimate's expense rounding,
//     in every edition but 3;
//   - kind 3 works out no expense row and counts none in its sums;
//   - the equipment edition (1) works out its own rows (expense rows without
//     such a rate, 諸経費 "Z", 消耗品雑材 "S") from its definitions; the other
//     editions keep their amounts and count them as stored, and a row
//     marked "[@" with too short a rate counts in no sum of kinds 2 and 4.
#include <QAction>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"

namespace kv::soak {

namespace {

// The editions a session may run in.
const std::vector<int> kEditions = {2, 3, 4};

std::uint64_t EditionMix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x;
}

// The first line of a row's first column, as the open's message names the
// sheet below it.
std::string RowName(const std::string& rec, const LevelColumns& cols) {
  std::string name = SjisToUtf8(Field(rec, cols, 1));
  name = name.substr(0, name.find_first_of("\r\n"));
  return Trim(name);
}

}  // namespace

// ---------------------------------------------------------------------------
// The rules
// ---------------------------------------------------------------------------

ExpenseInEdition ExpenseIn(int edition, const std::string& rate) {
  ExpenseInEdition e;
  if (edition == 3) {
    e.counted = false;
    e.untold = "経費行（この版では合計に含めません）";
    return e;
  }
  const bool marked = rate.rfind("[@", 0) == 0;
  if (Utf8ToSjis(rate).size() >= 4 && (edition != 1 || marked)) {
    e.fromRate = true;
  } else if (edition != 1) {
    // Made by the equipment edition (or its rate typed over): kept as
    // stored; one of this edition's own with too short a rate, passed over.
    e.counted = !marked;
    if (!marked) e.untold = "経費行";
  }
  return e;
}

std::string UncomputedName(int edition, const std::string& kind, const std::string& rate) {
  if (edition == 1) return "";
  if (kind == "Z") return "諸経費行";
  if (kind == "S") return "消耗品雑材行";
  // The older codes: "K" is the tax row in kind 2 and an expense row
  // elsewhere, "}" an expense row.
  if (kind == "ｹ" || kind == "}" || (kind == "K" && edition != 2)) return ExpenseIn(edition, rate).untold;
  return "";
}

ExpenseRounding ExpenseRoundingOf(const fs::path& iniFile) {
  ExpenseRounding r;
  const auto number = [&iniFile](const char* key, int low, int high, int fallback) {
    const std::string v = Trim(IniValue(iniFile, "Boot", key));
    if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return fallback;
    const int n = std::atoi(v.c_str());
    return n >= low && n <= high ? n : fallback;
  };
  r.method = number("SKeihiMethod", 0, 2, 0);
  r.keta = number("SKeihiMethodKeta", 0, 7, 3);
  return r;
}

std::optional<Num> ExpenseAmount(const Num& sum, const std::string& rate, const ExpenseRounding& rounding) {
  if (rate.size() < 4 || rate.rfind("[@", 0) != 0 || (rate[2] != '*' && rate[2] != '/')) return std::nullopt;
  const FormulaAnswer a = EvaluateFormula(NumText(sum) + rate.substr(2));
  if (a.kind != FormulaAnswer::Kind::Value) return std::nullopt;
  return RoundedByMethod(a.value.units * 10000, rounding.method, rounding.keta);
}

int FormulaColumnOf(const LevelColumns& cols) {
  for (size_t c = 0; c < cols.size(); ++c)
    if (cols[c].type.rfind("S", 0) == 0) return int(c) + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The sessions' editions (the run, in the parent)
// ---------------------------------------------------------------------------

int SessionEdition(std::uint64_t seed, long session, int asked) {
  if (Session::Off("editions")) return 2;
  if (asked != 0) return asked;
  const std::uint64_t x = EditionMix(seed * 7919u + std::uint64_t(session) + 1);
  // Mostly the installation's own edition; now and then another.
  if (x % 100 >= 35) return 2;
  return kEditions[size_t((x >> 8) % kEditions.size())];
}

bool WriteEditionFile(const fs::path& prog, int edition) {
  std::ofstream out(prog / "KVEDITION.INI", std::ios::trunc);
  out << "[Edition]\r\nSystemKind=" << edition << "\r\nSpecialPrintSpec=0\r\nCustomerVariant2=0\r\n";
  return bool(out);
}

// ---------------------------------------------------------------------------
// The road
// ---------------------------------------------------------------------------

void Session::ActEditionRoad() {
  // (Kind 4 offers the expense row with its rate; kind 2 works such rows
  // out but does not offer the command.)
  if (!editionSaved_ && ctx_.edition == 4 && Chance(60)) {
    // Mostly below some rows: the expense of their sum.
    GoToCell(1 + Rand(Grid().ColCount()), 2 + Rand(std::max(1, UsedRowsShown())));
    Settle();
    selectedOn_ = ReadShown();
    Act("menu Menu_3Sub(19) expense row");
    mayCopy_ = true;
    expenseAsked_ = true;
    if (!Menu("Menu_3Sub", 19)) intent_ = Intent{};
    // (A rate given: "*" or "/" and a number, which the row is made with.)
    else if (yRateOk_ && yRate_.size() > 1 && (yRate_[0] == '*' || yRate_[0] == '/')) expenseMade_ = true;
    expenseAsked_ = false;
    return;
  }
  // Now and then the program ended, to start again in another edition on
  // this estimate (as its save question is answered), mostly saved the step
  // before (a start of the program takes as long as many steps); else an
  // entry typed, which this edition works out. Once an expense row is made,
  // mostly saved and ended at once: the editions that work such rows out
  // differently read it only at their own start.
  if (!editionSaved_ && !(expenseMade_ && Chance(80)) && !Chance(35)) {
    ActType();
    return;
  }
  if (!editionSaved_ && !CurrentEstimatePath().empty() && (expenseMade_ || Chance(60))) {
    editionSaved_ = true;
    Act("saved, to start again in another edition");
    ActSave();
    return;
  }
  editionSaved_ = false;
  std::vector<int> others;
  for (int e : kEditions)
    if (e != ctx_.edition) others.push_back(e);
  // (An estimate with an expense row: mostly to kind 3, which counts none.)
  nextEdition_ = expenseMade_ && ctx_.edition != 3 && Chance(75) ? 3 : Pick(others);
  nextStart_ = CurrentEstimatePath();
  Act("the next start in edition " + std::to_string(nextEdition_));
  ActQuit();
}

// ---------------------------------------------------------------------------
// The checks
// ---------------------------------------------------------------------------

void Session::EditionLagOf(const EstimateFiles& f) {
  if (Off("editions")) return;
  // Read after a session of another edition: its sums and expense amounts
  // may be that edition's until the sheets are worked out again.
  editionLag_ = false;
  for (int l = 1; l < int(f.sheets.size()) && ctx_.editionsMixed && !editionLag_; ++l)
    for (const FileSheet& sh : f.sheets[size_t(l)])
      for (const std::string& rec : sh.rows)
        if (const std::string kind = SjisToUtf8(rec.substr(2, 1)); kind == "ｹ" || kind == "Z" || kind == "S")
          editionLag_ = true;
}

void Session::CheckEditions(const EstimateFiles& f, bool loaded) {
  if (Off("editions") || Off("edition-told")) return;
  // The step's messages of such rows: one an open, the last one of the
  // estimate the step ends on.
  std::vector<std::string> told;
  size_t toldAt = 0;
  for (size_t i = 0; i < stepBoxes_.size(); ++i) {
    const std::string& b = stepBoxes_[i];
    if (b.rfind(kUncomputedText, 0) != 0) continue;
    if (!told.empty() && std::none_of(opensAt_.begin(), opensAt_.end(), [&](size_t at) { return at > toldAt && at <= i; }))
      Violation("edition-told", "told twice in one open: " + b.substr(0, b.rfind('\t')));
    told.push_back(b.substr(0, b.rfind('\t')));
    toldAt = i;
  }
  if (!loaded && told.empty()) return;
  // (A step that ends on an untitled estimate, 新規作成 after an open, told
  // of the estimate it opened before: the files read now are not that one's.)
  if (!f.faults.empty() || f.sheets.size() < 2 || f.sheets[1].empty() ||
      (!told.empty() && CurrentEstimatePath().empty())) {
    CheckCount("edition-told-skipped");
    return;
  }
  // The rows the edition cannot compute, from the top sheet down over the
  // breakdowns, each row before the sheet below it.
  std::vector<std::string> rows;
  std::set<std::pair<int, int>> entered;
  std::function<void(int, int, const std::string&)> walk = [&](int level, int i, const std::string& owner) {
    const FileSheet& sh = f.sheets[size_t(level)][size_t(i)];
    const LevelColumns& cols = Cols(level);
    const int formulaCol = FormulaColumnOf(cols);
    for (size_t r = 0; r < sh.rows.size(); ++r) {
      const std::string& rec = sh.rows[r];
      const std::string rate = formulaCol > 0 ? Trim(SjisToUtf8(Field(rec, cols, formulaCol))) : "";
      const std::string name = UncomputedName(ctx_.edition, SjisToUtf8(rec.substr(2, 1)), rate);
      if (!name.empty())
        rows.push_back("第" + std::to_string(level) + "階層" + (level > 1 ? "「" + owner + "」" : "") + "の " +
                       std::to_string(r + 1) + " 行目: " + name);
      const int child = r < sh.children.size() ? sh.children[r] : -1;
      if (child >= 0 && level + 1 < int(f.sheets.size()) && entered.insert({level + 1, child}).second)
        walk(level + 1, child, RowName(rec, cols));
    }
  };
  walk(1, 0, "");
  CheckCount("edition-told");
  const std::string where = "the estimate read in edition " + std::to_string(ctx_.edition);
  // (An open given after the last message: the estimate it read said nothing.)
  const bool toldLast = !told.empty() && std::none_of(opensAt_.begin(), opensAt_.end(), [&](size_t at) { return at > toldAt; });
  if (rows.empty()) {
    if (toldLast) Violation("edition-told", where + " holds no row the edition cannot compute, yet: " + told.back());
    return;
  }
  if (told.empty()) Violation("edition-told", where + ": nothing told of its rows (the first: " + rows[0] + ")");
  if (!toldLast) {
    // (Told before an open that may have read nothing.)
    CheckCount("edition-told-skipped");
    return;
  }
  std::vector<std::string> want(rows.begin(), rows.begin() + long(std::min<size_t>(rows.size(), 10)));
  if (rows.size() > 10) want.push_back("ほか " + std::to_string(rows.size() - 10) + " 行");
  std::vector<std::string> named;
  std::istringstream lines(told.back());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("第", 0) == 0 || line.rfind("ほか ", 0) == 0) named.push_back(line);
  for (size_t k = 0; k < std::max(want.size(), named.size()); ++k)
    if (k >= want.size() || k >= named.size() || want[k] != named[k])
      Violation("edition-told", where + ": the message names «" + (k < named.size() ? named[k] : "") + "» where «" +
                                    (k < want.size() ? want[k] : "") + "» stands");
}

void Session::EditionRules(int& edition, ExpenseRounding& rounding, bool& values) {
  edition = ctx_.edition;
  rounding = expense_;
  values = !Off("editions") && !Off("edition-value");
}


}  // namespace kv::soak
