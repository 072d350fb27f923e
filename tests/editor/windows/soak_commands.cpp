// The random estimator's further commands: a new estimate, printing (read
// back from the PDF), the print settings, the recent files, the program's
// end from its menu, the cover and project tools, the display commands (which
// change no file), the objects menu, the classification build (checked
// against the estimator's own count by code), the compound search and the
// simple search (checked against its own count of the rows the conditions
// match), the toolbar buttons, mouse drags, and the road of an earlier crash
// (reference row headers into breakdowns, row copies, Esc on questions,
// double clicks in both windows, a right click's セルコピー).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <regex>
#include <cstdio>
#include <set>
#include <sstream>

#include "classify/windows/sch_sheet_window.h"
#include "editor/toolbars/windows/toolbar_actions.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/menu_bar_view.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui.h"
#include "reference/windows/ref_sheet_frm.h"
#include "state/float_windows.h"

namespace kv::soak {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

template <class T>
T* Child(QWidget* w, const char* name) {
  return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// A command's output read back: standard output of a shell command.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// How a search condition matches a field (the search's documented rules):
// a "*" at the start and/or the end is the wildcard; without one or with
// both the field holds the rest anywhere, with a leading one only the
// trimmed field ends with it, with a trailing one only it begins with it;
// asterisks alone match everything. Blank flag "1": blanks stand as written
// (a line break reads as one blank); "0": every blank and line break is
// taken out of both first.
bool SearchMatches(std::string field, std::string text, bool withBlanks) {
  const auto drop = [](std::string s, bool all) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s.compare(i, 2, "\r\n") == 0) {
        if (!all) out += ' ';
        ++i;
        continue;
      }
      if (s[i] == '\n') {
        if (!all) out += ' ';
        continue;
      }
      if (all && s[i] == ' ') continue;
      if (all && s.compare(i, 3, "\xE3\x80\x80") == 0) {
        i += 2;
        continue;
      }
      out += s[i];
    }
    return out;
  };
  field = drop(field, !withBlanks);
  text = drop(text, !withBlanks);
  if (!text.empty() && text.find_first_not_of('*') == std::string::npos) return true;
  const bool lead = !text.empty() && text.front() == '*';
  const bool trail = text.size() > 1 && text.back() == '*';
  std::string rest = text;
  if (lead) rest.erase(0, 1);
  if (trail && !rest.empty()) rest.pop_back();
  if (lead == trail) return field.find(rest) != std::string::npos;
  const std::string trimmed = Trim(field);
  if (lead) return trimmed.size() >= rest.size() && trimmed.compare(trimmed.size() - rest.size(), rest.size(), rest) == 0;
  return trimmed.rfind(rest, 0) == 0;
}

// The search texts: with and without blanks of either width, wildcards.
const std::vector<std::string> kSearchTexts = {
    "工事", "鉄骨", "コンクリート", "*工事", "仮設*", "小計", "ABC", "型枠", "zzz", "1", "式",
    "足場　一式", "仮設 工事", " 工事", "工事 ", "　", " ", "根切り・埋戻し", "*", "生コンクリート"};

}  // namespace

std::vector<std::string> GroupedNumbers(const std::string& text) {
  static const std::regex number("-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]+)?");
  std::vector<std::string> out;
  const auto part = [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; };
  for (size_t i = 0; i < text.size();) {
    if (!(text[i] >= '0' && text[i] <= '9')) {
      ++i;
      continue;
    }
    // A run of digits, separators and points, a minus in front, without
    // the separators and points it ends in.
    const size_t b = i > 0 && text[i - 1] == '-' ? i - 1 : i;
    size_t e = i;
    while (e < text.size() && part(text[e])) ++e;
    i = e;
    while (e > b && (text[e - 1] == ',' || text[e - 1] == '.')) --e;
    const std::string run = text.substr(b, e - b);
    if (std::regex_match(run, number)) out.push_back(run);
  }
  return out;
}

