// The project-information window's logic over a plain grid: loading the
// labels and values with the kept place and zoom, the edits and their byte
// limits, the keys, the Edit menu, saving, and the close with its question.
#include "editor/kouji_sht.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/help_recorder.h"
#include "core/ini_file.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_keys.h"
#include "platform/grid/grid_metrics.h"
#include "platform/grid/grid_model.h"
#include "state/program_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace kv {
namespace {

// The exact text of the close question; ScriptedUi pairs each queued answer with a message box
// showing this text.
constexpr const char* kQuestion = "工事情報の内容は変更されています。\n保存しますか?";

// Records are fixed-width and space-padded, so expected cells are built with this. For example,
// "本社ビル新築工事" is 16 Shift-JIS bytes, and 24 blanks bring it to a 40-byte value.
std::string Blanks(int n) { return std::string(size_t(n), ' '); }

class KoujiShtTest : public ::testing::Test {
 protected:
  // Each test starts with a three-line label file, a values file, and a complete kept rectangle in
  // KVSSYS.INI under the application path.
  void SetUp() override {
    grid.SetFontMetrics(&metrics);
    st.AppPath = dir.path().string();
    std::filesystem::create_directories(dir / "WORK");
    st.WorkFileBase = (dir / "WORK" / "EST").string();
    st.CurrentFilePath = (dir / "EST.YZH").string();
    dir.Write("SUBTITLE.DAT", ToSjis("工事名称\r\n工事場所\r\n工期\r\n"));
    // The first record fills its 40 bytes exactly, so "東京都" starts record 2 and the file ends
    // after its 6 bytes, giving a partial last record.
    dir.Write("WORK/EST.YT", ToSjis("本社ビル新築工事") + Blanks(24) + ToSjis("東京都"));
    Ini("工事情報画面", "Left", "100");
    Ini("工事情報画面", "Top", "200");
    Ini("工事情報画面", "Width", "9000");
    Ini("工事情報画面", "Height", "5000");
  }
  // The window is destroyed first. The grid's pointer to the fixture-owned metrics is cleared only
  // after that.
  void TearDown() override {
    sht.reset();
    grid.SetFontMetrics(nullptr);
  }

  // An ASSERT inside a void helper ends only the helper, not the test that called it.
  void Ini(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(IniPutString(section, key, value, dir / "KVSSYS.INI"));
  }
  std::string IniValue(const char* section, const char* key) {
    std::string v;
    IniGetString(section, key, v, dir / "KVSSYS.INI");
    return v;
  }

  // Each port callback records into a fixture field, so tests can check the caption, placement,
  // centring, zoom check, popups and unloads. Calling Load again replaces the window.
  void Load() {
    KoujiShtPort port;
    port.SetCaption = [this](const std::string& c) { caption = c; };
    port.Place = [this](const WindowRect& r) { placed = r; };
    port.CenterAtWidth = [this](int w) { centredWidth = w; };
    port.ZoomCheck = [this](int i) { checkedZoom = i; };
    port.EditMenuPopup = [this] { ++popups; };
    port.Unload = [this] { ++unloads; };
    // The new window is built before unique_ptr assignment destroys any earlier one.
    sht = std::make_unique<KoujiSht>(st, grid, std::move(port));
    sht->Form_Load();
  }

  // Opens the cell as the user would (typing for values, F2 for labels) and
  // ends the edit with `text`.
  void Edit(int col, int row, const std::string& text) {
    grid.SetCursor(col, row);
    grid.KeyDown(gridkey::kF2, false, false);
    // If the cell did not open, this stops the helper so no text is committed to a closed editor.
    ASSERT_TRUE(grid.Editing());
    grid.CommitEdit(text);
  }

