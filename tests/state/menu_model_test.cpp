// The menu tree is addressed by control name and index from every command, the
// toolbars and the floating windows: an index that moves or a caption that
// differs by a blank breaks them. The edition rules decide what a customer
// sees at all, and the busy lock must free exactly what it locked.
#include "state/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/menu_rules.h"

namespace kv {
namespace {

// Lists the index of each item of a control array in the order Array returns them, so gaps in the
// numbering show up as missing values.
std::vector<int> Indexes(EditorMenus& m, const char* name) {
  std::vector<int> out;
  for (MenuItem* item : m.Array(name)) out.push_back(item->index);
  return out;
}

// Hidden items such as Pack, TEST and TEST2 keep their places on the bar, so the positions of the
// visible menus do not shift.
TEST(EditorMenuTree, MenuBarInItsFixedOrderWithHiddenItemsInPlace) {
  EditorMenus m = EditorMenuTree();
  std::vector<std::string> names, captions;
  std::vector<bool> visible;
  for (const MenuItem& top : m.bar) {
    names.push_back(top.name);
    captions.push_back(top.caption);
    visible.push_back(top.visible);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Menu_1", "Menu_2", "Menu_3", "ObjectMenu", "Menu_7",
                                             "Tokusyu", "OutPutMenu", "OrderMenu", "Pack",
                                             "MenuHelp", "TEST", "TEST2"}));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "編集(&E)", "計算行(&C)", "挿入(&I)", "画面(&V)",
                                      "拡張機能(&T)", "出力表示(&O)", "発注書(&P)", "Pack",
                                      "ﾍﾙﾌﾟ(&H)", "TEST", "TEST2"}));
  EXPECT_EQ(visible, (std::vector<bool>{true, true, true, true, true, true, true, true, false, true,
                                        false, false}));
  // The calculation menu is element 3 of its own control array.
  EXPECT_NE(m.Find("Menu_3", 3), nullptr);
  // Find without an index does not reach an array element, because Menu_3 exists only as element
  // 3.
  EXPECT_EQ(m.Find("Menu_3"), nullptr);
}