// ---------------------------------------------------------------------------
// File commands
// ---------------------------------------------------------------------------

void Session::ActNew() {
  BeforeOpen();
  newAsked_ = true;
  FileCommand("新規作成", 0, "NEW");
}

void Session::ActRecent() {
  // One of the recent estimates, by its menu item.
  std::vector<int> items;
  for (int i = 17; i <= 21; ++i)
    if (QAction* a = W().MenuAction("Menu_1Sub", i); a && a->isEnabled() && a->isVisible()) items.push_back(i);
  if (items.empty()) return;
  const int i = Pick(items);
  BeforeOpen();
  fileChosen_ = true;
  Act("menu recent file " + std::to_string(i - 16) + " " + W().MenuAction("Menu_1Sub", i)->text().toStdString());
  Menu("Menu_1Sub", i);
  navigated_ = true;
}

void Session::ActQuit() {
  Act("menu Korvaneの終了");
  BeforeSave();
  Menu("Menu_1Sub", 23);
  navigated_ = true;
}

// The outside tools (the cover tool, the project information tool) show a
// window of their own that this process cannot reach: what the user does
// there is their windowless switch, drawn at random (saved, closed without
// saving, or the tool failing). Without it the tool's window waits for ever.
void Session::ToolUser() {
  static const char* const modes[] = {"write", "keep", "fail"};
  const char* mode = modes[Rand(3)];
  ::setenv("KORVANE_TOOL_MODE", mode, 1);
  Act(std::string("  the tool's user: ") + mode);
}

void Session::ActCover() {
  Act("menu 表紙ﾌｧｲﾙ呼出");
  mayCopy_ = true;
  ToolUser();
  Menu("Menu_1Sub", 10);
}

void Session::ActKouji() {
  ToolUser();
  if (Chance(50)) {
    Act("menu 工事情報呼出");
    Menu("Menu_1Sub", 12);
  } else {
    Act("toolbar KOUZI");
    Toolbar(2, "KOUZI");
  }
  mayCopy_ = true;
}

void Session::ActPrintSettings() {
  Act("menu 印刷設定");
  Menu("Menu_1Sub", 14);
}

void Session::ActPrint() {
  // (F4 is a key of the sheet: with the keyboard elsewhere, on the level
  // tree the estimator clicked, the toolbar's button is pressed instead.)
  int way = Rand(3);
  if (way == 1 && !GridHasKeys()) way = 2;
  printAsked_ = true;
  // Every PDF before the print: a save on the way may rename the estimate,
  // and with it the PDF the print writes.
  pdfBefore_ = StampTree(fs::path(ctx_.soakDir).parent_path() / "pdf");
  mayCopy_ = true;
  if (way == 0) {
    Act("menu 印刷");
    Menu("Menu_1Sub", 15);
  } else if (way == 1) {
    Act("key F4");
    Key(Qt::Key_F4);
  } else {
    Act("toolbar PRINT");
    Toolbar(1, "PRINT");
  }
}

std::string Session::PdfPath() {
  const std::string estimate = CurrentEstimatePath();
  const std::string name = estimate.empty() ? "無題" : fs::path(estimate).stem().string();
  return (fs::path(ctx_.soakDir).parent_path() / "pdf" / (name + ".pdf")).string();
}

