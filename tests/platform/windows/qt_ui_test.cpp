// The Qt seam is what the user meets: the message box must show the system's
// buttons and hand back their codes, the file dialogs must get the filters and
// flags the commands set, and named windows must load, show and unload.
#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>
#include <QListView>
#include <QTreeView>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/qt_translations.h"
#include "platform/qt/window_helpers.h"
#include "support/qt_test_app.h"

namespace kv {
namespace {

using test::PressKey;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Acts on the modal window that comes up next.
template <class W>
void WhenModal(std::function<void(W&)> act) {
  QTimer::singleShot(0, [act] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    act(*w);
  });
}

// Qt's own texts in Japanese while it lives, as the program loads them at
// its start; the translator and the default locale are put back after.
struct QtInJapanese {
  const QLocale before;
  QTranslator* const translator = LoadQtTranslations(*QCoreApplication::instance());
  ~QtInJapanese() {
    if (translator) QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
  }
};

QStringList ButtonTexts(QMessageBox& box) {
  QStringList texts;
  // Left to right as laid out.
  QList<QAbstractButton*> buttons = box.buttons();
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
  for (QAbstractButton* b : buttons) texts << b->text();
  return texts;
}

QAbstractButton* ButtonNamed(QMessageBox& box, const char* text) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == Q(text)) return b;
  return nullptr;
}

class QtUiTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApp(); }
  QtUi ui;
};

TEST_F(QtUiTest, MessageBoxShowsTheSystemsButtonsAndReturnsTheirCodes) {
  WhenModal<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), Q("TheKorvane"));
    EXPECT_EQ(box.text(), Q("変更を保存しますか?"));
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    box.adjustSize();
    EXPECT_EQ(ButtonTexts(box), (QStringList{Q("はい"), Q("いいえ"), Q("キャンセル")}));
    EXPECT_EQ(box.defaultButton()->text(), Q("いいえ"));
    ButtonNamed(box, "いいえ")->click();
  });
  EXPECT_EQ(ui.MsgBox("変更を保存しますか?", vbYesNoCancel + vbExclamation + vbDefaultButton2, "TheKorvane"),
            vbNo);

  WhenModal<QMessageBox>([](QMessageBox& box) { PressKey(&box, Qt::Key_Escape); });
  EXPECT_EQ(ui.MsgBox("続けますか?", vbOKCancel, "TheKorvane"), vbCancel);
}

// Esc and the title bar's close decline a question: No on a Yes/No box
// (whichever button is the default), Cancel where the box has one.
TEST_F(QtUiTest, EscAndTheTitleBarAnswerNoOrCancelOnEveryQuestion) {
  struct Case {
    int style;
    bool byClose;
    int answer;
  };
  const Case cases[] = {
      {vbYesNo + vbQuestion, false, vbNo},
      {vbYesNo + vbQuestion + vbDefaultButton1, true, vbNo},
      {vbYesNoCancel + vbQuestion, false, vbCancel},
      {vbOKCancel + vbExclamation, true, vbCancel},
  };
  for (const Case& c : cases) {
    WhenModal<QMessageBox>([c](QMessageBox& box) {
      if (c.byClose)
        box.close();
      else
        PressKey(&box, Qt::Key_Escape);
      if (box.isVisible()) ButtonNamed(box, "はい")->click();  // refused: ends the box another way
    });
    EXPECT_EQ(ui.MsgBox("参考コピー行の下階層も複写しますか?", c.style, "TheKorvane"), c.answer) << c.style;
  }
}

TEST_F(QtUiTest, InputBoxGivesTheTextOrNothing) {
  WhenModal<QInputDialog>([](QInputDialog& d) {
    EXPECT_EQ(d.windowTitle(), Q("名前"));
    EXPECT_EQ(d.labelText(), Q("ファイル名"));
    EXPECT_EQ(d.textValue(), Q("無題"));
    EXPECT_EQ(d.cancelButtonText(), Q("キャンセル"));
    d.setTextValue(Q("見積A"));
    d.accept();
  });
  EXPECT_EQ(ui.InputBox("ファイル名", "名前", "無題"), std::optional<std::string>("見積A"));
  WhenModal<QInputDialog>([](QInputDialog& d) { d.reject(); });
  EXPECT_EQ(ui.InputBox("ファイル名", "名前", ""), std::nullopt);
}

