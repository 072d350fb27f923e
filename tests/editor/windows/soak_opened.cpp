// The random estimator opening estimates of another layout, record length or
// link base, and holding every open to what the file holds. Its own files:
// a sample as the build made it (the classification sample, 名称 50, 計算式 20,
// 備考 20 and four code columns; or the default layout's sample), now and then
// written anew with 512-byte records or decimal links, under a name of its
// own in the data folder, opened by ファイル > 開く, a recent entry, or as the
// program's start. The layout question and the one that may follow it (a
// file the current layout cannot hold whole) are answered both ways at
// random.
//
// After every open of a named estimate (those roads, any other open, the
// start, the recovery): the work files, read by the layout, record length
// and link base they carry, hold every value of the opened file read by its
// own, the columns matched by their headings; the top sheet on screen shows
// them. Right after such an open the estimator now and then saves it (上書き
// 保存, 名前を変えて保存), recalculates all levels, or is killed (the next start
// runs the recovery wizard through, and the restored estimate is held the
// same way); what it saved still holds the opened file's values. いいえ to the
// second question leaves the estimate open before: the refused file is not
// open and left no work files.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_layout.h"
#include "editor/windows/soak_session.h"
#include "support/build_paths.h"

namespace kv::soak {

namespace {

// The name the question gives the file: "[ name ]".
std::string NamedInQuestion(const std::string& text) {
  const size_t b = text.find("[ "), e = text.find(" ]");
  return b == std::string::npos || e == std::string::npos || e < b ? std::string() : text.substr(b + 2, e - b - 2);
}

std::string FormText(const RecordForm& form) {
  return std::to_string(form.length) + "-byte records, " + (form.hex ? "hexadecimal" : "decimal") + " links";
}

constexpr const char* kLayoutQuestion = "システム設定と形式が異なります";
constexpr const char* kFitQuestion = "現在のシステム設定の形式に入りきりません";

}  // namespace

bool IsLayoutQuestion(const std::string& text) { return text.find(kLayoutQuestion) != std::string::npos; }

void Session::LayoutAnswered(const std::string& text, const std::string& answer) {
  if (text.find(kFitQuestion) != std::string::npos) {
    fitAnswer_ = answer;
    return;
  }
  if (!IsLayoutQuestion(text)) return;
  layoutAnswer_ = answer;
  // The file being opened, as it lies packed (its work files are unpacked
  // already, and nothing packs it again before it is open).
  const std::string name = NamedInQuestion(text);
  std::string path = !openingFile_.empty() && fs::path(openingFile_).stem().string() == name
                         ? openingFile_
                         : ctx_.prog + "/DATA/" + name + ".YZH";
  questionSource_ = QuestionSource{path, ReadOwnPacked(path)};
}

std::string Session::OpenAnswers() const {
  std::string a = layoutAnswer_.empty() ? "no layout question" : "layout question " + layoutAnswer_;
  if (!fitAnswer_.empty()) a += ", then the question of what the layout cannot hold " + fitAnswer_;
  return a + (recovered_ ? ", by the recovery" : "");
}

bool Session::ToLevelOne() {
  // The file commands are given on level 1.
  if (ShownLevel() > 1) {
    Act("level button 1");
    navigated_ = true;
    QTest::mouseClick(W().DM_Button(1), Qt::LeftButton);
    Settle();
    if (ShownLevel() > 1 || QApplication::activeModalWidget()) return false;
  }
  return true;
}

void Session::ActLayoutRoad() {
  if (Off("layout") || !ToLevelOne()) return;
  const std::string open = CurrentEstimatePath();
  const std::string openStem = open.empty() ? "" : fs::path(open).stem().string();
  std::string stem = Chance(50) ? "他形式A" : "他形式B";
  if (stem == openStem) stem = stem == "他形式A" ? "他形式B" : "他形式A";
  const std::string sample = Chance(70) ? "仕訳サンプル見積" : "サンプル見積";
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  if (!ReadArchive(std::string(kv::test::kProgramDir) + "/DATA/" + sample + ".YZH", entries, why)) return;
  for (const auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
  const RecordForm form{Chance(50) ? 512 : kRecLen, Chance(50)};
  const std::map<std::string, std::string> written = InForm(byExt, RecordForm{}, form);
  std::map<std::string, std::string> named;
  for (const auto& [ext, bytes] : written) named[stem + ext] = bytes;
  const fs::path file = fs::path(ctx_.prog) / "DATA" / (stem + ".YZH");
  if (!WriteArchive(file, named)) return;
  std::error_code ec;
  fs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/" + sample + ".OPD", fs::path(file).replace_extension(".OPD"),
                fs::copy_options::overwrite_existing, ec);
  pristine_ = {file.string(), StampOf(file)};
  Act("estimate of " + sample + " in " + FormText(form) + " → " + file.filename().string());
  // By a recent entry of it, now and then as the next start, else by 開く.
  std::vector<int> recent;
  for (int i = 17; i <= 21; ++i)
    if (QAction* a = W().MenuAction("Menu_1Sub", i);
        a && a->isEnabled() && a->isVisible() && a->text().toStdString().find(stem + ".YZH") != std::string::npos)
      recent.push_back(i);
  const int road = Rand(100);
  openingFile_ = file.string();
  if (!recent.empty() && road < 30) {
    const int i = Pick(recent);
    BeforeOpen();
    fileChosen_ = true;
    Act("menu recent file " + std::to_string(i - 16) + " " + W().MenuAction("Menu_1Sub", i)->text().toStdString());
    Menu("Menu_1Sub", i);
  } else if (road < 45) {
    // The next session starts on it, if the program ends now.
    nextStart_ = file.string();
    ActQuit();
  } else {
    OpenByDialog(file.string());
  }
  navigated_ = true;
}

void Session::ActAsStored() {
  // What the estimator does right after an open, before it changes anything.
  const int r = Rand(100);
  if (r < 30) {
    asStoredStep_ = "上書き保存";
    ActSave();
  } else if (r < 55) {
    asStoredStep_ = "名前を変えて保存";
    ActSaveAs();
  } else if (r < 85) {
    asStoredStep_ = "全階層再計算";
    Act("menu 全階層再計算 (right after the open)");
    Menu("Menu_3Sub", 22);
    recalculated_ = true;
  } else {
    ActKill();
  }
}

void Session::ActKill() {
  Act("the program killed (work files left for the recovery)");
  SendChecks();
  Note("END\tkilled");
  std::fflush(nullptr);
  std::_Exit(kKilled);
}

void Session::AnswerRecovery(QWidget* wizard) {
  // On through its steps to the result, and 終了 there; now and then 終了 at
  // the start (the work files stay for a later start).
  if (!wizard->isVisible()) return;
  auto* next = wizard->findChild<QPushButton*>("cmdNext");
  auto* end = wizard->findChild<QPushButton*>("cmdEnd");
  if (!end) return;
  QPushButton* b = next && next->isVisible() && next->isEnabled() && !(recoverySteps_ == 0 && Chance(10)) ? next : end;
  Act("  dialog frmRecover → " + b->text().toStdString());
  ++recoverySteps_;
  recovered_ = recovered_ || b == next;
  b->click();
  if (b == next) QTimer::singleShot(10, wizard, [this, wizard] { AnswerRecovery(wizard); });
}

bool Session::CheckOpenedAsStored(const std::string& estimate, const std::string& workBase, const ShownSheet& shown) {
  const OwnReading source = questionSource_ && questionSource_->path == estimate ? questionSource_->source
                                                                                 : ReadOwnPacked(estimate);
  asStored_.reset();
  // (A file the estimator damaged on purpose is held elsewhere.)
  if (!source.why.empty()) {
    CheckCount("opened-as-stored-skipped");
    return false;
  }
  const OwnReading work = ReadOwnWork(workBase);
  const bool taxes = !(source.tax == work.tax);
  const std::string file = fs::path(estimate).filename().string();
  CheckCount("opened-as-stored");
  // はい to either question opens it in its own layout.
  if ((layoutAnswer_ == "Yes" || fitAnswer_ == "Yes") && work.why.empty() && !SameColumns(source.layout, work.layout))
    Violation("opened-as-stored", file + " opened (" + OpenAnswers() + ") in another layout than its own");
  if (const std::string d = ByHeadingDiff(source, work, taxes); !d.empty())
    Violation("opened-as-stored", file + " opened (" + OpenAnswers() + "; the file " + FormText(source.form) +
                                      ", its work files' settings " + FormText(work.form) +
                                      "): its work files, read by their own layout and record form, " + d);
  if (ShownLevel() == 1 && source.files.sheets.size() > 1 && !source.files.sheets[1].empty()) {
    LevelColumns wide;
    const FileSheet laid = SheetByHeading(source.files.sheets[1][0], source.layout[1], Cols(1), wide);
    const bool mayDiffer =
        taxes || (files_.sheets.size() > 1 && !files_.sheets[1].empty() && TotalsMayDiffer(files_.sheets[1][0]));
    if (const std::string d = SheetDiff(shown, laid, wide, !totalsOn_, memoMax_, mayDiffer); !d.empty())
      Violation("opened-shown", file + " opened (" + OpenAnswers() + "): the top sheet " + d);
  }
  // (A sample the estimator wrote, as it wrote it: not saved over since.)
  const bool pristine = estimate == pristine_.first && StampOf(estimate) == pristine_.second;
  asStored_ = AsStored{estimate, source, pristine, pristine || !layoutAnswer_.empty() || !(source.form == RecordForm{})};
  return taxes;
}

void Session::CheckAsStoredFollowUp(const std::string& estimate, const std::string& workBase) {
  if (!asStored_) return;
  const OwnReading& source = asStored_->source;
  if (asStoredStep_ == "全階層再計算") {
    // Over a sample the estimator wrote, whose amounts, carries and totals
    // are worked out from its rows (but for totals worked out again by
    // another tax rule); another file may hold values a recalculation
    // works out anew, and is no longer held to what it held.
    if (!asStored_->pristine) {
      asStored_.reset();
      return;
    }
    const OwnReading work = ReadOwnWork(workBase);
    CheckCount("recalculated-as-stored");
    if (const std::string d = ByHeadingDiff(source, work, !(source.tax == work.tax)); !d.empty())
      Violation("recalculated-as-stored", fs::path(asStored_->path).filename().string() +
                                              " recalculated right after its open: its work files, read by their own layout and record form, " + d);
    return;
  }
  // A save that packed: the packed file read by its own layout. (Its
  // recording writes the top sheet as the open worked it out: another
  // file's totals may be worked out anew, a sample's by another tax rule.)
  if (estimate.empty() || (estimate == estimateBefore_ && StampOf(estimate) == packedBefore_)) return;
  const OwnReading saved = ReadOwnPacked(estimate);
  CheckCount("saved-as-stored");
  if (const std::string d = ByHeadingDiff(source, saved, !asStored_->pristine || !(source.tax == saved.tax)); !d.empty())
    Violation("saved-as-stored", fs::path(asStored_->path).filename().string() + " saved by " + asStoredStep_ +
                                     " right after its open as " + fs::path(estimate).filename().string() + ": " + d);
  asStored_->path = estimate;
}

void Session::CheckOpenRefused(const std::string& estimate) {
  if (fitAnswer_ != "No" || !questionSource_) return;
  const std::string& refused = questionSource_->path;
  const std::string stem = fs::path(refused).stem().string();
  const std::string file = fs::path(refused).filename().string();
  CheckCount("open-refused");
  // The estimate open before stays (the untitled one under the name its
  // save question gave it), also when it is the refused file itself, opened
  // again: its work files are put back as they were.
  const std::string before = savedAs_.empty() ? estimateBefore_ : savedAs_;
  if (estimate == refused && refused != before)
    Violation("open-refused", file + " is open after いいえ to the question of what the current layout cannot hold");
  if (openAsked_ && estimate != before)
    Violation("open-refused", file + " refused, the window shows " + Show(fs::path(estimate).filename().string()) +
                                  " where " + Show(fs::path(before).filename().string()) + " was open");
  std::error_code ec;
  if ((estimate.empty() || fs::path(estimate).stem().string() != stem) &&
      fs::exists(ctx_.prog + "/WORK/" + stem + ".Y1", ec))
    Violation("open-refused", file + " refused, its work files are left");
}

}  // namespace kv::soak
