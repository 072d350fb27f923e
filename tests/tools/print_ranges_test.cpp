// One value of a print form as the estimate's settings file or the page
// formats store it, read on every side: the print dialog at its print
// button, the detail dialog when it opens and at OK, and the print program
// from the settings copy made at each print (the printer's file with the
// estimate's print sections). Every side gives the same
// verdict, and a refusal is the same message, naming the file, the key as it
// is stored and the range.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings_text.h"
#include "editor/page_numbers.h"
#include "print/p1_setup.h"
#include "print/p2_setup.h"
#include "print/p3_setup.h"
#include "print/print_fixture.h"
#include "print/print_forms.h"
#include "print/print_info_files.h"
#include "print/kvsystem_ini.h"
#include "print_failure.h"
#include "print_settings.h"

namespace kv::test {
namespace {

// Form 1, A4縦, on the page format A4縦 (桁 100, 行 70): leftmost spacing
// 0..60; with the spacing 2, columns 40..98; rows 1..32; with 96 columns a
// left margin of 0..4; with 2 rows a top margin of 0..122.
class PrintRangeSides : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    StandIn("DOZUR3.exe", "true");
    st.LevelCount = 3;
    st.UsedRows = 5;
    st.PrintRowFrom = 1;
    st.PrintRowTo = 5;
    st.PrintRequest = "1";
    ThreeRowsEstimate();
    PageNumbersWrite(st);
  }

  std::string Formats() const { return st.AppPath + "/MTMPRNW.INI"; }

  // The estimate's settings file and the page formats as the table starts
  // from, then one value changed; the printer's file as another estimate
  // left it.
  void Store(bool inFormats, const std::string& section, const std::string& key, const std::string& value) {
    app.Write("Test Printer.INI", PrintSettingsText());
    app.Write("WORK/EST.INI", PrintSettingsText());
    IniPutString("左マージン", "A4縦", "0", EstimateIni());
    IniPutString("上マージン", "A4縦", "2", EstimateIni());
    app.Write("MTMPRNW.INI", ToSjis("[A4縦]\r\n桁=100\r\n行=70\r\n用紙=A4\r\n"));
    IniPutString(section, key, value, inFormats ? Formats() : EstimateIni());
  }

  // The settings copy as the print makes it.
  std::filesystem::path Copy() {
    std::error_code ec;
    EXPECT_TRUE(KvSystemIniWrite(st, PrinterIni(), RecordPrintSections(st), {}, "", ec));
    return app.path() / "KVSYSTEM.INI";
  }

  // The print program's verdict: "" or its message.
  std::string ProgramVerdict() {
    const std::filesystem::path copy = Copy();
    try {
      print_program::ReadPageForm(copy, Formats(), 1, print_program::SettingsOrigin(copy, "印刷件数", PrinterIni()));
    } catch (const print_program::PrintFailure& f) {
      return f.what();
    }
    return {};
  }

  // The message the side showed since `before` prompts, "" for none.
  std::string ShownSince(size_t before, const char* title) {
    if (ui.Prompts().size() == before) return {};
    EXPECT_EQ(ui.Prompts().size(), before + 1);
    EXPECT_EQ(ui.Prompts().back().title, title);
    return ui.Prompts().back().text;
  }
};