TEST_F(QtUiTest, FileDialogsGetFiltersFolderExtensionAndFlags) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_qt_ui_test";
  std::filesystem::create_directories(dir);
  FileDialogRequest req;
  req.title = "The Korvaneのﾌｧｲﾙを開く";
  req.filter = "TheKorvaneWinFile (*.YZH)|*.YZH|表|*.txt;*.csv";
  req.filterIndex = 2;
  req.initDir = dir.string();
  req.defaultExt = ".YZH";
  req.flags = cdlOFNFileMustExist | cdlOFNHideReadOnly;

  WhenModal<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), Q("The Korvaneのﾌｧｲﾙを開く"));
    EXPECT_EQ(d.nameFilters(), (QStringList{Q("TheKorvaneWinFile (*.YZH)"), Q("表 (*.txt *.csv)")}));
    EXPECT_EQ(d.selectedNameFilter(), Q("表 (*.txt *.csv)"));
    EXPECT_EQ(d.directory().absolutePath(), ToQ(dir.string()));
    EXPECT_EQ(d.defaultSuffix(), Q("YZH"));
    EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
    d.reject();
  });
  EXPECT_EQ(ui.OpenFileDialog(req), std::nullopt);

  // Save: the caller asks about an existing file itself unless it sets the flag.
  req.flags = cdlOFNHideReadOnly;
  req.fileName = "見積";
  WhenModal<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
    d.selectFile(ToQ((dir / "見積.YZH").string()));
    static_cast<QDialog&>(d).accept();  // as the Save button does
  });
  EXPECT_EQ(ui.SaveFileDialog(req), std::optional<std::string>((dir / "見積.YZH").string()));

  req.flags = cdlOFNOverwritePrompt;
  WhenModal<QFileDialog>([&](QFileDialog& d) {
    EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
    d.reject();
  });
  EXPECT_EQ(ui.SaveFileDialog(req), std::nullopt);
  std::filesystem::remove_all(dir);
}

// A dialog browsed into a folder describes what it lists (type column, icon)
// from the names alone: reading a file to describe it hangs the program on one
// whose reading never ends (/proc/kmsg). No listed file is ever opened, the
// contents never override the name, and a pipe is described at once.
TEST_F(QtUiTest, FileDialogsDescribeFilesByNameWithoutOpeningThem) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_qt_ui_names";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"見積.YZH", std::string("PK\x03\x04\x14\0\0\0", 8)},  // a stored estimate is a zip
      {"notes.zzq", "%PDF-1.4\n"},
      {"表.txt", "%PDF-1.4\n"},
  };
  for (const Case& c : cases) std::ofstream(dir / c.name, std::ios::binary) << c.contents;
  const std::filesystem::path pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(opens, 0);
  ASSERT_GE(inotify_add_watch(opens, dir.c_str(), IN_OPEN), 0);

  FileDialogRequest req;
  req.initDir = dir.string();
  WhenModal<QFileDialog>([&](QFileDialog& d) {
    auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QMimeDatabase mimes;
    for (const Case& c : cases) {
      const QString path = ToQ((dir / c.name).string());
      EXPECT_EQ(model->index(path, 2).data().toString().toStdString(),
                mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).comment().toStdString())
          << c.name;
      model->index(path, 0).data(Qt::DecorationRole);
    }
    QElapsedTimer clock;
    clock.start();
    model->index(ToQ(pipe.string()), 2).data();
    model->index(ToQ(pipe.string()), 0).data(Qt::DecorationRole);
    EXPECT_LT(clock.elapsed(), 2000);
    d.reject();
  });
  ui.OpenFileDialog(req);

  std::string opened;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = read(opens, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
      const auto* e = reinterpret_cast<inotify_event*>(p);
      if (e->len > 0 && !(e->mask & IN_ISDIR)) opened += std::string(e->name) + " ";
    }
  close(opens);
  EXPECT_EQ(opened, "");
  std::filesystem::remove_all(dir);
}

