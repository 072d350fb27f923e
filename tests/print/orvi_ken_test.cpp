// The special print set-up: the column lists from the level's captions, the
// refusals (no choice, a text column), and the roads after OK: untitled,
// switched and renumbered (Yes), switched back (No), a recording that fails.
#include "print/orvi_ken.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/page_numbers.h"
#include "print/file_write_order.h"
#include "print/print_fixture.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

class OrviKenTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    st.SpecialPrintSpec = true;
    st.OrviKenPrn = 0;
    st.OrviSUU = 2;
    st.OrviTANKA = 2;
    // The level's caption row: 19 leading spaces, then the two column captions at their padded
    // widths, then blank padding; the lists show exactly those two captions, trailing spaces
    // included.
    st.LevelCaption[1] = std::string(19, ' ') + ToSjis("名称      数量        ") + std::string(215, ' ');
    st.CurrentFilePath = st.AppPath + "/DATA/EST.YZH";
  }
  // The port's callback counts unloads, so a test can see whether the form closed; Form_Load fills
  // the lists and the check box from st.
  std::unique_ptr<OrviKenForm> Open() {
    auto form = std::make_unique<OrviKenForm>(st, OrviKenPort{[this] { ++unloads; }});
    form->Form_Load();
    return form;
  }
  int unloads = 0;
};

TEST_F(OrviKenTest, ListsShowTheColumnsAndTheStoredChoices) {
  // The stored choices are one-based: OrviSUU 2 selects index 1, and a number with no column
  // behind it leaves the list unselected (-1).
  st.OrviTANKA = 5;  // no such column
  auto f = Open();
  EXPECT_EQ(f->Combo1.items, (std::vector<std::string>{"名称      ", "数量        "}));
  EXPECT_EQ(f->Combo1.index, 1);
  EXPECT_EQ(f->Combo2.index, -1);
  EXPECT_EQ(f->Check1.value, 0);
}

TEST_F(OrviKenTest, ColumnsMustBeNumericAndChosenBothBeforeEitherIsStored) {
  struct Case {
    int quantity, unitPrice;
    const char* message;
  };
  // Index -1 is no choice, and index 0 is the 名称 column, which is refused as well; the quantity
  // box is checked before the unit-price box.
  const Case cases[] = {{-1, 1, "数量欄に正しい項目を設定してください。"},
                        {0, 1, "数量欄に正しい項目を設定してください。"},
                        {1, -1, "単価欄に正しい項目を設定してください。"},
                        {1, 0, "単価欄に正しい項目を設定してください。"}};
  for (const Case& c : cases) {
    auto f = Open();
    f->Combo1.index = c.quantity;
    f->Combo2.index = c.unitPrice;
    // A sentinel that must survive a refusal; it is reset to SetUp's value at the end of each
    // pass.
    st.OrviSUU = 9;
    ui.AnswerMsgBox(vbOK, c.message);
    f->Command1_Click(0);
    ui.ExpectAllAnswered();
    EXPECT_EQ(ui.Prompts().back().style, vbOKOnly);
    EXPECT_EQ(st.OrviSUU, 9);  // nothing stored
    EXPECT_FALSE(f->Unloaded());
    st.OrviSUU = 2;
  }
}

TEST_F(OrviKenTest, RoadsAfterOk) {
  struct Case {
    const char* road;
    bool untitled;
    bool switchOn;
    int answer;         // 0: no question
    bool recordFails;
    int kenPrn;         // afterwards
    std::string davirov;  // [特殊仕様印刷] OrviKenPrn in DAVIROV.INI
    std::string estimate;
    bool renumbered;
  };
  // An empty expected value means the key was not written: each pass first blanks it in the
  // estimate's file.
  const Case cases[] = {
      {"untitled: no question, DAVIROV.INI only", true, true, 0, false, 1, "1", "", false},
      {"columns only: no question", false, false, 0, false, 0, "0", "0", false},
      {"switched on, Yes", false, true, vbYes, false, 1, "1", "1", true},
      {"switched on, No", false, true, vbNo, false, 0, "0", "", false},
      {"switched on, Yes, the recording fails", false, true, vbYes, true, 0, "0", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    app.Write("DAVIROV.INI", PrintSettingsText());
    app.Write("WORK/EST.INI", PrintSettingsText());
    IniPutString("特殊仕様印刷", "OrviKenPrn", "", EstimateIni());
    ThreeRowsEstimate();
    st.OrviKenPrn = 0;
    st.OrviSUU = st.OrviTANKA = 1;
    st.WorkFileBase = st.AppPath + (c.untitled ? "/WORK/無題" : "/WORK/EST");
    st.SheetModified = true;
    st.PackPending = false;
    st.PageNumbersLast = {};
    RecordingSheet sheet;
    // The recording sheet's result decides whether the Yes road's save succeeds.
    sheet.recordResult = !c.recordFails;
    st.sheetEngine = &sheet;
    unloads = 0;
    auto f = Open();
    f->Check1.value = c.switchOn ? 1 : 0;
    f->Combo1.index = 1;
    f->Combo2.index = 1;
    // Only a titled estimate with the switch turned on asks this question; the other roads must
    // not prompt at all.
    if (c.answer != 0) ui.AnswerMsgBox(c.answer, "現在編集中の見積データ [ EST ] を保存して\rページ番号の再設定を行います。");
    f->Command1_Click(0);
    ui.ExpectAllAnswered();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(st.OrviKenPrn, c.kenPrn);
    // Index 1 stores 2, unless the answer was No or the recording failed; then the columns keep
    // the 1 set above.
    const bool kept = c.answer == vbNo || c.recordFails;
    EXPECT_EQ(st.OrviSUU, kept ? 1 : 2);
    EXPECT_EQ(st.OrviTANKA, kept ? 1 : 2);
    EXPECT_EQ(Get(TemplateIni(), "特殊仕様印刷", "OrviKenPrn"), c.davirov);
    EXPECT_EQ(Get(EstimateIni(), "特殊仕様印刷", "OrviKenPrn"), c.estimate);
    EXPECT_EQ(st.PageNumbersLast.known, c.renumbered);
    if (c.renumbered) {
      EXPECT_TRUE(st.PageNumbersLast.specialForm);
      EXPECT_TRUE(sheet.Has("LevelSheetRecord()"));
      EXPECT_FALSE(st.SheetModified);
      EXPECT_TRUE(st.PackPending);
    }
    if (c.recordFails) { EXPECT_TRUE(st.SheetModified); }
    // The sheet is local to this pass, so the pointer is cleared before it goes out of scope.
    st.sheetEngine = nullptr;
  }
}

}  // namespace
}  // namespace kv::test
