// The options, font and about windows as the user meets them through the
// seam: each opens, takes a change, and OK leaves it in the settings files;
// the editor's View and Help items open them.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/font_choice.h"
#include "app/version_text.h"
#include "app/windows/font_frm.h"
#include "app/windows/frm_select_font.h"
#include "app/windows/frm_version.h"
#include "app/windows/option_windows.h"
#include "app/windows/set_option.h"
#include "core/ini_file.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/codepage.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_helpers.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/settings_fixture.h"
#include "support/qt_test_app.h"
#include "support/when_shown.h"
#include "support/temp_folder.h"

namespace kv {
namespace {

// Builds expected texts from UTF-8 literals, so the Japanese strings below compare equal to what
// the windows hold as QString.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Types a text into a line edit, key by key, as the user does.
void Type(QLineEdit* edit, const QString& text) {
  // Each character goes in as a key press with key code 0 and the character as its text, not
  // through setText, so whatever the edit does with key presses also applies; the number filter
  // refuses "x" further down this way.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

// Selecting all and pressing Delete empties the edit through the same key path that Type uses.
void Clear(QLineEdit* edit) {
  edit->selectAll();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(edit, &del);
}

// Builds a ProgramState over a temporary folder with one level of six columns, settings files that
// hold a tax rate of 10 and the font ＭＳ 明朝, and a FONT.DAT of four fonts, then registers the
// option windows with qt so tests open them by name.
class OptionWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    st.AppPath = dir.path().string();
    std::filesystem::create_directories(dir / "WORK");
    // Work files live under WORK/EST, so the estimate's own settings file is WORK/EST.INI (see
    // EstimateIni).
    st.WorkFileBase = (dir / "WORK" / "EST").string();
    st.DataLen = 256;
    test::SetDefaultItemLayout(st);
    test::SetLevelColumns(st, 1,
                          {{"名称", "W", 20},
                           {"規格", "C", 20},
                           {"数量", "A2", 8},
                           {"単位", "C", 4},
                           {"単価", "0", 10},
                           {"金額", "A", 12, "[[C*[[E", "SUM"}});
    st.CaptionColmun1 = st.CaptionColmun2 = 1;
    st.DownCopyColmun1 = 1;
    st.DownCopyColmun2 = 2;
    st.ToTalNameColmun = 1;
    st.ToTalColmun = 6;
    // Raw 1000 matches the files' STax=10, so the rate is held in hundredths; 8.5 later reads back
    // as raw 850.
    st.STax = Currency::FromRaw(1000);
    st.MASK_NAME = {"全項目", "計算式なし", "提出用", "金額のみ", "画面５", "画面６"};
    st.SUBTOTALNAME = {"", "小計", "中計", "大計", "大大計", "大大大計", "消費税"};
    st.FontName = "ＭＳ 明朝";
    st.KVZoom = 100;
    // The Boot rate here is what txtZei starts with ("10"); the Font name is what Font_Frm first
    // selects.
    test::WriteSjisFile(Davirov(), "[Boot]\nSTax=10\n[Font]\nName=ＭＳ 明朝\n");
    test::WriteSjisFile(EstimateIni(), "[Boot]\nSTax=10\n");
    // Four lines, so Combo1 and frmSelectFont's source list both start with four entries.
    test::WriteSjisFile((dir / "FONT.DAT").string(), "ＭＳ 明朝\nＭＳ ゴシック\n標準明朝\n標準ゴシック\n");
    RegisterOptionWindows(qt, st);
  }
  // Only the menu test loads the editor; deleting it here stops it from outliving this fixture's
  // qt and st.
  void TearDown() override { delete qt.LoadedWindow(kEditWindow); }

  std::string Davirov() const { return (dir / "DAVIROV.INI").string(); }
  std::string EstimateIni() const { return st.WorkFileBase + ".INI"; }
  // v starts empty, so a key that is not found reads as ""; the font cancel test counts on that
  // for the estimate file.
  static std::string Text(const std::string& section, const std::string& key, const std::string& file) {
    std::string v;
    IniGetString(section, key, v, file);
    return v;
  }

  // Acts as the user once the modal window `name` is up.
  template <class W>
  void WhenShown(const char* name, std::function<void(W&)> act) {
    // The action has to be registered before ShowModal, which returns only after the window has
    // closed.
    test::WhenShown(qt, name, act);
  }