// Menu_1Sub runs from 0 to 23 without a gap. Menu_2Sub lacks 11, Menu_7Sub lacks 9 and Tokusyusub
// lacks 7 to 9. PeparSerect, DM_DISP, Line_Style and CoPrinPos begin at 1.
TEST(EditorMenuTree, ArraysKeepTheirIndexesAndGaps) {
  EditorMenus m = EditorMenuTree();
  std::vector<int> file;
  for (int i = 0; i <= 23; ++i) file.push_back(i);
  EXPECT_EQ(Indexes(m, "Menu_1Sub"), file);
  EXPECT_EQ(Indexes(m, "Menu_2Sub"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}));
  EXPECT_EQ(Indexes(m, "Menu_7Sub"),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(Indexes(m, "Tokusyusub"), (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  10, 11, 12,
                                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
  EXPECT_EQ(Indexes(m, "MaskGamen"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Indexes(m, "PeparSerect"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Indexes(m, "ZoomSub"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Indexes(m, "DM_DISP"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Indexes(m, "Line_Style"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Indexes(m, "CoPrinPos"), (std::vector<int>{1, 2, 3}));
  // For Menu_3Sub only the item count, 24, is checked here.
  EXPECT_EQ(Indexes(m, "Menu_3Sub").size(), 24u);
}

TEST(EditorMenuTree, CaptionsShortcutsAndDesignStates) {
  struct Case {
    const char* name;
    int index;
    const char* caption;
    const char* shortcut;
    bool visible;
  };
  // Trailing blanks in captions are compared exactly, as in 元に戻す(&U) with its two. Index -1
  // addresses an item that stands alone rather than as an array element.
  const Case cases[] = {
      {"Menu_1Sub", 1, "開く(&O)...", "", true},
      {"Menu_1Sub", 5, "ﾌｧｲﾙ削除(&D)", "", false},
      {"Menu_1Sub", 8, "-", "", false},
      {"Menu_1Sub", 17, "1", "", true},
      {"Menu_1Sub", 23, "Korvaneの終了(&X)", "", true},
      {"Menu_2Sub", 0, "元に戻す(&U)  ", "Ctrl+Z", true},
      {"Menu_2Sub", 3, "貼り付け(&P) ", "Ctrl+V", true},
      {"Menu_2Sub", 6, "行削除(&L)", "F7", true},
      {"Menu_2Sub", 7, "行挿入(&N)", "F8", true},
      {"Menu_2Sub", 12, "縦列複写", "", false},
      {"Menu_3Sub", 0, "合計表示 ON/OFF", "", true},
      {"Menu_3Sub", 6, "定義 ①", "", false},
      {"Menu_3Sub", 13, "大大    計(&X)", "", true},
      {"Menu_3Sub", 14, "大大大 計(&E)", "", true},
      {"Menu_3Sub", 20, "集計再計算(&V)", "Shift+F2", true},
      {"Menu_3Sub", 22, "全階層再計算(&R)", "Shift+F1", true},
      {"Menu_3Sub", 23, "構成比率計算(&H)", "", false},
      {"ObjectMenuSub", 2, "ファイルから作成(&F)...", "", true},
      {"PeparTypeMenu", -1, "印刷用紙指定(&P)", "", true},
      {"MaskGamen", 5, "画面６", "", true},
      {"Menu_7Sub", 2, "文字ﾌｫﾝﾄ(&F)", "", true},
      {"Menu_7Sub", 3, "Zoom", "", false},
      {"ZoomSub", 0, "200%", "", false},
      {"ZoomSub", 5, "100%標準", "", true},
      {"DM_DISP", 1, "階層 (縦)/上階層(見出し) 表示", "", true},
      {"Line_Style", 4, "太い実線", "", true},
      {"Menu_7Sub", 10, "上階層(計)表示", "", false},
      {"Menu_7Sub", 17, "拡張ﾂｰﾙﾊﾞｰ", "", true},
      {"Tokusyusub", 0, "自動改行指定 ", "", false},
      {"Tokusyusub", 1, "非印刷行の設定／解除(&U)", "", true},
      {"Tokusyusub", 22, "特殊印刷の設定(&P)...", "", true},
      {"PageRemakeMenu", 3, "予備", "", false},
      {"IME_Mode", -1, "MS_IMEの切替え", "", true},
      {"HelpUsage", -1, "ｷｰﾜｰﾄﾞで検索(&S)...", "", true},
      {"HelpVersion", -1, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", "", true},
  };
  EditorMenus m = EditorMenuTree();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.index) + ")");
    const MenuItem* item = m.Find(c.name, c.index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caption, c.caption);
    EXPECT_EQ(item->shortcut, c.shortcut);
    EXPECT_EQ(item->visible, c.visible);
    // A hidden item is disabled as well: nothing can ever choose it.
    if (!c.visible) {
      EXPECT_FALSE(item->enabled);
    }
  }
}

// Leaf commands are not choosable until SetReady wires them, while a menu or submenu with items
// opens from the start.
TEST(EditorMenuTree, CommandsAreChoosableOnlyOnceWired) {
  EditorMenus m = EditorMenuTree();
  EXPECT_FALSE(m.At("Menu_1Sub", 0).Choosable());
  EXPECT_TRUE(m.At("Menu_1").Choosable());        // the menu itself opens
  EXPECT_TRUE(m.At("Menu_7Sub", 0).Choosable());  // a submenu opens
  EXPECT_FALSE(m.At("MaskGamen", 0).Choosable());

  // kAllItems readies every item of the array in one call.
  EXPECT_TRUE(m.SetReady("Menu_1Sub", kAllItems));
  EXPECT_TRUE(m.At("Menu_1Sub", 0).Choosable());
  EXPECT_FALSE(m.At("Menu_1Sub", 5).Choosable());  // hidden and disabled stays so
  // A single index readies that item alone, so item 3 beside it stays unchoosable.
  EXPECT_TRUE(m.SetReady("MaskGamen", 2));
  EXPECT_TRUE(m.At("MaskGamen", 2).Choosable());
  EXPECT_FALSE(m.At("MaskGamen", 3).Choosable());
  // An unknown name returns false, and At throws std::out_of_range for an index in a gap, such as
  // Menu_2Sub 11.
  EXPECT_FALSE(m.SetReady("NoSuchMenu", 0));
  EXPECT_THROW(m.At("Menu_2Sub", 11), std::out_of_range);
}

// Visibility by edition: kind, SpecialPrintSpec -> the items that change.
struct EditionCase {
  // Each row gives the expected visibility after ApplyEditionMenus with the given kind and
  // special-print flag. It covers three top menus, Menu_3Sub items 17 to 20 (the calc fields) and
  // Tokusyusub items 19 to 22 (the ext fields).
  int kind;
  bool special;
  bool object, output, order;
  bool calc17, calc18, calc19, calc20;
  bool ext19, ext20, ext21, ext22;
};

class EditionMenus : public ::testing::TestWithParam<EditionCase> {};

TEST_P(EditionMenus, ShowTheItemsOfTheEdition) {
  const EditionCase& c = GetParam();
  // Each case starts from a fresh tree, so no visibility carries over from an earlier edition.
  EditorMenus m = EditorMenuTree();
  ApplyEditionMenus(m, c.kind, c.special);
  EXPECT_EQ(m.At("ObjectMenu").visible, c.object);
  EXPECT_EQ(m.At("OutPutMenu").visible, c.output);
  EXPECT_EQ(m.At("OrderMenu").visible, c.order);
  EXPECT_EQ(m.At("Menu_3Sub", 17).visible, c.calc17);
  EXPECT_EQ(m.At("Menu_3Sub", 18).visible, c.calc18);
  EXPECT_EQ(m.At("Menu_3Sub", 19).visible, c.calc19);
  EXPECT_EQ(m.At("Menu_3Sub", 20).visible, c.calc20);
  EXPECT_EQ(m.At("Tokusyusub", 19).visible, c.ext19);
  EXPECT_EQ(m.At("Tokusyusub", 20).visible, c.ext20);
  EXPECT_EQ(m.At("Tokusyusub", 21).visible, c.ext21);
  EXPECT_EQ(m.At("Tokusyusub", 22).visible, c.ext22);
}

// Kinds 1 and 3 show all four calculation items plus ext20 and ext21. Kind 3 alone adds the output
// and order menus, and kinds 2 and 4 show the insert menu. The special print turns ext19 and ext22
// on for kinds 1, 2 and 4 and changes nothing else.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditionMenus,
    ::testing::Values(
        //          kind sp   obj    out    ord    c17    c18    c19    c20    e19    e20    e21 e22
        EditionCase{1, false, false, false, false, true, true, true, true, false, true, true,
                    false},
        EditionCase{2, false, true, false, false, false, false, false, false, false, false, false,
                    false},
        EditionCase{3, false, false, true, true, true, true, true, true, false, true, true, false},
        // Kind 4 shows the expense row alone of the equipment rows.
        EditionCase{4, false, true, false, false, false, false, true, false, false, false, false,
                    false},
        // The special print decides the separator whatever the kind.
        EditionCase{1, true, false, false, false, true, true, true, true, true, true, true, true},
        EditionCase{2, true, true, false, false, false, false, false, false, true, false, false,
                    true},
        EditionCase{4, true, true, false, false, false, false, true, false, true, false, false,
                    true}),
    [](const ::testing::TestParamInfo<EditionCase>& info) {
      // Names come out as Kind1, Kind1SpecialPrint and so on. Each kind and flag pair appears
      // once, so the names are unique.
      return "Kind" + std::to_string(info.param.kind) + (info.param.special ? "SpecialPrint" : "");
    });

TEST(BusyLockMenus, LocksTheCommandMenusAndLeavesTheOthers) {
  EditorMenus m = EditorMenuTree();
  // Locking for kind 2 disables the file, edit, insert, view, extension and help menus and
  // calculation element 3. The output and order menus stay enabled.
  BusyLockMenus(m, 2, true);
  for (const char* name : {"Menu_1", "Menu_2", "ObjectMenu", "Menu_7", "Tokusyu", "MenuHelp"})
    EXPECT_FALSE(m.At(name).enabled) << name;
  EXPECT_FALSE(m.At("Menu_3", 3).enabled);
  EXPECT_TRUE(m.At("OutPutMenu").enabled);
  EXPECT_TRUE(m.At("OrderMenu").enabled);
  // Two locks, one release: everything is free again (a flag, not a count).
  BusyLockMenus(m, 2, true);
  BusyLockMenus(m, 2, false);
  for (const char* name : {"Menu_1", "Menu_2", "ObjectMenu", "Menu_7", "Tokusyu", "MenuHelp"})
    EXPECT_TRUE(m.At(name).enabled) << name;
  EXPECT_TRUE(m.At("Menu_3", 3).enabled);
}

TEST(BusyLockMenus, InsertMenuKeepsItsStateOutsideKindsTwoAndFour) {
  EditorMenus m = EditorMenuTree();
  // Outside kinds 2 and 4 the lock leaves the insert menu as it was. An unlock for kind 1 does not
  // enable it, and a lock for kind 3 does not disable it, while Menu_1 is still locked.
  m.At("ObjectMenu").enabled = false;
  BusyLockMenus(m, 1, false);
  EXPECT_FALSE(m.At("ObjectMenu").enabled);
  m.At("ObjectMenu").enabled = true;
  BusyLockMenus(m, 3, true);
  EXPECT_TRUE(m.At("ObjectMenu").enabled);
  EXPECT_FALSE(m.At("Menu_1").enabled);
}

TEST(MenuCaptions, RecentEstimatesShortenedAndEntriesWithoutAFileNotShown) {
  EditorMenus m = EditorMenuTree();
  std::array<std::string, 6> recent;
  recent[1] = "1 /home/user/estimates/a.YZH";
  recent[2] = "2";
  recent[3] = "3 /home/user/very/long/folder/names/that/go/on/and/on/estimate.YZH";
  recent[5] = "5 ";
  // Recent entry i is shown by Menu_1Sub item 16 + i, so entry 3 lands on item 19. An entry with
  // no path after its number, like "2" or "5 ", is hidden. Item 22, the line under the list, shows
  // when any entry has a file.
  RecentMenuCaptions(m, recent);
  // Each number is its item's access key (Alt+F, then the number).
  EXPECT_EQ(m.At("Menu_1Sub", 17).caption, "&1 /home/user/estimates/a.YZH");
  const std::string& shortened = m.At("Menu_1Sub", 19).caption;
  EXPECT_EQ(shortened.rfind("&3 ", 0), 0u);
  // A long path is cut to at most 33 characters with "...", while the file name is kept.
  EXPECT_LE(shortened.size(), 33u);
  EXPECT_NE(shortened.find("..."), std::string::npos);
  EXPECT_NE(shortened.find("estimate.YZH"), std::string::npos);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(m.At("Menu_1Sub", 16 + i).visible, i == 1 || i == 3) << i;
  EXPECT_TRUE(m.At("Menu_1Sub", 22).visible);
  // No file at all: no list, and no line under it.
  RecentMenuCaptions(m, {"", "1", "", "3 ", "", ""});
  for (int i = 17; i <= 22; ++i) EXPECT_FALSE(m.At("Menu_1Sub", i).visible) << i;
  // Entry 5 alone having a file is enough to show item 21.
  RecentMenuCaptions(m, {"", "", "", "", "", "5 /d/e.YZH"});
  EXPECT_TRUE(m.At("Menu_1Sub", 21).visible);
  // An "&" of a path is shown as itself, not taken for an access key.
  EXPECT_EQ(RecentMenuCaption("2 /d/A&B.YZH", 2), "&2 /d/A&&B.YZH");
  // The line under the list is back with entry 5's file.
  EXPECT_TRUE(m.At("Menu_1Sub", 22).visible);
}

TEST(MenuCaptions, MaskScreensTakeTheirNamesAndTheFirstIsChecked) {
  EditorMenus m = EditorMenuTree();
  m.At("MaskGamen", 4).checked = true;
  // The six names go to MaskGamen items 0 to 5, and the check moves to item 0 whatever was checked
  // before.
  MaskMenuCaptions(m, {"全項目", "金額", "数量", "単価", "備考", "予備"});
  EXPECT_EQ(m.At("MaskGamen", 0).caption, "全項目");
  EXPECT_EQ(m.At("MaskGamen", 5).caption, "予備");
  EXPECT_TRUE(m.At("MaskGamen", 0).checked);
  EXPECT_FALSE(m.At("MaskGamen", 4).checked);
}

TEST(MenuCaptions, ZoomFontAndLevelDisplay) {
  EXPECT_EQ(ZoomMenuCaption(100), "ｽﾞｰﾑ設定値= 100%");
  EXPECT_EQ(ZoomMenuCaption(70), "ｽﾞｰﾑ設定値= 70%");
  EXPECT_EQ(FontMenuCaption("ＭＳ 明朝"), "ﾌｫﾝﾄ=ＭＳ 明朝");
  EXPECT_EQ(LevelDisplayItem("縦"), 1);
  EXPECT_EQ(LevelDisplayItem("縦計"), 2);
  EXPECT_EQ(LevelDisplayItem("横"), 3);
  // A trailing blank keeps "縦 " from matching 縦, so it falls to item 3, the same as 横.
  EXPECT_EQ(LevelDisplayItem("縦 "), 3);
}

TEST(FontChoice, NumbersTheFixedFacesThenTheScreenFonts) {
  const std::vector<std::string> screen{"@IPAMincho", "IPAMincho", "ＭＳ 明朝", "IPAGothic",
                                        "@Foo"};
  // 標準明朝 and ＭＳ ゴシック are fixed faces with choices 0 and 3.
  EXPECT_EQ(FontChoiceFor("標準明朝", screen).fontChoice, 0);
  EXPECT_EQ(FontChoiceFor("ＭＳ ゴシック", screen).fontChoice, 3);
  // "@" faces and the four fixed names do not count in the numbering.
  EXPECT_EQ(FontChoiceFor("IPAMincho", screen).fontChoice, 4);
  // Tracing the numbering: @IPAMincho is skipped, IPAMincho gets 4, ＭＳ 明朝 is skipped as a fixed
  // name, IPAGothic gets 5 and @Foo is skipped.
  EXPECT_EQ(FontChoiceFor("IPAGothic", screen).fontChoice, 5);
  FontChoiceResult missing = FontChoiceFor("NoSuchFont", screen);
  // An unknown or empty name falls back to ＭＳ 明朝, choice 2.
  EXPECT_EQ(missing.fontChoice, 2);
  EXPECT_EQ(missing.fontName, "ＭＳ 明朝");
  EXPECT_EQ(FontChoiceFor("", screen).fontName, "ＭＳ 明朝");
}

}  // namespace
}  // namespace kv