  test::TempFolder dir;
  // Members are built in declaration order, so ui exists before st and metrics receive it.
  test::ScriptedUi ui;
  ProgramState st{ui};
  UiGridFontMetrics metrics{ui};
  GridModel grid;
  std::unique_ptr<KoujiSht> sht;
  std::string caption;
  // Stays empty when Place was never called.
  std::optional<WindowRect> placed;
  std::optional<int> centredWidth;
  // -1 means no zoom menu item has been checked yet.
  int checkedZoom = -1;
  int popups = 0;
  int unloads = 0;
};

// A kept zoom of 80 must reach the window, the grid and menu item 2.
TEST_F(KoujiShtTest, LoadShowsTheLabelsAndValuesAtTheKeptPlaceAndZoom) {
  Ini("ズーム倍率", "KouziZoom", "80");
  Load();
  EXPECT_EQ(caption, "< " + st.CurrentFilePath + " > 工事情報 ");
  // The label file has 3 lines, yet the grid always gets 50 data rows.
  EXPECT_EQ(grid.RowCount(), 50);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.CellText(1, 0), "工事情報　項目名");
  EXPECT_EQ(grid.CellText(1, 1), "工事名称");
  EXPECT_EQ(grid.CellText(1, 3), "工期");
  EXPECT_EQ(grid.CellText(1, 4), "") << "no line in the label file";
  EXPECT_EQ(grid.CellText(2, 1), "本社ビル新築工事" + Blanks(24));
  EXPECT_EQ(grid.CellText(2, 2), "東京都" + Blanks(34)) << "a partial last record, padded";
  // The 46-byte values file holds no third record, so this cell is empty rather than padded.
  EXPECT_EQ(grid.CellText(2, 3), "");
  EXPECT_EQ(sht->KjItemName()[0], "工事名称");
  EXPECT_EQ(sht->KjContent()[0], "本社ビル新築工事" + Blanks(24));
  EXPECT_FALSE(sht->KjChanged());
  // The cursor opens on the first value, column 2 of data row 1. Row 0 holds the headers.
  EXPECT_EQ(grid.CurrentCol(), 2);
  EXPECT_EQ(grid.CurrentRow(), 1);
  EXPECT_EQ(grid.EditMode(), 9);
  EXPECT_GT(grid.ColWidth(2), grid.ColWidth(1));
  ASSERT_TRUE(placed);
  EXPECT_EQ((std::vector<int>{placed->left, placed->top, placed->width, placed->height}),
            (std::vector<int>{100, 200, 9000, 5000}));
  EXPECT_FALSE(centredWidth);
  EXPECT_EQ(sht->KjZoom(), 80);
  EXPECT_EQ(grid.Zoom(), 80);
  EXPECT_EQ(checkedZoom, 2);  // "80%"
  // The floating windows leave the topmost band under this modal window.
  EXPECT_EQ(ui.CallsStartingWith("SendWindowToBottom("),
            std::vector<std::string>{"SendWindowToBottom(EDTSHEET_FRM)"});
}

TEST_F(KoujiShtTest, WithoutKeptValuesTheWindowIsCentredAtItsColumnsAndShownAtFullSize) {
  struct Case {
    const char* name;
    const char* zoom;  // nullptr: no key
    int expectZoom;
    int expectItem;
  };
  // Per this table, a zoom outside the accepted set falls back to 100 with item 0, and 60 checks
  // item 4.
  const Case cases[] = {{"no zoom kept", nullptr, 100, 0},
                        {"not one of the five", "55", 100, 0},
                        {"60", "60", 60, 4}};
  ASSERT_TRUE(IniDeleteSection("工事情報画面", dir / "KVSSYS.INI"));
  // A lone Left key is not a usable rectangle, so the window must be centred instead.
  Ini("工事情報画面", "Left", "300");  // a rectangle without its other keys
  for (const Case& c : cases) {
    // The section is cleared each round so an earlier case's zoom key cannot leak into the next
    // one.
    IniDeleteSection("ズーム倍率", dir / "KVSSYS.INI");
    if (c.zoom != nullptr) Ini("ズーム倍率", "KouziZoom", c.zoom);
    placed.reset();
    centredWidth.reset();
    Load();
    EXPECT_FALSE(placed) << c.name;
    ASSERT_TRUE(centredWidth) << c.name;
    const int columns = grid.ColWidth(0) + grid.ColWidth(1) + grid.ColWidth(2);
    // The width is the three columns plus 4, converted by WidthToPoint32, then multiplied by 20
    // twips per point.
    EXPECT_EQ(*centredWidth, WidthToPoint32(grid, columns + 4) * 20) << c.name;
    EXPECT_EQ(*centredWidth, sht->ColumnsWidthTwips()) << c.name;
    EXPECT_EQ(sht->KjZoom(), c.expectZoom) << c.name;
    EXPECT_EQ(grid.Zoom(), c.expectZoom) << c.name;
    EXPECT_EQ(checkedZoom, c.expectItem) << c.name;
  }
}