// The size, type and date of a listed file are shown whole ("2026/12/15
// 19:17", not "2026/1…"), in the folder the dialog opens in and in one it is
// browsed into.
TEST_F(QtUiTest, FileDialogsShowSizeTypeAndDateWhole) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_qt_ui_columns";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "DATA");
  for (const char* name : {"サンプル見積.YZH", "DATA/設備サンプル見積.YZH"})
    std::ofstream(dir / name, std::ios::binary) << std::string(4630, 'x');
  const QtInJapanese japanese;

  FileDialogRequest req;
  req.filter = "TheKorvaneWinFile (*.YZH)|*.YZH";
  req.initDir = dir.string();
  std::vector<std::string> clipped;
  WhenModal<QFileDialog>([&](QFileDialog& d) {
    auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    d.resize(636, 412);
    // The cells of the size, type and date columns narrower than their text;
    // a folder whose details have not all come in yet counts as unread.
    const auto narrow = [&](const std::string& folder, bool& read) {
      std::vector<std::string> cut;
      const int rows = view->model()->rowCount(view->rootIndex());
      read = rows > 0;
      QStyleOptionViewItem option;
      option.font = view->font();
      option.fontMetrics = view->fontMetrics();
      for (int r = 0; r < rows; ++r)
        for (int c = 1; c <= 3; ++c) {
          const QModelIndex cell = view->model()->index(r, c, view->rootIndex());
          if (cell.data().toString().isEmpty() && c != 1) read = false;  // a folder has no size
          if (view->header()->sectionSize(c) < view->itemDelegateForIndex(cell)->sizeHint(option, cell).width())
            cut.push_back(folder + ": " + cell.data().toString().toStdString());
        }
      return cut;
    };
    for (const std::filesystem::path& folder : {dir, dir / "DATA"}) {
      d.setDirectory(ToQ(folder.string()));
      // Until the folder's rows and details have come in and the columns fit
      // them; columns that never fit are reported after a few seconds.
      std::vector<std::string> cut;
      bool read = false;
      QElapsedTimer clock;
      clock.start();
      do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        cut = narrow(folder.filename().string(), read);
      } while ((!read || !cut.empty()) && clock.elapsed() < 5000);
      EXPECT_TRUE(read) << folder;
      clipped.insert(clipped.end(), cut.begin(), cut.end());
    }
    d.reject();
  });
  ui.OpenFileDialog(req);
  EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
  std::filesystem::remove_all(dir);
}

// The places list at the dialog's left shows its names whole
// ("コンピュータ", not "コンピ…"), in Japanese as the program shows it.
TEST_F(QtUiTest, FileDialogsPlacesListShowsItsNamesWhole) {
  const QtInJapanese japanese;
  FileDialogRequest req;
  req.filter = "TheKorvaneWinFile (*.YZH)|*.YZH";
  req.initDir = std::filesystem::temp_directory_path().string();
  int shown = -1, needed = 0;
  WhenModal<QFileDialog>([&](QFileDialog& d) {
    d.resize(636, 412);
    auto* places = d.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr);
    // A larger type, as a desktop's font may be: the names are wider than
    // the place Qt gives the list (this runs before the dialog has shown).
    QFont larger = places->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.8);
    places->setFont(larger);
    test::Settle();
    needed = places->sizeHintForColumn(0);
    shown = places->viewport()->width();
    d.reject();
  });
  ui.OpenFileDialog(req);
  EXPECT_GT(needed, 0);
  EXPECT_GE(shown, needed);
}

// Qt's own file dialog speaks Japanese once the translations are loaded. The
// dialog is saved as a picture to look at (KORVANE_DIALOG_PICTURE, or
// /tmp/korvane_open_dialog.png).
TEST_F(QtUiTest, QtsOwnDialogsSpeakJapanese) {
  const QtInJapanese japanese;
  ASSERT_NE(japanese.translator, nullptr) << "qtbase_ja is not installed (qt6-translations-l10n)";
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);

  FileDialogRequest req;
  req.title = "ﾌｧｲﾙを開く";
  req.filter = "TheKorvaneWinFile (*.YZH)|*.YZH";
  req.initDir = std::filesystem::temp_directory_path().string();
  QString lookIn, fileName, cancel;
  WhenModal<QFileDialog>([&](QFileDialog& d) {
    if (auto* l = d.findChild<QLabel*>(QStringLiteral("lookInLabel"))) lookIn = l->text();
    if (auto* l = d.findChild<QLabel*>(QStringLiteral("fileNameLabel"))) fileName = l->text();
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text().contains(QStringLiteral("キャンセル"))) cancel = b->text();
    const char* out = std::getenv("KORVANE_DIALOG_PICTURE");
    d.grab().save(QString::fromUtf8(out && *out ? out : "/tmp/korvane_open_dialog.png"));
    d.reject();
  });
  ui.OpenFileDialog(req);

  EXPECT_FALSE(lookIn.isEmpty());
  EXPECT_NE(lookIn, Q("Look in:"));
  EXPECT_NE(fileName, Q("File &name:"));
  EXPECT_FALSE(cancel.isEmpty());
}