// The print dialog: the PDF printer, a kind of print, the print button (or
// ｷｬﾝｾﾙ now and then).
void Session::AnswerPrintDialog(QWidget* dlg) {
  auto* printers = Child<QComboBox>(dlg, "cobPrinterName");
  if (printers) {
    const int i = printers->findText(Q(std::string(kPdfPrinterName)));
    if (i >= 0 && i != printers->currentIndex()) {
      printers->setCurrentIndex(i);
      emit printers->activated(i);
    }
  }
  const auto choose = [dlg](const char* name) {
    if (auto* r = Child<QRadioButton>(dlg, name); r && r->isEnabled() && !r->isChecked()) r->click();
  };
  std::string what = "  dialog frmP1SetUp";
  const int kind = Rand(4);
  choose("Option3(0)");
  if (kind == 0) {
    choose("Option1(0)");
    what += " [全階層]";
  } else if (kind == 1) {
    choose("Option1(1)");
    const int level = Rand(3);
    choose(("Option2(" + std::to_string(level) + ")").c_str());
    what += " [階層 " + std::to_string(level + 1) + "]";
  } else if (kind == 2) {
    choose("Option3(1)");
    if (auto* from = Child<QLineEdit>(dlg, "txtStartPage")) from->setText("1");
    if (auto* to = Child<QLineEdit>(dlg, "txtEndPage")) to->setText(QString::number(1 + Rand(4)));
    what += " [ページ]";
  } else {
    what += " [as it stands]";
  }
  QPushButton* b = Child<QPushButton>(dlg, Chance(85) ? "cmndPrint" : "cmndEnd");
  if (std::getenv("KORVANE_SOAK_WHY"))
    std::fprintf(stderr, "  print dialog: %s %p enabled %d visible %d\n", dlg->metaObject()->className(), (void*)b,
                 b ? int(b->isEnabled()) : -1, b ? int(b->isVisible()) : -1);
  if (!b || !b->isEnabled()) b = Child<QPushButton>(dlg, "cmndEnd");
  if (!b) {
    dlg->close();
    return;
  }
  Act(what + " → " + b->text().toStdString());
  stepBoxes_.push_back("dialog frmP1SetUp\t" + b->text().toStdString());
  if (b->objectName() == "cmndEnd") declined_ = true;
  QTimer::singleShot(0, b, [b] { b->click(); });
}

void Session::AnswerPrintSetUp(QWidget* dlg) {
  if (auto* printers = Child<QComboBox>(dlg, "cobPrinter")) {
    const int i = printers->findText(Q(std::string(kPdfPrinterName)));
    if (i >= 0 && i != printers->currentIndex()) {
      printers->setCurrentIndex(i);
      emit printers->activated(i);
    }
  }
  QPushButton* b = Child<QPushButton>(dlg, Chance(75) ? "cmdOK" : "cmdCancel");
  if (!b) {
    dlg->close();
    return;
  }
  Act("  dialog frmP2SetUp [" + std::string(kPdfPrinterName) + "] → " + b->text().toStdString());
  stepBoxes_.push_back("dialog frmP2SetUp\t" + b->text().toStdString());
  QTimer::singleShot(0, b, [b] { b->click(); });
}

// A print that made its PDF shows only the files' amounts: every number the
// pages write with a thousands separator is a number of a row or a total of
// the level files; a print of level 1 shows the estimate's total.
void Session::CheckPrinted() {
  if (!printAsked_) return;
  const std::string pdf = PdfPath();
  const FileStamp now = StampOf(pdf);
  const auto before = pdfBefore_.find(fs::path(pdf).filename().string());
  if (now.size == 0 || (before != pdfBefore_.end() && now == before->second)) return;
  const std::string text = Capture("pdftotext -layout " + ShellQuote(pdf) + " - 2>/dev/null");
  CheckCount("printed");
  if (text.empty()) Violation("printed", "the PDF " + fs::path(pdf).filename().string() + " has no text");
  std::set<__int128> known;
  for (int l = 1; l < int(files_.sheets.size()); ++l)
    for (const FileSheet& sh : files_.sheets[size_t(l)]) {
      const LevelColumns& cols = Cols(l);
      auto take = [&](const std::string& rec) {
        for (int c = 1; c <= int(cols.size()); ++c) {
          const std::string field = SjisToUtf8(Field(rec, cols, c));
          if (!cols[size_t(c - 1)].Numeric()) {
            // A text column prints its text: a number typed there (a unit
            // of 「1,500」) is printed as it is.
            for (const std::string& g : GroupedNumbers(field))
              if (const std::optional<Num> n = ParseNum(g)) known.insert(n->units);
            continue;
          }
          if (const std::optional<Num> n = ParseNum(field)) known.insert(n->units);
        }
      };
      for (const std::string& r : sh.rows) take(r);
      take(sh.closing);
    }
  for (const std::string& n : GroupedNumbers(text)) {
    const std::optional<Num> v = ParseNum(n);
    if (v && known.count(v->units)) continue;
    Violation("printed", "the PDF shows " + n + ", which no row or total of the files holds");
  }
}

