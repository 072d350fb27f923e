// The print road of the running program as a user walks it, with the real
// print program DOZUR3.exe of the program folder as the child: the sample
// estimate opened, File > 印刷設定 and OK, then File > 印刷 again and again
// (all levels, two levels, pages 3-6, continuous printing), prints whose
// child is killed, one whose child fails with a message of its own, prints
// during which the user restores the minimised editor and answers the offer
// to stop them, and one during which the user tries to close the editor. The whole program runs in a child process of the test
// (a fault that ends it must not take the tests down): what it finds wrong it
// writes into a log, and its exit status is the count of those findings.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/windows/program_wiring.h"
#include "core/ini_file.h"
#include "editor/print_prep.h"
#include "editor/windows/edtsheet_frm.h"
#include "print/print_forms.h"
#include "print/windows/frm_p1_setup.h"
#include "print/windows/frm_p2_setup.h"
#include "storage/program_copy.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"
#include "tools/command_output.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

const std::string kCompany = "株式会社コルヴァネ建設";

// What the user does in the print dialog.
using DialogChoice = std::function<void(frmP1SetUp&)>;

// What happens while the print program runs.
enum class During { Nothing, Kill, RestoreAndStop, RestoreAndGoOn, CloseEditor };

template <class T>
T* Child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromUtf8(name));
}

// A button pressed as the user presses it, from the event loop (not from
// inside the watch, whose timer does not fire again until it returns).
void PressLater(QAbstractButton* b) {
  if (b) QTimer::singleShot(0, b, [b] { b->click(); });
}

void Choose(QRadioButton* r) {
  if (r && !r->isChecked()) r->click();
}

// Holds the print program stopped (SIGSTOP) as soon as this process starts
// it, for at most ten seconds while the object lives and `on` was given: a
// thread looks at the process's children every millisecond.
class ProgramHold {
 public:
  explicit ProgramHold(bool on) {
    if (on) thread_ = std::thread([this, parent = ::getpid()] { Watch(parent); });
  }
  ~ProgramHold() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ProgramHold(const ProgramHold&) = delete;
  ProgramHold& operator=(const ProgramHold&) = delete;

