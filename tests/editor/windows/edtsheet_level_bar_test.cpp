// The editor window's level bar, splitter and tree pane as the user sees
// them: a button and a label for every parent level, the grid right under
// the bar, the splitter's drop rules, the smallest window, and the level tree
// under the window's tree view.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRubberBand>
#include <cstdlib>
#include <filesystem>

#include "app/font_choice.h"
#include "core/settings_text.h"
#include "core/window_services.h"
#include "editor/editor_geometry.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_helpers.h"
#include "platform/tree/qt/tree_view.h"
#include "sheet/level_bar_layout.h"
#include "state/program_state.h"
#include "support/editor_window_fixture.h"
#include "support/qt_test_app.h"

namespace kv {
namespace {

class EdtSheetLevelBar : public test::EditorWindowTest {
 protected:
  // The bar and the grid laid out for the level in the mode.
  void Layout(EDTSHEET_FRM& w, int level, const char* mode) {
    st.CurrentLevel = level;
    st.KVDisp = mode;
    DMButtonsLayout(st, w);
    EdtSheet_Pos(st, w);
  }
  static int Shown(EDTSHEET_FRM& w) {
    int n = 0;
    for (int i = 1; i <= EDTSHEET_FRM::kLevelButtons; ++i) n += w.DM_Button(i)->isHidden() ? 0 : 1;
    return n;
  }
  int Px(int twips) const { return TwipsToPixels(twips, 96); }
};

TEST_F(EdtSheetLevelBar, LevelEightShowsSevenPairsAndTheGridStartsUnderThem) {
  EDTSHEET_FRM& w = LoadEditor();
  Layout(w, 8, "縦");
  EXPECT_EQ(Shown(w), 7);
  EXPECT_TRUE(w.DM_Button(8)->isHidden());
  const int lh = w.DMLabel(1)->height();
  for (int i = 1; i <= 7; ++i) {
    EXPECT_FALSE(w.DMLabel(i)->isHidden()) << i;
    EXPECT_EQ(w.DM_Button(i)->y(), (i - 1) * lh) << i;
    EXPECT_EQ(w.DMLabel(i)->x(), w.DM_Button(i)->x() + w.DM_Button(i)->width()) << i;
  }
  GridView* grid = w.EdtSheetView();
  EXPECT_EQ(grid->y(), w.DMLabel(7)->geometry().bottom() + 1);
  EXPECT_EQ(grid->y() + grid->height(), w.centralWidget()->height());
  // The bar starts right of the splitter.
  EXPECT_EQ(w.DM_Button(1)->x(), w.Sizer()->x() + w.Sizer()->width());

  // On one line: the buttons side by side, the grid one label height down.
  Layout(w, 4, "横");
  EXPECT_EQ(Shown(w), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(w.DM_Button(i)->y(), 0);
  EXPECT_EQ(w.DM_Button(2)->x(), w.DM_Button(1)->x() + w.DM_Button(1)->width());
  EXPECT_EQ(grid->y(), lh);

  // Level 1: no bar, the grid at the top.
  Layout(w, 1, "縦計");
  EXPECT_EQ(Shown(w), 0);
  EXPECT_EQ(grid->y(), 0);
}

// A level button ends a marking mode whole: the flag, the grid's cursor mode
// and the menu's check mark go off together.
TEST_F(EdtSheetLevelBar, ALevelButtonEndsAMarkingModeWhole) {
  EDTSHEET_FRM& w = LoadEditor();
  st.CurrentLevel = 1;
  w.NotPrintLine();
  QAction* item = w.MenuAction("Tokusyusub", 1);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(st.NotPrintLineMode);
  ASSERT_TRUE(item->isChecked());
  w.DM_Button(1)->click();
  EXPECT_FALSE(st.NotPrintLineMode);
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(w.EdtSheet().MouseMode(), st.EditCursor);
}

TEST_F(EdtSheetLevelBar, SplitterDropsHideShowAndStopAtHalf) {
  EDTSHEET_FRM& w = LoadEditor();
  const int width = w.centralWidget()->width();
  ASSERT_GT(width, Px(4000));
  // Dropped at 1500 twips while hidden: the tree comes back there.
  ASSERT_FALSE(st.TreeShown);
  w.Sizer_MouseDown(w.Sizer()->x() + 2);
  auto* line = w.centralWidget()->findChild<QRubberBand*>();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isVisible());
  w.Sizer_MouseMove(Px(1500));
  w.Sizer_MouseUp(Px(1500));
  EXPECT_FALSE(line->isVisible());
  EXPECT_TRUE(st.TreeShown);
  EXPECT_FALSE(w.TreeView1()->isHidden());
  EXPECT_EQ(w.TreeView1()->width(), Px(1500));
  EXPECT_EQ(w.Sizer()->x(), Px(1500));
  EXPECT_EQ(w.EdtSheetView()->x(), Px(1500) + w.Sizer()->width());
  EXPECT_EQ(st.SavedTreeWidth, 1500);
  // Beyond half the width: half.
  w.Sizer_MouseDown(w.Sizer()->x());
  w.Sizer_MouseUp(width - 5);
  EXPECT_NEAR(w.TreeView1()->width(), width / 2, 1);
  EXPECT_NEAR(w.Sizer()->x(), width / 2, 1);
  // Below 1000 twips: hidden, the grid beside the splitter at the left edge.
  w.Sizer_MouseDown(w.Sizer()->x());
  w.Sizer_MouseUp(Px(900));
  EXPECT_FALSE(st.TreeShown);
  EXPECT_TRUE(w.TreeView1()->isHidden());
  EXPECT_EQ(w.Sizer()->x(), 0);
  EXPECT_EQ(w.EdtSheetView()->x(), w.Sizer()->width());
  // Dragged past the window's edges: the line is held inside.
  w.Sizer_MouseDown(w.Sizer()->x());
  w.Sizer_MouseMove(-200);
  EXPECT_GE(line->geometry().center().x(), 0);
  w.Sizer_MouseMove(width + 300);
  EXPECT_LE(line->geometry().center().x(), width);
  w.Sizer_MouseUp(-200);
  EXPECT_FALSE(st.TreeShown);
}

TEST_F(EdtSheetLevelBar, TheTreeToggleRestoresTheSavedWidthOrAFifth) {
  EDTSHEET_FRM& w = LoadEditor();
  const int width = w.centralWidget()->width();
  w.TreeDisplay();
  EXPECT_TRUE(st.TreeShown);
  EXPECT_FALSE(st.TreeToggling);
  EXPECT_NEAR(w.TreeView1()->width(), width / 5, 1);
  w.TreeDisplay();
  EXPECT_FALSE(st.TreeShown);
  EXPECT_TRUE(w.TreeView1()->isHidden());
  st.SavedTreeWidth = 2400;
  w.TreeView1()->resize(Px(600), w.TreeView1()->height());
  w.TreeDisplay();
  EXPECT_EQ(w.TreeView1()->width(), Px(2400));
}

TEST_F(EdtSheetLevelBar, TheWindowKeepsItsSmallestSize) {
  EDTSHEET_FRM& w = LoadEditor();
  w.Sizer_MouseDown(0);
  w.Sizer_MouseUp(Px(3000));
  w.resize(50, 50);
  test::Settle();
  EXPECT_GE(w.height(), Px(4000));
  EXPECT_GE(w.width(), w.TreeView1()->width() + Px(2000));
}

// The tree of an estimate as a rebuild leaves it: the root and its level-1
// headings, the root expanded.
void BuildTree(TreeModel& tree, const std::vector<std::string>& headings) {
  tree.Clear();
  tree.Add("", "Root", "サンプル見積", "Close", 2);
  int n = 0;
  for (const std::string& h : headings) tree.Add("Root", "Y1" + std::to_string(++n) + "   ", h, "Leaf");
  tree.SetExpanded("Root", true);
}

// How many of the tree's shown rows are cut at the pane's right edge.
int CutHeadings(TreeView& view) {
  int cut = 0;
  const QModelIndex root = view.model()->index(0, 0);
  std::vector<QModelIndex> rows{root};
  for (int r = 0; r < view.model()->rowCount(root); ++r) rows.push_back(view.model()->index(r, 0, root));
  for (const QModelIndex& i : rows)
    if (view.visualRect(i).left() + view.sizeHintForIndex(i).width() > view.viewport()->width()) ++cut;
  return cut;
}

// A first start (no stored placement) leaves the tree as narrow as the
// squeeze for the sheet made it: each rebuild gives it the width its headings
// need, up to a fifth of the window, until the user drops the splitter.
TEST_F(EdtSheetLevelBar, WithoutASetWidthTheTreeShowsItsHeadings) {
  st.SizerPos = 1000;
  EDTSHEET_FRM& w = LoadEditor(0, 0);
  ASSERT_TRUE(st.TreeShown);
  const std::vector<std::string> headings = {"仮設工事", "土工事", "鉄筋工事", "共通費"};
  BuildTree(w.EditTree(), headings);
  test::Settle();
  EXPECT_EQ(CutHeadings(*w.TreeView1()), 0);
  EXPECT_LE(w.TreeView1()->width(), w.centralWidget()->width() / 5);
  EXPECT_EQ(w.EdtSheetView()->x(), w.TreeView1()->width() + w.Sizer()->width());
  // A heading longer than a fair share: the tree stops at a fifth.
  BuildTree(w.EditTree(), {"仮設工事", "※ 消費税は含みません。数量は設計図書による。工期は別途協議とします。"});
  test::Settle();
  EXPECT_NEAR(w.TreeView1()->width(), w.centralWidget()->width() / 5, 1);
  // Dropped by the user: kept through the next rebuild.
  w.Sizer_MouseDown(w.Sizer()->x());
  w.Sizer_MouseUp(Px(1200));
  BuildTree(w.EditTree(), headings);
  test::Settle();
  EXPECT_EQ(w.TreeView1()->width(), Px(1200));
  EXPECT_EQ(w.Placement().sizerLeft, 1200);
}

// A width stored with the window's placement is the user's: a rebuild keeps it.
TEST_F(EdtSheetLevelBar, AStoredTreeWidthIsKept) {
  st.SizerPos = 1050;
  EDTSHEET_FRM& w = LoadEditor();
  ASSERT_TRUE(st.TreeShown);
  BuildTree(w.EditTree(), {"仮設工事", "鉄筋コンクリート工事"});
  test::Settle();
  EXPECT_EQ(w.TreeView1()->width(), Px(1050));
}

TEST_F(EdtSheetLevelBar, TheTreeViewShowsTheEditorsTreeModel) {
  EDTSHEET_FRM& w = LoadEditor();
  EXPECT_EQ(st.EditTree, &w.EditTree());
  EXPECT_EQ(w.TreeView1()->objectName(), QStringLiteral("TreeView1"));
  EXPECT_EQ(&w.TreeView1()->tree(), &w.EditTree());
  w.EditTree().Add("", "Root", "港北ビル改修", "Close", 2);
  EXPECT_EQ(w.TreeView1()->model()->rowCount(), 1);
}

// The level bar laid out on one line ("横") over the sample estimate at
// level 3 (躯体工事 > コンクリート), through every zoom of the zoom list and
// every font FONT.DAT offers: the bar shows the two buttons side by side and
// the sheet's name after them, whole; no name is shown in part, under a button
// or through another name. With KORVANE_LEVEL_PICTURES set to a folder the
// window is saved there at the smallest and the largest zoom.
class EdtSheetLevelBarOnOneLine : public test::SampleEditor {
 protected:
  // What the bar shows that is wrong: a shown name that a shown button or
  // another shown name overlaps, or that its label cuts.
  static std::vector<std::string> Faults(EDTSHEET_FRM& w) {
    std::vector<std::string> faults;
    std::vector<QWidget*> buttons, labels;
    for (int i = 1; i <= EDTSHEET_FRM::kLevelButtons; ++i) {
      if (w.DM_Button(i)->isVisible()) buttons.push_back(w.DM_Button(i));
      if (w.DMLabel(i)->isVisible()) labels.push_back(w.DMLabel(i));
    }
    for (QWidget* l : labels) {
      auto* label = static_cast<QLabel*>(l);
      const std::string name = label->text().trimmed().toStdString();
      for (QWidget* b : buttons)
        if (label->geometry().intersects(b->geometry()))
          faults.push_back(name + " under " + static_cast<QPushButton*>(b)->text().toStdString());
      for (QWidget* other : labels)
        if (other != l && label->geometry().intersects(other->geometry())) faults.push_back(name + " under a name");
      if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
        faults.push_back(name + " cut");
    }
    return faults;
  }
  void Picture(const std::string& name) {
    const char* dir = std::getenv("KORVANE_LEVEL_PICTURES");
    if (!dir) return;
    test::Settle();
    w->grab().save(QString::fromStdString((std::filesystem::path(dir) / name).string()));
  }
};

TEST_F(EdtSheetLevelBarOnOneLine, EveryZoomAndFontKeepsTheNameWhole) {
  w->EdtSheet().SetCursor(1, 4);
  Key(Qt::Key_F9);
  w->EdtSheet().SetCursor(1, 1);
  Key(Qt::Key_F9);
  ASSERT_EQ(st.CurrentLevel, 3);
  w->MenuAction("DM_DISP", 3)->trigger();
  test::Settle();
  ASSERT_EQ(st.KVDisp, "横");
  FontFrmState fonts;
  int choice = -1;
  FontComboLoad(st, fonts, choice);
  ASSERT_GE(fonts.Combo1.size(), 2u);
  QComboBox* zoom = w->cmbZoom();
  ASSERT_GE(zoom->count(), 2);
  for (size_t f = 0; f < fonts.Combo1.size(); ++f) {
    fonts.selected = static_cast<int>(f);
    FontFrmOk(st, fonts, choice, {});
    for (int z = 0; z < zoom->count(); ++z) {
      zoom->setCurrentIndex(z);
      test::Settle();
      SCOPED_TRACE(fonts.Combo1[f] + zoom->currentText().toStdString());
      ASSERT_EQ(st.KVZoom, WholeNumberValue(zoom->currentText().chopped(1).toStdString()));
      EXPECT_EQ(Faults(*w), std::vector<std::string>{});
      EXPECT_TRUE(w->DM_Button(1)->isVisible() && w->DM_Button(2)->isVisible());
      EXPECT_TRUE(w->DMLabel(2)->isVisible());
      EXPECT_EQ(w->DMLabel(2)->text().trimmed(), QString::fromUtf8(":コンクリート"));
      if (f == 0 && (z == 0 || z == zoom->count() - 1))
        Picture("level_bar_yoko_" + std::to_string(st.KVZoom) + ".png");
    }
  }
}

}  // namespace
}  // namespace kv