// ---------------------------------------------------------------------------
// Display commands: none of them changes a file or a cell
// ---------------------------------------------------------------------------

void Session::ActView() {
  struct Item {
    const char* name;
    int index;
    const char* what;
  };
  static const std::vector<Item> items = {
      {"PeparSerect", 1, "用紙 1"},     {"PeparSerect", 2, "用紙 2"},   {"PeparSerect", 5, "用紙 5"},
      {"MaskGamen", 0, "画面１"},       {"MaskGamen", 1, "画面２"},     {"MaskGamen", 3, "画面４"},
      {"ZoomSub", 1, "ｽﾞｰﾑ設定値"},     {"ZoomSub", 2, "ｽﾞｰﾑ倍率の入力"}, {"ZoomSub", 3, "140%"},
      {"ZoomSub", 5, "100%標準"},       {"ZoomSub", 8, "70%"},          {"Menu_7Sub", 5, "マスク設定"},
      {"DM_DISP", 1, "階層 (縦)"},      {"DM_DISP", 2, "階層 (縦)/計"}, {"DM_DISP", 3, "階層 (横)"},
      {"Line_Style", 1, "点線"},        {"Line_Style", 4, "太い実線"},  {"Menu_7Sub", 11, "単位画面"},
      {"Menu_7Sub", 13, "ﾂｰﾙﾊﾞｰ設定"},  {"Menu_7Sub", 15, "合計名称変更"},
      {"Menu_7Sub", 17, "拡張ﾂｰﾙﾊﾞｰ"}, {"Menu_7Sub", 2, "文字ﾌｫﾝﾄ"},
  };
  const Item& it = Pick(items);
  Act(std::string("menu 画面 ") + it.what);
  viewAsked_ = true;
  viewFiles_ = dataKey_;
  paperAsked_ = std::string(it.name) == "PeparSerect";
  if (Menu(it.name, it.index) && std::string(it.name) == "DM_DISP" && stepBoxes_.empty())
    dispMode_ = it.index == 1 ? "縦" : it.index == 2 ? "縦計" : "横";
}

// ---------------------------------------------------------------------------
// The classification build
// ---------------------------------------------------------------------------

void Session::ActClassify() {
  Act("menu 仕訳ﾌｧｲﾙ作成");
  classifyAsked_ = true;
  classifySource_ = CurrentEstimatePath();
  BeforeOpen();
  Menu("Tokusyusub", 11);
  navigated_ = true;
}

void Session::AnswerSiwakeMake(QWidget* dlg) {
  std::vector<QRadioButton*> options;
  for (QRadioButton* r : dlg->findChildren<QRadioButton*>())
    if (r->isVisible() && r->isEnabled()) options.push_back(r);
  std::string what = "  dialog SiwakeMake_Frm";
  if (!options.empty()) {
    QRadioButton* r = Pick(options);
    r->click();
    classifyKind_ = r->objectName().endsWith("(1)") ? 2 : 1;
    what += " [" + r->text().toStdString() + "]";
  }
  QPushButton* b = Child<QPushButton>(dlg, Chance(90) ? "SiwakeOk" : "SiwakeCancel");
  if (!b) {
    dlg->close();
    return;
  }
  Act(what + " → " + b->text().toStdString());
  stepBoxes_.push_back("dialog SiwakeMake_Frm\t" + b->text().toStdString());
  if (b->objectName() == "SiwakeCancel") declined_ = true;
  QTimer::singleShot(0, b, [b] { b->click(); });
}