TEST_F(PrintRangeSides, OneVerdictAndOneMessageOnEverySide) {
  enum class Refused { No, InSettings, InFormats, NotSet };
  struct Case {
    bool inFormats;
    const char* section;
    const char* key;
    const char* value;
    Refused refused;
    const char* named;  // the key as stored and its range, as the refusal names them
  };
  const Case cases[] = {
      {false, "印刷件数", "A4縦", "1", Refused::No, ""},
      {false, "印刷件数", "A4縦", "32", Refused::No, ""},
      {false, "印刷件数", "A4縦", "0", Refused::InSettings, "[印刷件数] A4縦=0 は 1 から 32"},
      {false, "印刷件数", "A4縦", "33", Refused::InSettings, "[印刷件数] A4縦=33 は 1 から 32"},
      {false, "印刷件数", "A4縦", "100", Refused::InSettings, "[印刷件数] A4縦=100 は 1 から 32"},
      {false, "印刷件数", "A4縦", "2000000000", Refused::InSettings, "[印刷件数] A4縦=2000000000 は 1 から 32"},
      {false, "印刷件数", "A4縦", "99999999999", Refused::InSettings, "[印刷件数] A4縦=99999999999 は 1 から 32"},
      {false, "印刷件数", "A4縦", "-25", Refused::InSettings, "[印刷件数] A4縦=-25 は 1 から 32"},
      {false, "印刷件数", "A4縦", "abc", Refused::InSettings, "[印刷件数] A4縦=abc は 1 から 32"},
      {false, "印刷件数", "A4縦", "25行", Refused::InSettings, "[印刷件数] A4縦=25行 は 1 から 32"},
      {false, "印刷件数", "A4縦", "", Refused::NotSet, ""},
      {false, "印刷桁数", "A4縦", "40", Refused::No, ""},
      {false, "印刷桁数", "A4縦", "98", Refused::No, ""},
      {false, "印刷桁数", "A4縦", "39", Refused::InSettings, "[印刷桁数] A4縦=39 は 40 から 98"},
      {false, "印刷桁数", "A4縦", "99", Refused::InSettings, "[印刷桁数] A4縦=99 は 40 から 98"},
      {false, "印刷桁数", "A4縦", "2147483648", Refused::InSettings, "[印刷桁数] A4縦=2147483648 は 40 から 98"},
      {false, "印刷桁数", "A4縦", "-96", Refused::InSettings, "[印刷桁数] A4縦=-96 は 40 から 98"},
      {false, "左マージン", "A4縦", "4", Refused::No, ""},
      {false, "左マージン", "A4縦", "", Refused::No, ""},
      {false, "左マージン", "A4縦", "5", Refused::InSettings, "[左マージン] A4縦=5 は 0 から 4"},
      {false, "左マージン", "A4縦", "-1", Refused::InSettings, "[左マージン] A4縦=-1 は 0 から 4"},
      {false, "左マージン", "A4縦", "2000000000", Refused::InSettings, "[左マージン] A4縦=2000000000 は 0 から 4"},
      {false, "左マージン", "A4縦", "x", Refused::InSettings, "[左マージン] A4縦=x は 0 から 4"},
      {false, "上マージン", "A4縦", "0", Refused::No, ""},
      {false, "上マージン", "A4縦", "122", Refused::No, ""},
      {false, "上マージン", "A4縦", "123", Refused::InSettings, "[上マージン] A4縦=123 は 0 から 122"},
      {false, "上マージン", "A4縦", "4294967296", Refused::InSettings, "[上マージン] A4縦=4294967296 は 0 から 122"},
      {false, "上マージン", "A4縦", "2a", Refused::InSettings, "[上マージン] A4縦=2a は 0 から 122"},
      {false, "最左スペーシング", "A4縦", "0", Refused::No, ""},
      {false, "最左スペーシング", "A4縦", "4", Refused::No, ""},
      // 60 leaves room for 40 columns only.
      {false, "最左スペーシング", "A4縦", "60", Refused::InSettings, "[印刷桁数] A4縦=96 は 40 から 40"},
      {false, "最左スペーシング", "A4縦", "61", Refused::InSettings, "[最左スペーシング] A4縦=61 は 0 から 60"},
      {false, "最左スペーシング", "A4縦", "-1", Refused::InSettings, "[最左スペーシング] A4縦=-1 は 0 から 60"},
      {true, "A4縦", "桁", "9999", Refused::No, ""},
      {true, "A4縦", "桁", "10000", Refused::InFormats, "[A4縦] 桁=10000 は 40 から 9999"},
      {true, "A4縦", "桁", "39", Refused::InFormats, "[A4縦] 桁=39 は 40 から 9999"},
      {true, "A4縦", "桁", "百", Refused::InFormats, "[A4縦] 桁=百 は 40 から 9999"},
      {true, "A4縦", "行", "9999", Refused::No, ""},
      {true, "A4縦", "行", "6", Refused::InFormats, "[A4縦] 行=6 は 7 から 9999"},
      // Seven lines hold one row.
      {true, "A4縦", "行", "7", Refused::InSettings, "[印刷件数] A4縦=2 は 1 から 1"},
      {true, "A4縦", "行", "-70", Refused::InFormats, "[A4縦] 行=-70 は 7 から 9999"},
  };
  const std::string detailKeys[] = {"印刷桁数", "印刷件数", "左マージン", "上マージン"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
    Store(c.inFormats, c.section, c.key, c.value);
    std::string expected;
    switch (c.refused) {
      case Refused::No: break;
      case Refused::InSettings:
        expected = "印刷設定 [ " + EstimateIni() + " ] の " + c.named + " までの整数ではありません。";
        break;
      case Refused::InFormats:
        expected = "用紙の制限値ファイル [ " + Formats() + " ] の " + c.named + " までの整数ではありません。";
        break;
      case Refused::NotSet: expected = "用紙タイプ [ A4縦 ] の印刷件数が設定されていないため、印刷できません。"; break;
    }
    const bool accepted = expected.empty();
    EXPECT_EQ(ProgramVerdict(), expected);

    // The print dialog's print button.
    size_t before = ui.Prompts().size();
    if (!accepted) ui.AnswerMsgBox(vbOK);
    {
      P1SetUpForm print(st);
      print.Form_Load();
      print.Form_Activate();
      print.cmndPrint_Click();
      EXPECT_EQ(ShownSince(before, "印刷"), expected);
      EXPECT_EQ(print.Unloaded(), accepted);
    }

    // The detail dialog: when it opens, then OK with the boxes as they open.
    Store(c.inFormats, c.section, c.key, c.value);
    before = ui.Prompts().size();
    if (!accepted) ui.AnswerMsgBox(vbOK).AnswerMsgBox(vbOK);
    P3SetUpForm detail(st);
    detail.Form_Load();
    EXPECT_EQ(ShownSince(before, "印刷詳細設定"), expected);
    for (size_t i = 0; i < 4; ++i)
      if (!c.inFormats && c.section == detailKeys[i] && *c.value != '\0')
        EXPECT_EQ(TrimBlanks(detail.Text1[i].text), c.value);  // as it is stored
    before = ui.Prompts().size();
    detail.cmdOK_Click();
    EXPECT_EQ(ShownSince(before, "印刷詳細設定"), expected);
    EXPECT_EQ(detail.Unloaded(), accepted);
    // Refused: nothing written, the printer's settings keep their rows and
    // the estimate's the value as it is stored.
    if (!accepted) {
      EXPECT_EQ(Get(PrinterIni(), "印刷件数", "A4縦"), "2");
      if (!c.inFormats) EXPECT_EQ(Get(EstimateIni(), c.section, c.key), c.value);
    }
    ui.ExpectAllAnswered();
  }
}

