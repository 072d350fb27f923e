// The random estimator's roundings: the tax settings of the options dialog
// changed as a user changes them (the rate, the rounding method and its
// unit) and held against the estimate's settings file; Ｙ計算 over a
// selection of a numeric column (its check in soak_intent.cpp); and which
// sheets may still show a tax worked out under an earlier rule.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"

namespace kv::soak {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Tax rates as a user types them: mostly those that leave the tax of a sum
// a fraction to round, the rates of two decimals also on sums of whole
// hundreds; whole ones, none, and two the dialog refuses.
const std::vector<std::string> kTaxRates = {"8.43", "7.37", "6.49", "9.21", "8.43", "7.37", "8",  "8.5",
                                            "6.25", "7.75", "3",    "10",   "5",    "0",    "abc", "150"};

std::string EarlierTaxesFile(const std::string& soakDir) { return soakDir + "/earlier-taxes"; }

std::size_t Hash(const std::string& signature) { return std::hash<std::string>{}(signature); }

// Whether a sheet's signature holds a tax row: a row whose kind is «ｼ».
bool HoldsTaxRow(const std::string& signature) {
  static const std::string tax = Utf8ToSjis("ｼ");
  const size_t bar = signature.find('|');
  for (size_t at = bar == std::string::npos ? 0 : bar + 1; at < signature.size();) {
    if (signature.compare(at, tax.size(), tax) == 0) return true;
    const size_t lf = signature.find('\n', at);
    if (lf == std::string::npos) break;
    at = lf + 1;
  }
  return false;
}

}  // namespace

TaxRule TaxRuleOf(const fs::path& iniFile) {
  bool ok = false;
  return TaxRuleIn(ReadBytes(iniFile, ok));
}

TaxRule TaxRuleIn(const std::string& iniBytes) {
  TaxRule rule;
  const std::optional<Num> percent = ParseNum(IniValueIn(iniBytes, "Boot", "STax"));
  const std::string method = IniValueIn(iniBytes, "Boot", "STaxMethod");
  rule.known = percent.has_value() && !method.empty();
  if (percent) rule.percent = *percent;
  rule.method = std::atoi(method.c_str());
  rule.keta = std::atoi(IniValueIn(iniBytes, "Boot", "STaxMethodKeta").c_str());
  return rule;
}

// ---------------------------------------------------------------------------
// The options dialog
// ---------------------------------------------------------------------------

void Session::ActOptions() {
  Act("menu 画面 ｵﾌﾟｼｮﾝ");
  optionsAsked_ = Menu("Menu_7Sub", 14);
}

// The page "編集2" by a click on its tab; the rounding method and unit
// picked from their lists and the rate typed over the box's, now and then;
// OK, or ｷｬﾝｾﾙ now and then. A refused OK (a rate that is no number or out
// of range) keeps the dialog open after its message: it is then cancelled.
void Session::AnswerOptions(QWidget* dlg) {
  options_ = OptionsChoice{};
  std::string what = "  dialog SetOption";
  auto* tabs = dlg->findChild<QTabBar*>("TabS");
  if (tabs && tabs->count() > 1 && Chance(90)) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Settle();
  }
  auto* method = dlg->findChild<QComboBox*>("CmbCalcMethod");
  auto* unit = dlg->findChild<QComboBox*>("CmbCalcMethketa");
  auto* rate = dlg->findChild<QLineEdit*>("txtZei");
  if (tabs && tabs->currentIndex() == 1 && method && unit && rate && rate->isVisible()) {
    options_.taxPage = true;
    what += " [編集2]";
    const auto pick = [&](QComboBox* box, int index) {
      box->setCurrentIndex(index);
      emit box->activated(index);
      what += " «" + box->currentText().toStdString() + "»";
    };
    // Mostly half up: the one that looks at the fraction's size.
    if (Chance(80) && method->count() > 2) pick(method, Chance(65) ? 2 : Rand(2));
    // Mostly the yen and the ten yen, where a tax's fraction and its last
    // digits decide.
    if (Chance(80) && unit->count() > 1) {
      const int u = Rand(100);
      pick(unit, u < 80 ? 0 : u < 90 ? 1 : Rand(unit->count()));
    }
    if (Chance(70)) {
      const std::string t = Pick(kTaxRates);
      rate->setFocus();
      rate->selectAll();
      QTest::keyClick(rate, Qt::Key_Backspace);
      QTest::keyClicks(rate, Q(t));
      what += " 消費税率 «" + t + "»";
    }
    options_.method = method->currentIndex();
    options_.keta = unit->currentIndex();
    options_.percent = Trim(rate->text().toStdString());
  }
  QPushButton* ok = dlg->findChild<QPushButton*>("SetOPButton(0)");
  QPushButton* cancel = dlg->findChild<QPushButton*>("SetOPButton(1)");
  QPushButton* b = Chance(85) ? ok : cancel;
  if (!b) {
    Act(what + " → closed");
    declined_ = true;
    dlg->close();
    return;
  }
  options_.ok = b == ok;
  Act(what + " → " + b->text().toStdString());
  stepBoxes_.push_back("dialog SetOption\t" + b->text().toStdString());
  if (!options_.ok) declined_ = true;
  QTimer::singleShot(0, b, [b, dlg, cancel] {
    b->click();
    QTimer::singleShot(0, dlg, [dlg, cancel] {
      if (!dlg->isVisible()) return;
      if (cancel)
        cancel->click();
      else
        dlg->close();
    });
  });
}

bool Session::OptionsStored() const {
  if (!optionsAsked_ || !options_.ok) return false;
  // A refused value: its message, and nothing stored.
  for (const std::string& b : stepBoxes_)
    if (b.rfind("dialog SetOption", 0) != 0) return false;
  return true;
}