  test::TempFolder dir;
  // qt is declared before st, and members are built in declaration order, so st{qt} gets an
  // already constructed QtUi.
  QtUi qt;
  ProgramState st{qt};
};

TEST_F(OptionWindows, SetOptionTakesATaxRateAndOkWritesBothFiles) {
  WhenShown<SetOption>("SetOption", [](SetOption& w) {
    EXPECT_EQ(w.windowTitle(), Q("ｵﾌﾟｼｮﾝ"));
    ASSERT_EQ(w.TabS()->count(), 4);
    EXPECT_EQ(w.TabS()->tabText(3), Q("仕訳ﾌｧｲﾙ・画面調整"));
    w.TabS()->setCurrentIndex(1);
    auto* zei = w.findChild<QLineEdit*>("txtZei");
    ASSERT_NE(zei, nullptr);
    EXPECT_EQ(zei->text(), Q("10"));
    EXPECT_TRUE(zei->isVisible());
    Clear(zei);
    Type(zei, "8.5");
    w.Combo(OptCombo::AbSrc3)->activated(1);  // packed into the first slot
    w.Combo(OptCombo::AbDsc1)->activated(2);
    EXPECT_EQ(w.Combo(OptCombo::AbSrc1)->currentIndex(), 1);
    EXPECT_EQ(w.Combo(OptCombo::AbSrc3)->currentIndex(), 0);
    // Button 0 is OK, which writes the rate and the AB link settings to both DAVIROV.INI and the
    // estimate's INI.
    w.SetOPButton(0)->click();
  });
  qt.ShowModal("SetOption");
  EXPECT_FALSE(qt.IsWindowLoaded("SetOption"));
  // 8.5 is held as 850, on the same hundredths scale as the 1000 set up for 10.
  EXPECT_EQ(st.STax, Currency::FromRaw(850));
  EXPECT_TRUE(st.SheetModified);
  for (const std::string& f : {Davirov(), EstimateIni()}) {
    EXPECT_EQ(Text("Boot", "STax", f), "8.5") << f;
    EXPECT_EQ(IniGetInt("Boot", "ABLinkCount", f), 1) << f;
    EXPECT_EQ(IniGetInt("Boot", "ABLinkSrc1", f), 1) << f;
    EXPECT_EQ(IniGetInt("Boot", "ABLinkDst1", f), 2) << f;
  }
}

TEST_F(OptionWindows, SetOptionRefusesToLeaveABadRateAndCancelWritesNothing) {
  // The bytes are kept so that, after Cancel, both files can be shown to be untouched.
  const std::string davirov = test::ReadBytes(Davirov());
  const std::string estimate = test::ReadBytes(EstimateIni());
  WhenShown<SetOption>("SetOption", [this](SetOption& w) {
    w.TabS()->setCurrentIndex(1);
    auto* zei = w.findChild<QLineEdit*>("txtZei");
    Clear(zei);
    Type(zei, "abc");
    // The message box of the refused switch, answered as it comes up.
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), Q("オプション"));
      EXPECT_NE(box->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively), nullptr);
      box->close();
    });
    w.TabS()->setCurrentIndex(3);
    // Because the rate "abc" is refused, the page stays at index 1.
    EXPECT_EQ(w.TabS()->currentIndex(), 1);
    EXPECT_EQ(w.State().Tab, 2);
    // Button 1 cancels, so STax keeps raw 1000, the sheet stays unmodified and neither file
    // changes.
    w.SetOPButton(1)->click();
  });
  qt.ShowModal("SetOption");
  EXPECT_FALSE(qt.IsWindowLoaded("SetOption"));
  EXPECT_EQ(st.STax, Currency::FromRaw(1000));
  EXPECT_FALSE(st.SheetModified);
  EXPECT_EQ(test::ReadBytes(Davirov()), davirov);
  EXPECT_EQ(test::ReadBytes(EstimateIni()), estimate);
}