 private:
  void Watch(pid_t parent) {
    const std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    while (!done_) {
      std::istringstream list(test::ReadAll(children));
      for (pid_t pid; list >> pid;) {
        if (test::ReadAll("/proc/" + std::to_string(pid) + "/comm") != "DOZUR3.exe\n") continue;
        ::kill(pid, SIGSTOP);
        // Let go after a while should nobody act on it, so that a print
        // nobody stops ends, and the test with it.
        for (int i = 0; i < 10000 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!done_) ::kill(pid, SIGCONT);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::atomic<bool> done_{false};
  std::thread thread_;
};

class PrintRoad {
 public:
  PrintRoad(const std::string& prog, const std::string& sample)
      : prog_(prog), out_(stdfs::path(prog) / "out"), program_(prog, sample) {}

  void Start() {
    stdfs::create_directories(out_);
    ::setenv("KV_PRINT_OUT", out_.c_str(), 1);
    program_.answer = [this](QMessageBox& box) { return Answer(box); };
    program_.Watch([this] { Step(); });
    program_.Start();
    w_ = LoadedEditWindow(program_.qt);
    Check(w_ != nullptr && w_->isVisible(), "the main window is shown");
  }

  // File > 印刷設定: the PDF printer, OK.
  void PrintSettings() {
    setUp_ = true;
    Trigger(kPrintSetUpItem);
    Check(!setUp_, "the print settings dialog was shown");
  }

  // File > 印刷 with `choice` in the dialog; `during` while the program runs.
  // `pages` is the page count of a PDF that must come out of it, 0 when
  // none may (the earlier PDF stays as it was then), and `message` the
  // start of the one message box the print must show ("" for none).
  void Print(const std::string& what, DialogChoice choice, During during, int pages, const std::string& message) {
    what_ = what;
    const std::string before = PdfBytes();
    const size_t boxesBefore = program_.boxTexts.size();
    choice_ = std::move(choice);
    during_ = during;
    sawProgram_ = false;
    // A print of the sample is over before the editor first looks at it
    // (every 200 ms); one to act on is held stopped from its start.
    ProgramHold hold(during != During::Nothing);
    Trigger(kPrintItem);
    Check(!choice_, "the print dialog was shown");
    ProgramState& st = program_.st;
    Check(!st.PrintRunning && st.PrintProgramPid == 0 && !st.PrintStopped, "the print is over");
    Check(w_ && w_->isVisible() && !w_->isMinimized(), "the editor is back");
    if (during != During::Nothing) Check(sawProgram_, "the print program was seen running");
    std::vector<std::string> boxes(program_.boxTexts.begin() + static_cast<long>(boxesBefore), program_.boxTexts.end());
    // A print after changed settings saves the estimate first.
    if (!boxes.empty() && boxes.front() == "編集中のﾌｧｲﾙを保存後に印刷をします") boxes.erase(boxes.begin());
    std::vector<std::string> expected;
    if (during == During::RestoreAndStop || during == During::RestoreAndGoOn) expected.push_back("印刷を中止しますか？");
    if (!message.empty()) expected.push_back(message);
    bool same = boxes.size() == expected.size();
    for (size_t i = 0; same && i < boxes.size(); ++i) same = boxes[i].rfind(expected[i], 0) == 0;
    std::string shown;
    for (const std::string& b : boxes) shown += "[" + b + "] ";
    Check(same, "the message boxes: " + shown);

    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(out_)) names.push_back(e.path().filename().string());
    Check(names.size() <= 1, "nothing but the PDF in the output folder");
    if (pages == 0) {
      Check(PdfBytes() == before, "the earlier PDF is as it was");
      return;
    }
    const std::string info = test::Capture("pdfinfo '" + Pdf().string() + "' 2>&1");
    const size_t at = info.find("\nPages:");
    Check(at != std::string::npos && std::atoi(info.c_str() + at + 7) == pages,
          "a whole PDF of " + std::to_string(pages) + " pages: " + info);
  }

  // The print settings the job saved stay after any print.
  void SettingsKept() {
    ProgramState& st = program_.st;
    std::string stored;
    IniGetString("PrintInformation", "CompanyName", stored, st.WorkFileBase + ".INI");
    Check(st.CompanyName == kCompany && stored == kCompany, "the company name is kept: " + stored);
  }

  // Ends the process with the count of the findings, written to road.log.
  [[noreturn]] void End() const {
    std::ofstream(stdfs::path(prog_) / "road.log", std::ios::binary) << log_;
    std::_Exit(std::min(findings_, 100));
  }

 private:
  void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++findings_;
    log_ += what_ + ": " + what + "\n";
  }

  void Trigger(int item) {
    QAction* a = w_ ? w_->MenuAction("Menu_1Sub", item) : nullptr;
    Check(a != nullptr && a->isEnabled(), "the File menu item " + std::to_string(item));
    if (a && a->isEnabled()) a->trigger();
  }

  stdfs::path Pdf() const { return out_ / "サンプル見積.pdf"; }
  std::string PdfBytes() const { return test::ReadAll(Pdf()); }

  static void SelectPdfPrinter(QComboBox* printers) {
    const int i = printers ? printers->findText(QString::fromUtf8(kPdfPrinterName.data(), kPdfPrinterName.size())) : -1;
    if (i < 0 || i == printers->currentIndex()) return;
    printers->setCurrentIndex(i);
    emit printers->activated(i);
  }

  // Every 10 ms: the dialogs and the running print.
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* d = dynamic_cast<frmP2SetUp*>(modal); d && setUp_) {
      setUp_ = false;
      SelectPdfPrinter(Child<QComboBox>(*d, "cobPrinter"));
      PressLater(Child<QPushButton>(*d, "cmdOK"));
    } else if (auto* p = dynamic_cast<frmP1SetUp*>(modal); p && choice_) {
      // The dialog's print button is still running the print: the dialog
      // must live until it returns.
      QObject::connect(p, &QObject::destroyed, [this] {
        if (inPrintButton_) Check(false, "the print dialog was destroyed while its print button ran");
      });
      SelectPdfPrinter(Child<QComboBox>(*p, "cobPrinterName"));
      p->Form().txtKaisyaName.text = kCompany;
      p->Sync();
      choice_(*p);
      choice_ = nullptr;
      if (QPushButton* print = Child<QPushButton>(*p, "cmndPrint"))
        QTimer::singleShot(0, print, [this, print] {
          inPrintButton_ = true;
          print->click();
          inPrintButton_ = false;
        });
    }
    const long pid = program_.st.PrintProgramPid;
    if (pid <= 0 || sawProgram_) return;
    sawProgram_ = true;
    // The window put down for the print would be put up again at once by a
    // command's busy lock, and down again by the print, without end.
    Check(!program_.st.CommandBusy, "no command is busy while the print program runs");
    switch (during_) {
      case During::Nothing: break;
      case During::Kill: ::kill(static_cast<pid_t>(pid), SIGKILL); break;
      case During::RestoreAndStop:
      case During::RestoreAndGoOn:
        // The user restores the window from the task bar; the program waits
        // (held) until the question is answered.
        QTimer::singleShot(0, w_, [this] { w_->showNormal(); });
        break;
      case During::CloseEditor:
        // Closing the editor (from the task bar) is refused while it prints.
        QTimer::singleShot(0, w_, [this, pid] {
          w_->close();
          ::kill(static_cast<pid_t>(pid), SIGCONT);
        });
        break;
    }
  }

  // Message boxes are answered with their default button (OK to the save
  // before the print), the offer to stop as the print's case wants.
  bool Answer(QMessageBox& box) {
    if (!box.text().startsWith(QStringLiteral("印刷を中止しますか"))) {
      if (QPushButton* b = box.defaultButton()) b->click();
      return true;
    }
    const bool stop = during_ == During::RestoreAndStop;
    for (QAbstractButton* b : box.buttons())
      if (b->text().startsWith(stop ? QStringLiteral("はい") : QStringLiteral("いいえ"))) b->click();
    if (!stop && program_.st.PrintProgramPid > 0) ::kill(static_cast<pid_t>(program_.st.PrintProgramPid), SIGCONT);
    return true;
  }

  std::string prog_;
  stdfs::path out_;
  test::WholeProgram program_;
  EDTSHEET_FRM* w_ = nullptr;
  bool setUp_ = false;
  bool inPrintButton_ = false;
  DialogChoice choice_;
  During during_ = During::Nothing;
  bool sawProgram_ = false;
  std::string what_ = "start";
  std::string log_;
  int findings_ = 0;
};