// The classification file the build opened in place of the estimate: one
// level-1 row per code (a group of at most the sheet's rows), under each a
// heading row and the estimate's rows of that code. The estimator's own
// count: the rows of every sheet, closing records left out, whose code is
// not blank (a coded row's breakdown is not walked), counted by code.
void Session::CheckClassified() {
  if (!classifyAsked_ || declined_) return;
  const std::string now = CurrentEstimatePath();
  if (now.empty() || now == classifySource_ || classifySource_.empty()) return;
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  if (!ReadArchive(classifySource_, entries, why)) return;
  for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
  const EstimateFiles source = ReadEstimateFiles("", int(layout_.size()) - 1, RecordFormOfSet(byExt), &byExt);
  if (!source.faults.empty()) return;
  const LevelColumns& top = Cols(1);
  int codeCol = 0;
  for (int c = 1; c <= int(top.size()); ++c)
    if (top[size_t(c - 1)].type.rfind("I" + std::to_string(classifyKind_), 0) == 0) codeCol = c;
  if (codeCol == 0) return;
  const ColumnDef& code = top[size_t(codeCol - 1)];
  const auto codeOf = [&code](const std::string& rec) {
    return rec.substr(size_t(code.start - 1), size_t(code.width));
  };
  std::map<std::string, long> want;
  std::function<void(int, int)> walk = [&](int level, int i) {
    const FileSheet& sh = source.sheets[size_t(level)][size_t(i)];
    for (size_t r = 0; r < sh.rows.size(); ++r) {
      const std::string c = codeOf(sh.rows[r]);
      if (!Trim(c).empty())
        ++want[c];
      else if (r < sh.children.size() && sh.children[r] >= 0)
        walk(level + 1, sh.children[r]);
    }
  };
  walk(1, 0);
  // The built file: level 2's rows but the heading row of each sheet.
  std::map<std::string, long> got;
  CheckCount("classified");
  if (files_.sheets.size() < 3 && !want.empty())
    Violation("classified", "the classification file has no level 2 for " + std::to_string(want.size()) + " codes");
  for (size_t g = 0; g < files_.sheets[1][0].rows.size(); ++g) {
    const FileSheet& group = files_.sheets[1][0];
    if (g >= group.children.size() || group.children[g] < 0)
      Violation("classified", "the classification file's row " + std::to_string(g + 1) + " has no breakdown");
    const FileSheet& sheet = files_.sheets[2][size_t(group.children[g])];
    for (size_t r = 1; r < sheet.rows.size(); ++r) ++got[codeOf(sheet.rows[r])];
  }
  if (got != want) {
    std::string diff;
    for (const auto& [c, n] : want)
      if (got[c] != n) diff += " " + Show(Trim(SjisToUtf8(c))) + " " + std::to_string(got[c]) + " for " + std::to_string(n);
    for (const auto& [c, n] : got)
      if (!want.count(c) && n > 0) diff += " " + Show(Trim(SjisToUtf8(c))) + " " + std::to_string(n) + " for none";
    Violation("classified", "the classification file holds, by code, other counts than the estimate:" + diff);
  }
}

// ---------------------------------------------------------------------------
// Searches
// ---------------------------------------------------------------------------

void Session::ActCompoundSearch() {
  auto* sw = dynamic_cast<SchSheetWindow*>(Loaded(kSearchWindow));
  if (!sw || !sw->isVisible()) {
    ActSearch();
    return;
  }
  QAction* a = sw->Menus().Action("mnuJ", -1);
  if (!a || !a->isEnabled()) return;
  Act("search window 複合検索");
  a->trigger();
}