TEST_F(OptionWindows, SetOptionComplementBoxAndNamesPage) {
  st.SystemKind = 1;
  st.CellHabaAdjust[10] = 4;
  SetOption w(st, 100);
  w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
  w.show();
  EXPECT_EQ(w.TabS()->tabText(2), Q("ﾏｽｸ画面・合計行名称・設備計算行名称"));
  w.TabS()->setCurrentIndex(3);
  auto* haba = w.findChild<QLineEdit*>("txtHaba");
  // The field shows CellHabaAdjust[10], which is 4, padded to four characters; the spin-up button
  // raises the working copy to 5.
  EXPECT_EQ(haba->text(), Q("   4"));
  static_cast<QAbstractButton*>(w.findChild<QWidget*>("SpinButton1Up"))->click();
  EXPECT_EQ(w.State().HabaWork[10], 5);
  EXPECT_EQ(haba->text(), Q("   5"));
  Type(haba, "x");  // refused by the number filter
  EXPECT_EQ(haba->text(), Q("   5"));
  w.TabS()->setCurrentIndex(2);
  // A pasted name is taken up to its line end: the settings files refuse one.
  auto* mask = w.findChild<QLineEdit*>("txtMasuku(0)");
  // With the cursor after 全 in 全項目, only "P\tQ" of the pasted text is inserted, because the paste
  // stops at \r\n; that gives 全P\tQ項目.
  mask->setCursorPosition(1);
  QApplication::clipboard()->setText(Q("P\tQ\r\nR"));
  mask->paste();
  EXPECT_EQ(w.State().txtMasuku[0], "全P\tQ項目");
  auto* setubi = w.findChild<QRadioButton*>("OptSetubi");
  ASSERT_TRUE(setubi->isVisible());
  // Choosing 設備 shows its frame in place of the mask frame.
  setubi->click();
  EXPECT_TRUE(w.findChild<QWidget*>("FraSetubi")->isVisible());
  EXPECT_FALSE(w.findChild<QWidget*>("fraMasuku")->isVisible());
  EXPECT_EQ(w.findChild<QLabel*>("lblSName2")->text(), Q("消耗品雑材行"));
  w.reject();
}

TEST_F(OptionWindows, FontFrmOkRecordsTheFontInBothFiles) {
  WhenShown<Font_Frm>("Font_Frm", [](Font_Frm& w) {
    EXPECT_EQ(w.windowTitle(), Q("文字ﾌｫﾝﾄ指定"));
    ASSERT_EQ(w.Combo1()->count(), 4);
    EXPECT_EQ(w.Combo1()->currentText(), Q("ＭＳ 明朝"));
    w.Combo1()->setCurrentIndex(w.Combo1()->findText(Q("標準ゴシック")));
    // Command1(0) is OK, 1 is Cancel and 2 opens frmSelectFont.
    w.Command1(0)->click();
  });
  qt.ShowModal("Font_Frm");
  EXPECT_FALSE(qt.IsWindowLoaded("Font_Frm"));
  EXPECT_EQ(st.FontName, "標準ゴシック");
  EXPECT_EQ(Text("Font", "Name", Davirov()), "標準ゴシック");
  EXPECT_EQ(Text("Font", "Name", EstimateIni()), "標準ゴシック");
}

TEST_F(OptionWindows, FontFrmCancelKeepsTheFont) {
  WhenShown<Font_Frm>("Font_Frm", [](Font_Frm& w) {
    w.Combo1()->setCurrentIndex(1);
    w.Command1(1)->click();
  });
  qt.ShowModal("Font_Frm");
  EXPECT_EQ(st.FontName, "ＭＳ 明朝");
  // Cancel writes nothing, and the estimate's INI never had a [Font] section, so the key reads
  // empty.
  EXPECT_EQ(Text("Font", "Name", EstimateIni()), "");
}

TEST_F(OptionWindows, SelectFontOkRewritesFontDatAndTheFontDialogListsItAnew) {
  const std::vector<std::string> installed = qt.FontFamilies();
  // frmSelectFont's right-hand list is filled from the installed families, so at least one is
  // needed before there is a row to add.
  ASSERT_FALSE(installed.empty());
  WhenShown<Font_Frm>("Font_Frm", [this](Font_Frm& w) {
    // The inner action is registered inside the outer one, before Command1(2) opens frmSelectFont
    // modally over Font_Frm.
    WhenShown<frmSelectFont>("frmSelectFont", [](frmSelectFont& s) {
      EXPECT_EQ(s.windowTitle(), Q("使用フォント選択"));
      EXPECT_EQ(s.LstSrcFont()->count(), 4);
      ASSERT_GT(s.LstDscFont()->count(), 0);
      s.LstDscFont()->setCurrentRow(0);
      // Adding the first installed font grows the source list from 4 to 5, and OK then rewrites
      // FONT.DAT.
      s.Command(1)->click();  // < 追加(&A)
      EXPECT_EQ(s.LstSrcFont()->count(), 5);
      s.Command(3)->click();  // OK
    });
    w.Command1(2)->click();
    // Font_Frm re-reads the list and keeps ＭＳ 明朝 selected; the Cancel that follows leaves FONT.DAT
    // at five lines, since frmSelectFont's OK already wrote it.
    EXPECT_EQ(w.Combo1()->count(), 5);
    EXPECT_EQ(w.Combo1()->currentText(), Q("ＭＳ 明朝"));
    w.Command1(1)->click();
  });
  qt.ShowModal("Font_Frm");
  std::optional<std::vector<std::string>> dat = FontDatRead((dir / "FONT.DAT").string());
  ASSERT_TRUE(dat);
  EXPECT_EQ(dat->size(), 5u);
}