// A kept rectangle larger than the screen, or off it, opens the window on
// the screen at the screen's size at most.
TEST_F(KoujiShtTest, AKeptRectangleIsBroughtOntoTheScreen) {
  // At 15 twips per pixel, 1024 x 768 gives 15360 x 11520 twips.
  ui.screen = {1024, 768};  // 15360 x 11520 twips
  Ini("工事情報画面", "Left", "-2147483648");
  Ini("工事情報画面", "Top", "20000");
  Ini("工事情報画面", "Width", "2147483647");
  Ini("工事情報画面", "Height", "3000");
  Load();
  ASSERT_TRUE(placed);
  // Worked through: Left INT_MIN becomes 0, Width INT_MAX shrinks to 15360, and Height stays 3000.
  // Top 20000 moves to 11520 − 3000 = 8520 so the window ends at the screen's bottom.
  EXPECT_EQ((std::vector<int>{placed->left, placed->top, placed->width, placed->height}),
            (std::vector<int>{0, 8520, 15360, 3000}));
}

TEST_F(KoujiShtTest, LabelsOpenOnlyByF2OrADoubleClickAndValuesOnTyping) {
  Load();
  grid.SetCursor(1, 2);
  // The label column uses edit mode 15 and the value column mode 9; the differing modes are what
  // block start-by-typing here.
  EXPECT_EQ(grid.EditMode(), 15);
  EXPECT_FALSE(grid.StartEditByTyping('A', "A"));
  EXPECT_FALSE(grid.Editing());
  grid.KeyDown(gridkey::kF2, false, false);
  EXPECT_TRUE(grid.Editing());
  grid.CancelEdit();
  grid.DoubleClick(1, 2);
  EXPECT_TRUE(grid.Editing());
  EXPECT_TRUE(sht->KjChanged());
  grid.CancelEdit();
  grid.SetCursor(2, 2);
  EXPECT_TRUE(grid.StartEditByTyping('A', "A"));
}