// The compound search dialog: one to three rows of a column and a text (the
// include-blank box now and then), OK; its conditions kept for the check.
void Session::AnswerKensaku(QWidget* dlg) {
  searchConditions_.clear();
  const int rows = 1 + Rand(3);
  std::string what = "  dialog frmKensaku";
  for (int i = 0; i < 5; ++i) {
    auto* field = Child<QComboBox>(dlg, ("cmbFild(" + std::to_string(i) + ")").c_str());
    auto* text = Child<QLineEdit>(dlg, ("txtMozi(" + std::to_string(i) + ")").c_str());
    auto* blanks = Child<QCheckBox>(dlg, ("chkKuuhaku(" + std::to_string(i) + ")").c_str());
    if (!field || !text || !blanks) continue;
    if (i >= rows) {
      field->setCurrentIndex(0);
      emit field->activated(0);
      text->clear();
      if (blanks->isChecked()) blanks->click();
      continue;
    }
    const int f = field->count() > 1 ? 1 + Rand(field->count() - 1) : 0;
    field->setCurrentIndex(f);
    emit field->activated(f);
    const std::string t = Pick(kSearchTexts);
    text->setText(Q(t));
    emit text->textEdited(Q(t));
    const bool b = Chance(40);
    if (blanks->isChecked() != b) blanks->click();
    searchConditions_.push_back({field->currentText().toStdString(), t, b});
    what += " [" + field->currentText().toStdString() + " «" + t + "»" + (b ? " 空白含む" : "") + "]";
  }
  QPushButton* b = Child<QPushButton>(dlg, Chance(90) ? "Command1" : "Command2");
  if (!b) {
    dlg->close();
    return;
  }
  Act(what + " → " + b->text().toStdString());
  stepBoxes_.push_back("dialog frmKensaku\t" + b->text().toStdString());
  searchAsked_ = b->objectName() == "Command1";
  compoundSearch_ = true;
  if (!searchAsked_) declined_ = true;
  QTimer::singleShot(0, b, [b, dlg] {
    b->click();
    // A refusal keeps the dialog open with its message answered: it is
    // closed as the user closes it.
    QTimer::singleShot(0, dlg, [dlg] {
      if (dlg->isVisible()) {
        if (auto* d = qobject_cast<QDialog*>(dlg))
          d->reject();
        else
          dlg->close();
      }
    });
  });
}

// A search lists every row of the estimate, in every sheet, whose fields
// match all its conditions (at most 1000): the estimator's own count of its
// reading of the files.
void Session::CheckCompound() {
  if (!searchAsked_ || declined_) return;
  auto* sw = dynamic_cast<SchSheetWindow*>(Loaded(kSearchWindow));
  if (!sw || !sw->isVisible()) return;
  // Refusals of the dialog and of the search box show their message.
  for (const std::string& b : stepBoxes_)
    if (b.find("入力") != std::string::npos || b.find("ﾌｨｰﾙﾄﾞ") != std::string::npos) return;
  const LevelColumns& top = Cols(1);
  struct Cond {
    int start = 0, width = 0;
    std::string text;
    bool blanks = false;
  };
  std::vector<Cond> conds;
  if (compoundSearch_) {
    for (const SearchCondition& c : searchConditions_) {
      int col = 0;
      for (int k = 1; k <= int(top.size()) && col == 0; ++k)
        if (Trim(top[size_t(k - 1)].heading) == Trim(c.field)) col = k;
      if (col == 0) return;
      std::string t = Trim(c.text);
      if (t.rfind("＊", 0) == 0) t = "*" + t.substr(3);
      if (t.size() >= 3 && t.compare(t.size() - 3, 3, "＊") == 0) t = t.substr(0, t.size() - 3) + "*";
      conds.push_back({top[size_t(col - 1)].start, top[size_t(col - 1)].width, t, c.blanks});
    }
  } else {
    if (searchCol_ < 1 || searchCol_ > int(top.size())) return;
    const ColumnDef& d = top[size_t(searchCol_ - 1)];
    // The text without blanks around it; longer (in characters) than the
    // column's bytes: its blanks dropped, cut to that many characters.
    std::string t = Trim(searchText_);
    const QString q = Q(t);
    if (q.size() > d.width) {
      QString squeezed;
      for (QChar ch : q)
        if (ch != ' ' && ch != QChar(0x3000)) squeezed += ch;
      t = squeezed.left(d.width).toStdString();
    }
    conds.push_back({d.start, d.width, t, true});
  }
  if (conds.empty()) return;
  long count = 0;
  std::function<void(int, int)> walk = [&](int level, int i) {
    const FileSheet& sh = files_.sheets[size_t(level)][size_t(i)];
    for (size_t r = 0; r < sh.rows.size(); ++r) {
      bool all = true;
      for (const Cond& c : conds)
        all = all && SearchMatches(SjisToUtf8(sh.rows[r].substr(size_t(c.start - 1), size_t(c.width))), c.text, c.blanks);
      if (all) ++count;
      if (r < sh.children.size() && sh.children[r] >= 0 && level + 1 < int(files_.sheets.size()))
        walk(level + 1, sh.children[r]);
    }
  };
  if (files_.sheets.size() > 1 && !files_.sheets[1].empty()) walk(1, 0);
  count = std::min(count, 1000L);
  const std::string label = Trim(sw->Label1()->text().toStdString());
  CheckCount("searched");
  if (std::atol(label.c_str()) != count)
    Violation("searched", std::string(compoundSearch_ ? "the compound search" : "the search") + " for " +
                              Show(conds.front().text) + (conds.size() > 1 ? " and more" : "") + " lists " +
                              Show(label) + " hits where the files hold " + std::to_string(count));
}

