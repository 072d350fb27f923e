// Every word a user reads is Japanese: each window the program registers,
// shown over the sample estimate, and Qt's own dialogs the program opens (the
// file dialogs, the message and input boxes, the colour and font dialogs)
// show no word of two or more Latin letters but a few allowed ones (the
// product name, OK, units, key names, file extensions, texts the system
// itself gives such as ON/OFF). Paths (words with a "/") are the user's. The
// program ends the process, so the walk happens in a child process, which
// writes what it found to a file. The same walk checks that every window the
// program places lies within the free area of the screen (the offscreen
// screen is 800 x 600, smaller than most of them want).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/window_services.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/window_helpers.h"
#include "reference/windows/sample_reference.h"
#include "support/qt_test_app.h"
#include "support/whole_program.h"

namespace kv {
namespace {

// Words of Latin letters a user may read: the product's name, the button OK,
// the PDF output, units (of sizes too), key names, file extensions, and the
// texts the system gives (合計表示 ON/OFF, the file type TheKorvaneWinFile,
// the version line "VersionNo :", the page-number example "No.P").
const std::set<QString> kAllowed = {
    "TheKorvane", "Korvane", "TheKorvaneWinFile", "OK", "PDF", "ON", "OFF", "VersionNo", "No",  //
    "m2", "m3", "cm", "mm", "kg", "km", "KB", "MB", "GB", "KiB", "MiB", "GiB",                //
    "Enter", "Esc", "Tab", "Ctrl", "Shift", "Alt", "Del", "Ins", "Home", "End", "PgUp", "PgDn",
    "YZH", "OPD", "INI", "DAT", "pdf"};

// Windows whose every text is set by their caller just before they show.
const std::set<std::string> kCaptionedByCaller = {"Select_2"};

// The words of two or more Latin letters in a text that are not allowed.
std::vector<QString> EnglishWords(const QString& text) {
  std::vector<QString> out;
  static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*[A-Za-z]|[A-Za-z]+"));
  for (const QString& token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    if (token.contains('/')) continue;  // a path
    for (auto it = word.globalMatch(token); it.hasNext();) {
      const QString w = it.next().captured();
      int letters = 0;
      for (QChar c : w) letters += c.isLetter() ? 1 : 0;
      if (letters >= 2 && !kAllowed.count(w)) out.push_back(w);
    }
  }
  return out;
}

// What the walk found: "where: text" lines.
class Findings {
 public:
  void Check(const std::string& where, QString text) {
    text.remove('&');  // accelerator marks
    if (!EnglishWords(text).empty()) lines_.insert(where + ": " + FromQ(text.simplified()));
  }
  void Menu(const std::string& where, const QList<QAction*>& actions) {
    for (QAction* a : actions) {
      if (!a->isVisible() || a->isSeparator()) continue;
      Check(where + " menu", a->text());
      if (a->menu()) Menu(where, a->menu()->actions());
    }
  }
  // The texts a window shows: its title, labels, buttons, group boxes, tabs,
  // drop-down items, placeholders, menus, list headers; with `items` the
  // lists' entries too (Qt's own dialogs, whose entries are Qt's words).
  void Window(const std::string& where, QWidget* w, bool items) {
    Check(where + " title", w->windowTitle());
    if (auto* bar = w->findChild<QMenuBar*>()) Menu(where, bar->actions());
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w)) continue;
      if (auto* l = qobject_cast<QLabel*>(c)) Check(where, l->text());
      if (auto* b = qobject_cast<QAbstractButton*>(c)) Check(where, b->text());
      if (auto* g = qobject_cast<QGroupBox*>(c)) Check(where, g->title());
      if (auto* e = qobject_cast<QLineEdit*>(c)) Check(where, e->placeholderText());
      if (auto* t = qobject_cast<QTabBar*>(c))
        for (int i = 0; i < t->count(); ++i) Check(where, t->tabText(i));
      if (auto* box = qobject_cast<QComboBox*>(c))
        for (int i = 0; i < box->count(); ++i)
          if (!QFontDatabase::families().contains(box->itemText(i)))  // a font's name is its own
            Check(where, box->itemText(i));
      if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model()) View(where, v, items);
    }
  }
  const std::set<std::string>& Lines() const { return lines_; }

 private:
  void View(const std::string& where, QAbstractItemView* v, bool items) {
    QAbstractItemModel* m = v->model();
    for (QHeaderView* h : v->findChildren<QHeaderView*>()) {
      if (!h->isVisibleTo(v)) continue;
      for (int i = 0; i < h->count(); ++i)
        if (!h->isSectionHidden(i)) Check(where, m->headerData(i, h->orientation()).toString());
    }
    if (!items) return;
    // The first column holds the names of the user's files and folders.
    const QModelIndex root = v->rootIndex();
    for (int r = 0; r < std::min(m->rowCount(root), 50); ++r)
      for (int c = 1; c < m->columnCount(root); ++c) Check(where, m->index(r, c, root).data().toString());
  }
  std::set<std::string> lines_;
};