TEST_F(QtUiTest, PdfOutputIsAlwaysAPrinter) {
  EXPECT_TRUE(ui.PrinterInstalled());
  const std::vector<std::string> printers = ui.PrinterNames();
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ(printers.back(), kPdfPrinterName);
  const std::string def = ui.DefaultPrinterName();
  EXPECT_NE(std::find(printers.begin(), printers.end(), def), printers.end());
}

TEST_F(QtUiTest, ColourFontAndPrintDialogsTakeAndGiveTheValues) {
  WhenModal<QColorDialog>([](QColorDialog& d) {
    EXPECT_EQ(d.currentColor(), QColor(0x10, 0x20, 0x30));
    d.setCurrentColor(QColor(0xFF, 0, 0));
    d.accept();
  });
  EXPECT_EQ(ui.ColorDialog({0x302010, 0}), std::optional<long>(0x0000FF));
  WhenModal<QColorDialog>([](QColorDialog& d) { d.reject(); });
  EXPECT_EQ(ui.ColorDialog({0, 0}), std::nullopt);

  // The styles a family offers depend on the installed fonts: the effects
  // are the dialog's own.
  FontDialogRequest font;
  font.font = {"ＭＳ 明朝", 12, false, false, false, true, 0x00FF00};
  WhenModal<QFontDialog>([](QFontDialog& d) {
    EXPECT_TRUE(d.currentFont().underline());
    EXPECT_EQ(d.currentFont().pointSize(), 12);
    QFont f = d.currentFont();
    f.setStrikeOut(true);
    d.setCurrentFont(f);
    d.accept();
  });
  const std::optional<FontDialogFont> chosen = ui.FontDialog(font);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "ＭＳ 明朝");  // the stored name of the family it is drawn with
  EXPECT_TRUE(chosen->underline);
  EXPECT_TRUE(chosen->strikethru);
  EXPECT_EQ(chosen->pointSize, 12);
  EXPECT_EQ(chosen->color, 0x00FF00);
  WhenModal<QFontDialog>([](QFontDialog& d) { d.reject(); });
  EXPECT_EQ(ui.FontDialog(font), std::nullopt);

  PrintDialogRequest print;
  print.pages = {2, 4, 1, 9, 2};
  WhenModal<QPrintDialog>([](QPrintDialog& d) {
    EXPECT_EQ(d.minPage(), 1);
    EXPECT_EQ(d.maxPage(), 9);
    EXPECT_EQ(d.printer()->fromPage(), 2);
    d.accept();
  });
  const std::optional<PrintDialogPages> pages = ui.PrintDialog(print);
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->fromPage, 2);
  EXPECT_EQ(pages->toPage, 4);
  EXPECT_EQ(pages->maxPage, 9);
  EXPECT_EQ(pages->copies, 2);
}

// A plain window with one label, that may refuse to close.
class TestWindow : public QWidget {
 public:
  TestWindow() {
    auto* label = new QLabel(this);
    label->setObjectName("Label1(0)");
    resize(200, 100);
  }
  bool refuseClose = false;
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* e) override {
    ++closes;
    if (refuseClose) e->ignore();
  }
};