// ---------------------------------------------------------------------------
// The toolbar buttons, drags, the equipment rows
// ---------------------------------------------------------------------------

void Session::ActToolbarButton() {
  struct B {
    int bar;
    const char* key;
  };
  static const std::vector<B> buttons = {
      {2, "CUT"},  {2, "COPY"}, {2, "PASTE"}, {2, "GIN"},  {2, "GDEL"},    {2, "GCOPY"},   {2, "GPASTE"},
      {2, "MEMO"}, {2, "TAX"},  {2, "YKEISAN"}, {2, "RENZOK"}, {2, "HIINSATU"}, {2, "TANI"}, {2, "DIVID"},
      {1, "UNDO"}, {1, "UNDER"}, {1, "RIGHT"}, {1, "NOT"},  {1, "RTN"},
  };
  if (Chance(40)) SelectRange();
  const B& b = Pick(buttons);
  const std::string key = b.key;
  Act("toolbar " + key);
  mayCopy_ = true;
  if (key == "PASTE") Mean(Intent::Kind::Paste);
  if (key == "GIN") Mean(Intent::Kind::InsertRows);
  if (key == "GDEL") Mean(Intent::Kind::DeleteRows);
  if (key == "UNDO") Mean(Intent::Kind::Undo);
  if (key == "RENZOK") Mean(Intent::Kind::Fill);
  undoable_ = key == "CUT" || key == "PASTE" || key == "GIN" || key == "GDEL" || key == "GPASTE" || key == "RENZOK";
  if (!Toolbar(b.bar, key)) intent_ = Intent{};
}

bool CellDragPoint(const GridModel& g, int col, int row, int& x, int& y) {
  GridRect r;
  if (!g.CellRect(0, col, row, r)) return false;
  const int left = std::max(r.left, g.CellsLeft(0)), right = std::min(r.right, g.ViewportWidth());
  const int top = std::max(r.top, g.BodyTop()), bottom = std::min(r.bottom, g.BodyBottom());
  if (left >= right || top >= bottom) return false;
  x = (left + right) / 2;
  y = (top + bottom) / 2;
  const GridHit hit = g.HitTest(x, y);
  return hit.kind == GridHit::Cell && hit.col == col && hit.row == row;
}