// Runs `ask` (which opens a modal dialog and waits) while a timer looks at the
// dialog once it has settled, then closes it.
template <typename Ask>
void WhileModal(Findings& found, const std::string& where, bool items, Ask ask) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || ++ticks < 20) return;  // a file list fills in the background
    found.Window(where, modal, items);
    timer.stop();
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) box->buttons().front()->click();
  });
  timer.start(20);
  ask();
}

[[noreturn]] void Walk(const std::string& prog, const std::string& sample, const std::string& report) {
  LoadQtTranslations(*QCoreApplication::instance());
  test::WholeProgram program(prog, sample);
  program.Start();
  Findings found;
  std::vector<std::string> outside;

  // A window's load may ask something (a message box, another dialog): it
  // is read and answered with its first button.
  std::string walking;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    found.Window(walking + " > " + FromQ(modal->objectName()), modal, false);
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && !box->buttons().isEmpty())
      box->buttons().front()->click();
    else if (auto* d = qobject_cast<QDialog*>(modal))
      d->reject();
  });
  answer.start(10);
  for (const std::string& name : program.qt.WindowNames()) {
    if (kCaptionedByCaller.count(name)) continue;
    walking = name;
    program.qt.ShowModeless(name);
    test::Settle();
    if (QWidget* w = program.qt.LoadedWindow(name)) {
      found.Window(name, w, false);
      // Every window the program places lies within the screen's free area.
      const QRect area = AvailableArea(*w), frame = w->frameGeometry();
      if (w->isVisible() && !area.contains(frame))
        outside.push_back(name + QStringLiteral(" %1,%2 %3x%4 in %5x%6")
                                     .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                     .arg(area.width()).arg(area.height())
                                     .toStdString());
    }
    if (name != kEditWindow) program.qt.UnloadWindow(name);
    test::Settle();
  }
  answer.stop();

  // Qt's own dialogs, over a folder with a subfolder and an estimate.
  QWidget* editor = program.qt.LoadedWindow(kEditWindow);
  editor->activateWindow();
  FileDialogRequest files;
  files.title = "開く";
  files.filter = "見積ﾌｧｲﾙ (*.YZH)|*.YZH|すべてのﾌｧｲﾙ (*.*)|*.*";
  files.initDir = prog + "/DATA";
  std::filesystem::create_directory(prog + "/DATA/過去の見積");
  WhileModal(found, "ファイルを開く", true, [&] { program.qt.OpenFileDialog(files); });
  WhileModal(found, "名前を付けて保存", true, [&] { program.qt.SaveFileDialog(files); });
  for (int buttons = vbOKOnly; buttons <= vbRetryCancel; ++buttons)
    WhileModal(found, "メッセージ", false,
               [&] { program.qt.MsgBox("確認", buttons | vbQuestion, "TheKorvane"); });
  WhileModal(found, "入力", false, [&] { program.qt.InputBox("名前", "入力", ""); });
  WhileModal(found, "色の設定", true, [&] { program.qt.ColorDialog({}); });
  WhileModal(found, "フォント", false, [&] { program.qt.FontDialog({}); });

  std::ofstream out(report);
  for (const std::string& line : found.Lines()) out << line << "\n";
  out.close();
  std::ofstream off(report + ".outside");
  for (const std::string& name : outside) off << name << "\n";
  off.close();
  std::_Exit(0);
}

TEST(JapaneseTexts, NoWindowOrDialogShowsAnEnglishWordAndEveryWindowIsOnTheScreen) {
  test::EnsureQtApp();
  test::SampleWithReference folder;
  const std::string& prog = folder.prog;
  const std::string report = prog + "/english.txt";

  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(Walk(prog, folder.sample, report), ::testing::ExitedWithCode(0), "");
  std::ifstream in(report);
  ASSERT_TRUE(in.good()) << "the walk wrote no report";
  std::stringstream lines;
  lines << in.rdbuf();
  EXPECT_EQ(lines.str(), "") << "texts in English:\n" << lines.str();
  std::ifstream off(report + ".outside");
  std::stringstream outside;
  outside << off.rdbuf();
  EXPECT_EQ(outside.str(), "") << "windows reaching past the screen's free area:\n" << outside.str();
}

// The check itself: Latin words other than the allowed ones are found; paths,
// single letters, allowed words and Japanese are not.
TEST(JapaneseTexts, EnglishWordsAreFoundAndAllowedOnesPass) {
  struct Case {
    const char* text;
    std::vector<QString> words;
  };
  const Case cases[] = {
      {"Folder", {"Folder"}},
      {"ファイル名(&N): Look in", {"Look", "in"}},
      {"OK", {}},
      {"合計表示 ON/OFF", {}},
      {"/home/user/DATA/a.YZH", {}},
      {"A4縦  25行 (Ａ４縦)", {}},
      {"数量 m2 Enter Esc TheKorvane PDF", {}},
      {"Y計算 F9", {}},
      {"RC造", {"RC"}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnglishWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

}  // namespace
}  // namespace kv