// Each case uses its own row, so a result can only come from that case's edit.
TEST_F(KoujiShtTest, AnEndedEditIsCutToItsFirstLineAndTwentyOrFortyBytes) {
  struct Case {
    const char* name;
    int col;
    std::string typed;
    std::string kept;
  };
  // "a" plus 9 double-byte characters is 19 bytes, so one more double-byte character would cross
  // the 20-byte label limit.
  const std::string a9 = "a" + std::string("あいうえおかきくけ");  // 19 bytes
  // For the split value: "a" plus 19 double-byte characters is 39 bytes; the next character would
  // end at byte 41, so one blank fills byte 40 instead. Trailing blanks beyond the limit are not
  // cut.
  const Case cases[] = {
      {"label of 25 bytes", 1, "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
      {"label: a double-byte character across the limit", 1, a9 + "こ", a9 + " "},
      {"value of 45 bytes, split character at the limit",
       2, "a" + std::string("あいうえおかきくけこさしすせそたちつてとな"),
       "a" + std::string("あいうえおかきくけこさしすせそたちつて") + " "},
      {"value with trailing blanks past the limit is kept", 2, "工事" + Blanks(50), "工事" + Blanks(50)},
      {"value of exactly 40 bytes", 2, std::string(40, 'v'), std::string(40, 'v')},
      {"value pasted with a line end keeps its first line", 2, "ABC\nPRN_LOOP=99", "ABC"},
      {"label pasted with CR LF keeps its first line", 1, "P\tQ\r\nR", "P\tQ"},
      {"value whose first line is longer than the limit", 2, std::string(45, 'w') + "\rX", std::string(40, 'w')},
  };
  Load();
  int row = 1;
  for (const Case& c : cases) {
    Edit(c.col, row, c.typed);
    EXPECT_EQ(grid.CellText(c.col, row), c.kept) << c.name;
    // Grid rows count from 1 below the header, while the lists count from 0, hence row − 1.
    const KoujiTexts& entries = c.col == 1 ? sht->KjItemName() : sht->KjContent();
    EXPECT_EQ(entries[size_t(row - 1)], c.kept) << c.name;
    ++row;
  }
  EXPECT_TRUE(sht->KjChanged());
}

TEST_F(KoujiShtTest, AnyKeyMarksAChangeAndDeleteBlanksTheCell) {
  Load();
  // A key that only moves the cursor still marks the window changed.
  grid.KeyDown(gridkey::kDown, false, false);  // only a move
  EXPECT_TRUE(sht->KjChanged());
  EXPECT_EQ(grid.CurrentRow(), 2);
  EXPECT_TRUE(grid.KeyDown(gridkey::kDelete, false, false)) << "consumed";
  // The Delete key fills the cell to its column's width: 40 blanks for a value, 20 for a label.
  EXPECT_EQ(grid.CellText(2, 2), Blanks(40));
  EXPECT_EQ(sht->KjContent()[1], Blanks(40));
  grid.SetCursor(1, 1);
  grid.KeyDown(gridkey::kDelete, false, false);
  EXPECT_EQ(grid.CellText(1, 1), Blanks(20));
  EXPECT_EQ(sht->KjItemName()[0], Blanks(20));
  EXPECT_EQ(grid.CellText(1, 2), "工事場所") << "only the cursor cell";
}

TEST_F(KoujiShtTest, TheEditMenuCutsCopiesPastesAndDeletes) {
  struct Paste {
    const char* name;
    std::string clipboard;
    std::string cell;
  };
  const Paste pastes[] = {
      {"first line of CR LF lines", "第一行\r\n第二行", "第一行"},
      {"first line of LF lines", "first\nsecond", "first"},
      {"first field", "名称\t規格\t数量", "名称"},
      {"cut to the value's 40 bytes", std::string(38, 'x') + "工事", std::string(38, 'x') + "工"},
  };
  Load();
  for (const Paste& p : pastes) {
    ui.clipboard = p.clipboard;
    // Per the expectations here, menu item 1 cuts, 2 copies, 3 pastes and 4 deletes. Paste keeps
    // only the first line or first tab field, cut to the column's bytes.
    sht->KoujiMenu_2Sub_Click(3);
    EXPECT_EQ(grid.CellText(2, 1), p.cell) << p.name;
    EXPECT_EQ(sht->KjContent()[0], p.cell) << p.name;
  }
  grid.SetCursor(1, 2);
  sht->KoujiMenu_2Sub_Click(2);
  EXPECT_EQ(ui.clipboard, "工事場所");
  EXPECT_EQ(grid.CellText(1, 2), "工事場所");
  sht->KoujiMenu_2Sub_Click(1);
  EXPECT_EQ(ui.clipboard, "工事場所");
  // Unlike the Delete key, the menu's cut and delete leave 40 blanks even in the label column.
  EXPECT_EQ(grid.CellText(1, 2), Blanks(40));
  EXPECT_EQ(sht->KjItemName()[1], Blanks(40));
  grid.SetCursor(1, 3);
  sht->KoujiMenu_2Sub_Click(4);
  EXPECT_EQ(sht->KjItemName()[2], Blanks(40));
  EXPECT_TRUE(sht->KjChanged());

  // The menu is the grid's popup menu on a cell, not on the headers.
  grid.RightButtonDown(2, 5);
  // Column 0 is the header column, so only the right click at (2, 5) counts as a popup.
  grid.RightButtonDown(0, 5);
  EXPECT_EQ(popups, 1);
}

// A character Shift-JIS cannot hold never reaches the files as "?": the
// cells' editors refuse it as it is typed (the grid's byte limits), and an
// edit or a paste that still holds one is refused with a message naming it,
// the cell keeping its text. The file holds what was typed.
TEST_F(KoujiShtTest, ACharacterOutsideShiftJisIsRefusedAndTheFileHoldsWhatWasTyped) {
  Load();
  EXPECT_EQ(grid.ColumnEditBytes(1), 20);
  EXPECT_EQ(grid.ColumnEditBytes(2), 40);
  const std::string told = "保存できない文字が含まれています: 「𠮷」";
  // Four answers are queued: the direct event, the value edit, the label edit, and the paste each
  // show one message.
  ui.AnswerMsgBox(vbOK, told).AnswerMsgBox(vbOK, told).AnswerMsgBox(vbOK, told);
  ui.AnswerMsgBox(vbOK, "保存できない文字が含まれています: 「😀」");
  ASSERT_TRUE(grid.events.EditCharRefused);
  // Calls the grid's refused-character event directly, as the cell editor would when typing.
  grid.events.EditCharRefused("𠮷");
  const std::string place = grid.CellText(2, 2);
  // The message names 𠮷, though the text also holds 😀. The cell keeps its earlier text.
  Edit(2, 2, "吉野家𠮷野家😀テスト髙橋");
  EXPECT_EQ(grid.CellText(2, 2), place);
  Edit(1, 2, "工事𠮷場所");
  EXPECT_EQ(grid.CellText(1, 2), "工事場所");
  grid.SetCursor(2, 2);
  ui.clipboard = "工事😀X";
  sht->KoujiMenu_2Sub_Click(3);
  EXPECT_EQ(grid.CellText(2, 2), place);
  EXPECT_EQ(ui.MessageTexts().size(), 4u);

  // 髙 is representable in Shift-JIS, so this edit is accepted and saved.
  Edit(2, 2, "吉野家野家テスト髙橋");
  sht->KoujiMenu_1sub_Click(1);
  const std::string values = test::ReadAll(dir / "WORK" / "EST.YT");
  // 50 records of 40 bytes each. Record 2 starts at byte offset 40.
  ASSERT_EQ(values.size(), 2000u);
  EXPECT_EQ(values.substr(40, 40), ToSjis("吉野家野家テスト髙橋") + Blanks(20));
  // Label records are 22 bytes: 20 of text plus CR LF. Row 2 therefore starts at byte 22.
  EXPECT_EQ(test::ReadAll(dir / "SUBTITLE.DAT").substr(22, 22), ToSjis("工事場所") + Blanks(12) + "\r\n");
  // Reloading shows the text read back from the saved file, padded to 40 bytes.
  Load();
  EXPECT_EQ(grid.CellText(2, 2), "吉野家野家テスト髙橋" + Blanks(20));
}

TEST_F(KoujiShtTest, SavingWritesBothFilesAndAsksForAPack) {
  Load();
  Edit(2, 3, "2027年3月");
  // Menu item 1 saves both files, clears the changed flag and sets PackPending.
  sht->KoujiMenu_1sub_Click(1);
  EXPECT_FALSE(sht->KjChanged());
  EXPECT_TRUE(st.PackPending);
  const std::string labels = test::ReadAll(dir / "SUBTITLE.DAT");
  ASSERT_EQ(labels.size(), 50u * 22u) << "a label file of 3 lines gives 50";
  EXPECT_EQ(labels.substr(0, 22), ToSjis("工事名称") + Blanks(12) + "\r\n");
  // Rows missing from the label file are written as 20 blanks.
  EXPECT_EQ(labels.substr(3 * 22, 22), Blanks(20) + "\r\n");
  const std::string values = test::ReadAll(dir / "WORK" / "EST.YT");
  ASSERT_EQ(values.size(), 2000u);
  // "2027年3月" is 9 bytes (5 single-byte, 2 double-byte), so 31 blanks follow. Record 3 begins at
  // offset 80.
  EXPECT_EQ(values.substr(80, 40), ToSjis("2027年3月") + Blanks(31));
  sht->KoujiMenu_1sub_Click(5);
  EXPECT_EQ(unloads, 1);
  test::HelpRecorder help(st);
  sht->KoujiMenu3_Click();
  EXPECT_EQ(help.Pages(), std::vector<std::string>{"files.html"});
}

// Bytes that are not Shift-JIS text (every byte value, and records ending in
// a lead byte alone) survive a save; only the edited record is rewritten.
TEST_F(KoujiShtTest, ASaveWritesBackEveryRecordNotEditedByteForByte) {
  std::string yt;
  // 151 is odd and so coprime to 256, which means every byte value appears within each 256
  // consecutive positions.
  for (int i = 0; i < 2000; ++i) yt += char((i * 151 + 7) % 256);
  for (int r = 0; r < 50; r += 3) yt[size_t(r * 40 + 39)] = '\x81';  // a lead byte at the record's end
  std::string labels;
  for (int r = 0; r < 50; ++r) labels += std::string("\x82\xA0\xFF\x80") + char(0xE0 + r % 16) + Blanks(15) + "\r\n";
  dir.Write("WORK/EST.YT", yt);
  dir.Write("SUBTITLE.DAT", labels);
  Load();
  // Without a change mark the save would have nothing to write; with it, both files must come back
  // identical.
  grid.KeyDown(gridkey::kDown, false, false);  // a key marks the window changed
  sht->KoujiMenu_1sub_Click(1);
  EXPECT_EQ(test::ReadAll(dir / "WORK" / "EST.YT"), yt);
  EXPECT_EQ(test::ReadAll(dir / "SUBTITLE.DAT"), labels);

  Edit(2, 2, "東京都");
  Edit(1, 3, "工期");
  sht->KoujiMenu_1sub_Click(1);
  std::string expected = yt;
  // The value of row 2 rewrites bytes 40–79, and the label of row 3 rewrites bytes 44–65. No other
  // bytes change.
  expected.replace(40, 40, ToSjis("東京都") + Blanks(34));
  EXPECT_EQ(test::ReadAll(dir / "WORK" / "EST.YT"), expected);
  std::string expectedLabels = labels;
  expectedLabels.replace(44, 22, ToSjis("工期") + Blanks(16) + "\r\n");
  EXPECT_EQ(test::ReadAll(dir / "SUBTITLE.DAT"), expectedLabels);
}

TEST_F(KoujiShtTest, TheCloseQuestionsThreeAnswers) {
  struct Case {
    const char* name;
    int answer;
    bool cancelled;
    bool written;
  };
  const Case cases[] = {{"Yes", vbYes, false, true}, {"No", vbNo, false, false}, {"Cancel", vbCancel, true, false}};
  for (const Case& c : cases) {
    const std::string before = test::ReadAll(dir / "WORK" / "EST.YT");
    // Reset for each case so the flag shows only this case's save.
    st.PackPending = false;
    Load();
    // Zoom item 2 selects 80, which the close must keep in KVSSYS.INI.
    sht->mnuVZItem_Click(2);
    EXPECT_EQ(checkedZoom, 2);
    Edit(2, 1, "変更後の工事名");
    ui.AnswerMsgBox(c.answer, kQuestion);
    // The rectangle given here is what gets kept as Left, Top, Width and Height.
    sht->Form_QueryUnload({120, 240, 9600, 4800});
    // Form_Unload returns true when the close is cancelled and the window stays open.
    EXPECT_EQ(sht->Form_Unload(), c.cancelled) << c.name;
    const auto& box = ui.Prompts().back();
    EXPECT_EQ(box.title, "工事情報編集");
    EXPECT_EQ(box.style, vbYesNoCancel + vbExclamation);
    EXPECT_EQ(st.PackPending, c.written) << c.name;
    const std::string after = test::ReadAll(dir / "WORK" / "EST.YT");
    // The first 14 bytes are the 7 double-byte characters of the edited name.
    EXPECT_EQ(after.substr(0, 14) == ToSjis("変更後の工事名"), c.written) << c.name;
    if (!c.written) { EXPECT_EQ(after, before) << c.name; }
    // The place and the zoom are kept whatever the answer.
    EXPECT_EQ(IniValue("工事情報画面", "Left"), "120") << c.name;
    EXPECT_EQ(IniValue("工事情報画面", "Height"), "4800") << c.name;
    EXPECT_EQ(IniValue("ズーム倍率", "KouziZoom"), "80") << c.name;
    // Restores the values file so every case starts from the same bytes.
    dir.Write("WORK/EST.YT", before);
  }
  // Nothing changed: no question.
  Load();
  // No answer is queued, so any question here would go unanswered.
  EXPECT_FALSE(sht->Form_Unload());
}

TEST_F(KoujiShtTest, AFailedSaveIsReportedAndKeepsTheWindowAndItsChanges) {
  std::filesystem::remove(dir / "WORK" / "EST.YT");
  // A directory at the values path makes that write fail after the label file has been written.
  std::filesystem::create_directory(dir / "WORK" / "EST.YT");  // cannot be replaced by a file
  Load();
  Edit(2, 1, "新しい工事名");
  ui.AnswerMsgBox(vbYes, kQuestion);
  ui.AnswerMsgBox(vbOK, "EST.YT");
  EXPECT_TRUE(sht->Form_Unload()) << "the window stays open";
  EXPECT_TRUE(sht->KjChanged());
  EXPECT_FALSE(st.PackPending);
  EXPECT_EQ(sht->KjContent()[0], "新しい工事名");
  EXPECT_EQ(grid.CellText(2, 1), "新しい工事名");
  EXPECT_EQ(test::ReadAll(dir / "SUBTITLE.DAT").size(), 50u * 22u) << "the label file was written";
}

TEST_F(KoujiShtTest, TheGridIsNeverSplit) {
  Load();
  grid.SetViewportSize(800, 400);
  // The grid is asked to split at 60, but DivideX must stay 0.
  SetDivide32(grid, 60, 0);
  EXPECT_EQ(grid.DivideX(), 0);
}

}  // namespace
}  // namespace kv
