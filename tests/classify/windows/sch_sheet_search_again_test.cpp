// The search window beside the editor on the sample estimate: a search of
// 仮設電気 from the 名称 column, an edit typed into a 備考 cell of level 1
// (the cursor then stands in 備考) and another word typed into the search
// box; a double click on a hit records the sheet and runs the search again,
// for 仮設電気 in 名称 as before, not for what the box or the cursor says now.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <string>
#include <vector>

#include "classify/sch_sheet_frm.h"
#include "core/ini_file.h"
#include "editor/windows/sample_editor_fixture.h"

namespace kv {
namespace {

class SchSheetSearchAgain : public test::SampleEditor {};

TEST_F(SchSheetSearchAgain, RunsWithItsOwnTextInItsOwnColumn) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  w->EdtSheet().SetCursor(1, 1);
  test::Settle();
  Toolbar("SEARCH");
  auto* search = dynamic_cast<SchSheetWindow*>(ui.LoadedWindow(kSearchWindow));
  ASSERT_NE(search, nullptr);
  search->SearchTextBox()->setFocus();
  search->SearchTextBox()->setText(QString::fromUtf8("仮設電気"));
  QTest::keyClick(search->SearchTextBox(), Qt::Key_Return);
  test::Settle();
  ASSERT_EQ(ui.messages, std::vector<std::string>{"検索が終了しました"});
  const int hits = search->Logic().Hits.HitCount;
  ASSERT_GE(hits, 1);
  const QString count = search->Label1()->text();
  std::string condition;
  IniGetString("検索条件", "1", condition, st.AppPath + "/KENSAKU.INI");

  Type(8, 1, "KAKUNIN");
  ASSERT_TRUE(st.SheetModified);
  ASSERT_EQ(st.CurrentCol, 8);
  QTest::keyClicks(search->SearchTextBox(), "ABC");
  ASSERT_EQ(search->Logic().SearchText, "仮設電気ABC");

  ui.messages.clear();
  search->SchSheet().DoubleClick(1, 1);
  test::Settle();
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"データが変更されているので記録後に再検索を実行します。",
                                                   "検索が終了しました"}));
  EXPECT_FALSE(st.SheetModified);
  EXPECT_EQ(search->Logic().Hits.HitCount, hits);
  EXPECT_EQ(search->Label1()->text(), count);
  EXPECT_EQ(search->SearchTextBox()->text(), QString::fromUtf8("仮設電気"));
  std::string again;
  IniGetString("検索条件", "1", again, st.AppPath + "/KENSAKU.INI");
  EXPECT_EQ(again, condition);
#endif
}

}  // namespace
}  // namespace kv