void Session::CheckOptions(const TaxRule& fileRule) {
  if (!OptionsStored()) return;
  CheckCount("options");
  if (fileRule == tax_) return;
  Violation("options", "the options dialog left the tax at " + NumText(tax_.percent) + " %, method " +
                           std::to_string(tax_.method) + ", unit 10^" + std::to_string(tax_.keta) +
                           (options_.taxPage ? " (its tax page)" : " (as it was)") +
                           "; the estimate's settings file holds " + NumText(fileRule.percent) + " %, method " +
                           std::to_string(fileRule.method) + ", unit 10^" + std::to_string(fileRule.keta));
}

void Session::FollowTaxRule(const TaxRule& fileRule, const ExpenseRounding& fileExpense, bool loaded, bool newDone) {
  // (A new estimate made last in the step, after an open in the same step,
  // has the installation's rule: its settings file is DAVIROV.INI.)
  if (newDone) {
    tax_ = TaxRuleOf(ctx_.prog + "/DAVIROV.INI");
    expense_ = ExpenseRoundingOf(ctx_.prog + "/DAVIROV.INI");
  } else if (loaded) {
    tax_ = fileRule;
    expense_ = fileExpense;
  } else if (OptionsStored() && options_.taxPage) {
    if (const std::optional<Num> percent = ParseNum(options_.percent)) {
      tax_.known = true;
      tax_.percent = *percent;
      tax_.method = options_.method;
      tax_.keta = options_.keta;
    }
  }
}

// ---------------------------------------------------------------------------
// Ｙ計算
// ---------------------------------------------------------------------------

// A few rows of one column selected (mostly a numeric column typed into),
// and Ｙ計算 by its menu item or its toolbar button.
void Session::ActYCalc() {
  GridModel& g = Grid();
  const LevelColumns& cols = Cols(ShownLevel());
  const std::vector<int> inputs = InputColumns(cols, g.ColCount(), false);
  const int col = !inputs.empty() && Chance(85) ? Pick(inputs) : 1 + Rand(g.ColCount());
  const int top = 1 + Rand(std::max(1, UsedRowsShown()) + 1);
  const int bottom = std::min(g.LastBodyRow(), top + Rand(5));
  if (!ClickCell(col, top)) return;
  Settle();
  if (bottom != top) ClickCell(col, bottom, Qt::ShiftModifier);
  Settle();
  Act("select " + std::to_string(col) + "," + std::to_string(top) + " to " + std::to_string(col) + "," +
      std::to_string(bottom));
  selectedOn_ = ReadShown();
  Mean(Intent::Kind::YCalc);
  mayCopy_ = true;
  bool given = false;
  if (Chance(70)) {
    Act("menu Ｙ計算");
    given = Menu("Menu_3Sub", 1);
  } else {
    Act("toolbar YKEISAN");
    given = Toolbar(2, "YKEISAN");
  }
  if (!given) intent_ = Intent{};
}

// ---------------------------------------------------------------------------
// Taxes of an earlier rule
// ---------------------------------------------------------------------------

void Session::NoteEarlierTaxes(const std::set<std::string>& signatures) {
  std::ofstream out(EarlierTaxesFile(ctx_.soakDir), std::ios::app);
  for (const std::string& sig : signatures)
    if (HoldsTaxRow(sig) && earlierTaxes_.insert(Hash(sig)).second) out << Hash(sig) << "\n";
}

void Session::NoteEarlierTaxesAtEnd() {
  // The estimate of the last step, or the name a save on the way out gave
  // it (the window may be gone by now).
  if (!settingsFileDiffers_ || layout_.size() < 2) return;
  const std::string estimate = savedAs_.empty() ? estimateShown_ : savedAs_;
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  if (estimate.empty() || !ReadArchive(estimate, entries, why)) return;
  for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
  const EstimateFiles packed = ReadEstimateFiles("", int(layout_.size()) - 1, RecordFormOfSet(byExt), &byExt);
  std::set<std::string> sigs;
  for (const std::vector<FileSheet>& level : packed.sheets)
    for (const FileSheet& sh : level) sigs.insert(SheetSignature(sh));
  NoteEarlierTaxes(sigs);
}

void Session::LoadEarlierTaxes() {
  std::ifstream in(EarlierTaxesFile(ctx_.soakDir));
  for (std::size_t h; in >> h;) earlierTaxes_.insert(h);
}

bool Session::EarlierTaxSheet(const std::string& signature) const { return earlierTaxes_.count(Hash(signature)) > 0; }

bool Session::TotalsMayDiffer(const FileSheet& sheet) const {
  // (An open works the sheet out in this edition, the files another's.)
  return EarlierTaxSheet(SheetSignature(sheet)) || !screenTaxEarlier_.empty() || EditionMayLag();
}

bool Session::ScreenTaxEarlier(const ShownSheet& s, int level, int col, const Num& sum, const std::string& shown) {
  const std::string key = std::to_string(level) + "|" + std::to_string(col) + "|" + NumText(sum) + "|" + Plain(shown);
  if (screenTaxEarlier_.count(key)) return true;
  if (level < 1 || level >= int(files_.sheets.size())) return false;
  for (const FileSheet& sh : files_.sheets[size_t(level)])
    if (EarlierTaxSheet(SheetSignature(sh)) && SheetDiff(s, sh, Cols(level), !totalsOn_, memoMax_).empty()) {
      screenTaxEarlier_.insert(key);
      return true;
    }
  return false;
}

}  // namespace kv::soak