TEST_F(QtUiTest, NamedWindowsLoadShowAndUnload) {
  int made = 0;
  ui.RegisterWindow("Tool_Frm", [&] {
    ++made;
    return new TestWindow;
  });
  EXPECT_FALSE(ui.IsWindowLoaded("Tool_Frm"));
  EXPECT_TRUE(ui.HasWindow("Tool_Frm")) << "registered, though not loaded";
  ui.TouchWindow("Tool_Frm");
  EXPECT_FALSE(ui.IsWindowLoaded("Tool_Frm"));
  EXPECT_EQ(made, 0);

  ui.SetWindowText("Tool_Frm", "Label1(0)", "単位");  // loads it, as a property would
  ui.SetWindowText("Tool_Frm", "", "単位一覧");
  ASSERT_TRUE(ui.IsWindowLoaded("Tool_Frm"));
  auto* w = static_cast<TestWindow*>(ui.LoadedWindow("Tool_Frm"));
  EXPECT_EQ(w->findChild<QLabel*>("Label1(0)")->text(), Q("単位"));
  EXPECT_EQ(w->windowTitle(), Q("単位一覧"));
  EXPECT_FALSE(w->isVisible());

  ui.ShowModeless("Tool_Frm");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(made, 1);

  ui.SetWindowTopMost("Tool_Frm", true);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w->isVisible());
  ui.SetWindowTopMost("Tool_Frm", false);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w->isVisible());

  ui.MoveWindow("Tool_Frm", 40, 30);
  ASSERT_TRUE(ui.WindowBounds("Tool_Frm"));
  EXPECT_EQ(ui.WindowBounds("Tool_Frm")->left, 40);
  EXPECT_EQ(ui.WindowBounds("Tool_Frm")->top, 30);
  ui.SetWindowState("Tool_Frm", WindowState::Minimized);
  EXPECT_EQ(ui.GetWindowState("Tool_Frm"), WindowState::Minimized);
  ui.SetWindowState("Tool_Frm", WindowState::Normal);
  EXPECT_EQ(ui.GetWindowState("Tool_Frm"), WindowState::Normal);
  ui.SetWindowEnabled("Tool_Frm", false);
  EXPECT_FALSE(w->isEnabled());
  ui.SetWindowEnabled("Tool_Frm", true);
  EXPECT_TRUE(w->isEnabled());

  w->refuseClose = true;
  ui.UnloadWindow("Tool_Frm");
  EXPECT_TRUE(ui.IsWindowLoaded("Tool_Frm"));  // it said no
  w->refuseClose = false;
  ui.UnloadWindow("Tool_Frm");
  EXPECT_EQ(w->closes, 2);
  EXPECT_FALSE(ui.IsWindowLoaded("Tool_Frm"));
  EXPECT_EQ(ui.WindowBounds("Tool_Frm"), std::nullopt);

  ui.ShowModeless("Tool_Frm");  // a fresh load
  EXPECT_EQ(made, 2);
}

TEST_F(QtUiTest, UnknownWindowsAreHarmless) {
  ui.ShowModal("Nothing_Frm");
  ui.ShowModeless("Nothing_Frm");
  ui.SetWindowTopMost("Nothing_Frm", true);
  ui.SetWindowEnabled("Nothing_Frm", false);
  ui.UnloadWindow("Nothing_Frm");
  EXPECT_FALSE(ui.IsWindowLoaded("Nothing_Frm"));
  EXPECT_EQ(ui.GetWindowState("Nothing_Frm"), WindowState::Normal);
  EXPECT_FALSE(ui.HasWindow("Nothing_Frm"));
}

TEST_F(QtUiTest, BusyPointerIsASwitchNotAStack) {
  ui.SetBusyPointer(true);
  ui.SetBusyPointer(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // While a box is up the pointer is the arrow.
  WhenModal<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    box.buttons().front()->click();
  });
  ui.MsgBox("確認", vbOKOnly, "TheKorvane");
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui.SetBusyPointer(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtUiTest, JapaneseFacesAreDrawnWithAnInstalledFamily) {
  std::vector<std::string> families = ui.FontFamilies();
  if (std::find(families.begin(), families.end(), "IPAMincho") == families.end())
    GTEST_SKIP() << "IPAMincho is not installed";
  EXPECT_EQ(KvFont("ＭＳ 明朝", 10).family(), Q("IPAMincho"));
  EXPECT_EQ(KvFont("標準ゴシック", 10).family(), Q("IPAGothic"));
  TextSize narrow = ui.TextExtent("ABCD", "ＭＳ 明朝", 10);
  TextSize wide = ui.TextExtent("見積書式", "ＭＳ 明朝", 10);
  TextSize twoLines = ui.TextExtent("見積書式\r\nAB", "ＭＳ 明朝", 10);
  EXPECT_GT(narrow.width, 0);
  EXPECT_GT(wide.width, narrow.width);
  EXPECT_EQ(twoLines.width, wide.width);
  EXPECT_EQ(twoLines.height, 2 * wide.height);
}

TEST_F(QtUiTest, ClipboardAndDocuments) {
  ui.SetClipboardText("見積\t100");
  EXPECT_EQ(ui.ClipboardText(), "見積\t100");
  EXPECT_FALSE(ui.OpenDocument("/nonexistent/help_v.chm"));
}

}  // namespace
}  // namespace kv