// The print kinds of the dialog; ten copies make a print long enough to be
// seen running.
DialogChoice AllLevels(int copies = 1) {
  return [copies](frmP1SetUp& d) {
    Choose(Child<QRadioButton>(d, "Option3(0)"));
    Choose(Child<QRadioButton>(d, "Option1(0)"));
    if (auto* c = Child<QCheckBox>(d, "Check2"); c && c->isChecked()) c->click();
    if (auto* combo = Child<QComboBox>(d, "Combo1")) {
      combo->setCurrentIndex(copies - 1);
      emit combo->activated(copies - 1);
    }
  };
}

DialogChoice TwoLevels() {
  return [](frmP1SetUp& d) {
    AllLevels()(d);
    Choose(Child<QRadioButton>(d, "Option1(1)"));
    Choose(Child<QRadioButton>(d, "Option2(1)"));
  };
}

DialogChoice PagesThreeToSix() {
  return [](frmP1SetUp& d) {
    AllLevels()(d);
    Choose(Child<QRadioButton>(d, "Option3(1)"));
    d.Form().txtStartPage.text = "3";
    d.Form().txtEndPage.text = "6";
    d.Sync();
  };
}

DialogChoice Continuous() {
  return [](frmP1SetUp& d) {
    AllLevels()(d);
    if (auto* c = Child<QCheckBox>(d, "Check2"); c && !c->isChecked()) c->click();
  };
}

constexpr const char* kNotDone = "印刷は完了しませんでした。\n";

[[noreturn]] void WalkTheRoad(const std::string& prog, const std::string& sample, int rounds) {
  PrintRoad road(prog, sample);
  road.Start();
  const std::string dozur = prog + "/DOZUR3.exe";
  for (int round = 1; round <= rounds; ++round) {
    road.PrintSettings();
    road.Print("all levels", AllLevels(), During::Nothing, 8, "");
    road.Print("two levels", TwoLevels(), During::Nothing, 5, "");
    road.Print("pages 3-6", PagesThreeToSix(), During::Nothing, 4, "");
    road.Print("continuous", Continuous(), During::Nothing, 3, "");
    road.Print("killed", AllLevels(10), During::Kill, 0,
               kNotDone + std::string("印刷プログラム [ ") + dozur + " ] が強制終了されました。(シグナル 9)");
    road.Print("stopped by the user", AllLevels(10), During::RestoreAndStop, 0, "");
    road.Print("restored, going on", AllLevels(10), During::RestoreAndGoOn, 80, "");
    road.Print("pages 3-6 after a kill", PagesThreeToSix(), During::Nothing, 4, "");
    road.Print("editor closed meanwhile", TwoLevels(), During::CloseEditor, 5, "");
    // A print program that fails says why, through the editor.
    const stdfs::path missing = stdfs::path(prog) / "no such folder";
    ::setenv("KV_PRINT_OUT", missing.c_str(), 1);
    road.Print("failing", AllLevels(), During::Nothing, 0,
               kNotDone + std::string("PDF ファイル [ ") + (missing / "サンプル見積.pdf").string() +
                   " ] を書き込めません。保存先のフォルダがありません。");
    ::setenv("KV_PRINT_OUT", (stdfs::path(prog) / "out").c_str(), 1);
    road.SettingsKept();
  }
  road.End();
}

// A program folder of the test's own with the sample estimate; its path.
std::string SampleProgramFolder(const test::TempFolder& dir) {
  test::EnsureQtApp();
  test::CopyProgramFolder(dir.path());
  stdfs::create_directory(dir / "DATA");
  for (const char* ext : {".YZH", ".OPD"})
    stdfs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/サンプル見積" + ext, dir / (std::string("DATA/サンプル見積") + ext));
  GTEST_FLAG_SET(death_test_style, "fast");
  return dir.path().string();
}

TEST(PrintRoad, PrintsKilledStoppedAndFailedAllEndInTheEditorThatSaysSo) {
  test::TempFolder dir;
  const std::string prog = SampleProgramFolder(dir);
  const char* rounds = std::getenv("KORVANE_PRINT_ROAD_ROUNDS");  // more for a long hunt
  EXPECT_EXIT(WalkTheRoad(prog, prog + "/DATA/サンプル見積.YZH", rounds ? std::max(1, std::atoi(rounds)) : 2),
              ::testing::ExitedWithCode(0), "")
      << test::ReadAll(dir / "road.log");
}

}  // namespace
}  // namespace kv