void Session::ActDrag() {
  // A drag across the grid from one cell to another selects the cells.
  GridModel& g = Grid();
  const int used = std::max(1, UsedRowsShown());
  const int c1 = 1 + Rand(g.ColCount()), r1 = 1 + Rand(used);
  const int c2 = std::min(g.ColCount(), c1 + Rand(3)), r2 = std::min(g.LastBodyRow(), r1 + Rand(4));
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!CellDragPoint(g, c1, r1, x1, y1) || !CellDragPoint(g, c2, r2, x2, y2)) return;
  const QPoint from(x1, y1), to(x2, y2);
  Act("drag from " + std::to_string(c1) + "," + std::to_string(r1) + " to " + std::to_string(c2) + "," +
      std::to_string(r2));
  QWidget* vp = View()->viewport();
  ObjectGrabbedAt(x1, y1);
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  for (int k = 1; k <= 4; ++k) {
    const QPoint at = from + (to - from) * k / 4;
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  Settle();
  if (Chance(40)) {
    Act("  key Delete");
    if (GridHasKeys()) Mean(Intent::Kind::Clear);
    mayCopy_ = true;
    Key(Qt::Key_Delete);
  }
}

void Session::ActEquipmentRows() {
  // The overhead and consumables rows and 集計再計算 (the equipment edition
  // shows them; other editions hide them and ignore the key).
  const int i = Rand(4);
  mayCopy_ = true;
  if (i == 3) {
    Act("key Shift+F2");
    Key(Qt::Key_F2, Qt::ShiftModifier);
    return;
  }
  static const int items[] = {17, 18, 20};
  Act("menu Menu_3Sub(" + std::to_string(items[i]) + ")");
  Menu("Menu_3Sub", items[i]);
}

// ---------------------------------------------------------------------------
// The road of a crash once seen
// ---------------------------------------------------------------------------

void Session::ActCrashRoad() {
  auto* ref = dynamic_cast<RefSheet_Frm*>(Loaded(kRefWindow));
  if (!ref || !ref->isVisible()) {
    Act("toolbar SANKOU");
    Toolbar(2, "SANKOU");
    return;
  }
  GridModel& g = ref->RefSheet();
  int used = 0;
  std::vector<int> owners;
  for (int r = 1; r <= g.LastBodyRow(); ++r) {
    if (!Trim(g.CellText(1, r)).empty() || g.CellColour(0, r) == 14) used = r;
    if (g.CellColour(0, r) == 14) owners.push_back(r);
  }
  if (used == 0) return;
  mayCopy_ = referenceCopy_ = true;
  // Down through row headers into breakdowns.
  for (int k = 0; k < 2 && !owners.empty(); ++k) {
    const int r = Pick(owners);
    Act("reference row header " + std::to_string(r));
    ClickGrid(ref->RefSheetView(), 0, r);
    Settle();
    owners.clear();
    for (int x = 1; x <= g.LastBodyRow(); ++x)
      if (g.CellColour(0, x) == 14) owners.push_back(x);
  }
  used = 0;
  for (int r = 1; r <= g.LastBodyRow(); ++r)
    if (!Trim(g.CellText(1, r)).empty()) used = r;
  if (used == 0) return;
  const int row = 1 + Rand(used), col = 1 + Rand(g.ColCount());
  const int step = Rand(4);
  if (step == 0) {
    Act("reference double click " + std::to_string(col) + "," + std::to_string(row));
    ClickGrid(ref->RefSheetView(), col, row, 0, false, true);
  } else if (step == 1) {
    ClickGrid(ref->RefSheetView(), col, row);
    Act("reference 行コピー");
    if (QAction* a = ref->Menus().Action("MnuEItem", 1); a && a->isEnabled()) a->trigger();
  } else if (step == 2) {
    Act("reference right click " + std::to_string(col) + "," + std::to_string(row));
    ClickGrid(ref->RefSheetView(), col, row, 0, true);
    AnswerPopup();
  } else {
    Act("editor double click");
    GridModel& e = Grid();
    ClickCell(1 + Rand(e.ColCount()), 1 + Rand(std::max(1, UsedRowsShown())), 0, false, true);
  }
  Settle();
  if (Chance(50)) {
    Act("  Esc");
    Key(Qt::Key_Escape);
  }
}

}  // namespace kv::soak