TEST_F(OptionWindows, VersionShowsTheBuildVersion) {
  WhenShown<frmVersion>("frmVersion", [](frmVersion& w) {
    EXPECT_EQ(w.windowTitle(), Q("ﾊﾞｰｼﾞｮﾝ情報"));
    // The label must match ProgramVersionLine exactly.
    EXPECT_EQ(w.Version()->text(), ToQ(ProgramVersionLine()));
    w.Command1()->click();
  });
  qt.ShowModal("frmVersion");
  EXPECT_FALSE(qt.IsWindowLoaded("frmVersion"));
}

TEST_F(OptionWindows, EditorMenuItemsOpenTheDialogs) {
  // The editor's menus are looked up by menu name and item index; options is item 14 and font is
  // item 2 of Menu_7Sub.
  RegisterEditorWindow(qt, st, {});
  qt.ShowModeless(kEditWindow);
  auto* editor = dynamic_cast<EDTSHEET_FRM*>(qt.LoadedWindow(kEditWindow));
  ASSERT_NE(editor, nullptr);
  QAction* options = editor->MenuAction("Menu_7Sub", 14);
  QAction* font = editor->MenuAction("Menu_7Sub", 2);
  QAction* version = editor->MenuAction("HelpVersion");
  ASSERT_TRUE(options && font && version);
  EXPECT_TRUE(options->isEnabled());
  EXPECT_TRUE(font->isEnabled());
  EXPECT_TRUE(version->isEnabled());

  bool shown = false;
  WhenShown<SetOption>("SetOption", [&shown](SetOption& w) {
    shown = true;
    w.SetOPButton(1)->click();
  });
  options->trigger();
  EXPECT_TRUE(shown);

  shown = false;
  WhenShown<Font_Frm>("Font_Frm", [&shown](Font_Frm& w) {
    shown = true;
    w.Command1(0)->click();
  });
  font->trigger();
  EXPECT_TRUE(shown);
  // After OK the font item's caption shows the current font name.
  EXPECT_EQ(font->text(), Q("ﾌｫﾝﾄ=ＭＳ 明朝"));

  shown = false;
  WhenShown<frmVersion>("frmVersion", [&shown](frmVersion& w) {
    shown = true;
    w.Command1()->click();
  });
  version->trigger();
  EXPECT_TRUE(shown);
}

// With KORVANE_SCREENSHOTS set to a folder, the four pages of the options
// dialog and the font dialogs are saved there as pictures for a look by eye.
TEST_F(OptionWindows, Screenshot) {
  const char* out = std::getenv("KORVANE_SCREENSHOTS");
  // When the variable is unset the test is skipped, so ordinary runs write no pictures.
  if (!out) GTEST_SKIP() << "KORVANE_SCREENSHOTS not set";
  const std::filesystem::path folder(out);
  st.SystemKind = 3;
  SetOption w(st, 100);
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  w.show();
  test::Settle();
  // Each page is settled before it is grabbed and saved as SetOption1.png to SetOption4.png (index
  // plus one).
  for (int tab = 0; tab < 4; ++tab) {
    w.TabS()->setCurrentIndex(tab);
    test::Settle();
    w.grab().save(QString::fromStdString((folder / ("SetOption" + std::to_string(tab + 1) + ".png")).string()));
  }
  w.reject();
  // Each window is built on the stack with delete-on-close turned off, so closing it does not
  // delete a stack object.
  Font_Frm f(st, nullptr, {});
  f.setAttribute(Qt::WA_DeleteOnClose, false);
  f.show();
  test::Settle();
  f.grab().save(QString::fromStdString((folder / "Font_Frm.png").string()));
  f.reject();
  frmSelectFont s(st);
  s.setAttribute(Qt::WA_DeleteOnClose, false);
  s.show();
  test::Settle();
  s.grab().save(QString::fromStdString((folder / "frmSelectFont.png").string()));
  frmVersion v;
  v.setAttribute(Qt::WA_DeleteOnClose, false);
  v.show();
  test::Settle();
  v.grab().save(QString::fromStdString((folder / "frmVersion.png").string()));
}

}  // namespace
}  // namespace kv