// The line widths: the set-up dialog when it opens (untitled, it reads the
// template, which the untitled estimate's settings come from) and the print
// program from the copy.
TEST_F(PrintRangeSides, LineWidthsOnBothSides) {
  st.WorkFileBase = st.AppPath + "/WORK/無題";
  const struct {
    const char* key;
    const char* value;
    bool refused;
  } cases[] = {
      {"Top", "0", false},         {"Top", "10", false},         {"Top", "11", true},
      {"Top", "-1", true},         {"項目欄下線幅", "2000000000", true}, {"合計行上線幅", "細", true},
      {"Sp999w", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    app.Write("Test Printer.INI", PrintSettingsText());
    app.Write("DAVIROV.INI", PrintSettingsText());
    IniPutString("枠線スタイル", c.key, c.value, TemplateIni());
    const std::string expected =
        c.refused ? "印刷設定 [ " + TemplateIni() + " ] の [枠線スタイル] " + c.key + "=" + c.value + " は 0 から 10 までの整数ではありません。"
                  : "";
    const std::filesystem::path copy = Copy();
    std::string program;
    try {
      print_program::ReadPageLook(copy, "A4縦", print_program::SettingsOrigin(copy, "枠線スタイル", PrinterIni()));
    } catch (const print_program::PrintFailure& f) {
      program = f.what();
    }
    EXPECT_EQ(program, expected);

    const size_t before = ui.Prompts().size();
    if (c.refused) ui.AnswerMsgBox(vbOK);
    P2SetUpForm setUp(st);
    setUp.Form_Load();
    EXPECT_EQ(ShownSince(before, "印刷設定"), expected);
    ui.ExpectAllAnswered();
  }
}

}  // namespace
}  // namespace kv::test
