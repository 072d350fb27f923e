// Pictures inserted on a breakdown of the sample estimate (仮設工事) through
// 挿入 > ファイルから作成, then row commands (F8, F7, 行コピー and
// 行貼り付け) and 元に戻す around them, 上書き保存 and the estimate opened
// again: each picture is on the row it was put on, a deleted row takes its
// picture with it, and the level file holds the rows the user made and no
// blank record.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "editor/edit_menu.h"
#include "editor/object_menu.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/grid_item_file.h"
#include "platform/grid/grid_keys.h"
#include "sheet/sheet_fields.h"
#include "storage/level_chain.h"
#include "storage/row_record.h"

namespace kv::edtsheet_row_objects {
namespace {

namespace stdfs = std::filesystem;

std::string Png(int width, int height, Qt::GlobalColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(bytes.constData(), size_t(bytes.size()));
}

class EdtSheetRowObjects : public test::SampleEditor {
 protected:
  void SetUp() override {
    ui.answers.push_back({"削除しますか", vbYes});
    test::SampleEditor::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(st.TreeShown);
    Down();
    sheetRows = st.UsedRows;
    ASSERT_GE(sheetRows, 10);
    otherFiles = ObjectFiles();
  }

  // F9 on 仮設工事, row 1 of the top sheet.
  void Down() {
    w->EdtSheet().SetCursor(1, 1);
    w->EdtSheet().KeyDown(gridkey::kF9, false, false);
    test::Settle();
    ASSERT_EQ(st.CurrentLevel, 2);
  }
  // 挿入 > ファイルから作成 on the 名称 cell of `row` with a picture, known
  // from then on by `name`.
  void Insert(int row, const std::string& name, const std::string& picture) {
    names[picture] = name;
    ui.openPick = app.Write(name + ".png", picture).string();
    w->EdtSheet().SetCursor(1, row);
    w->MenuAction("ObjectMenuSub", kObjectFromFileItem)->trigger();
    test::Settle();
  }
  void Edit(int item, int row) {
    w->EdtSheet().SetCursor(1, row);
    w->MenuAction("Menu_2Sub", item)->trigger();
    test::Settle();
  }
  void Save() {
    w->MenuAction("Menu_1Sub", 3)->trigger();  // 上書き保存
    test::Settle();
  }
  // Up to the top sheet, 開く on the sample again, then F9 on 仮設工事.
  void Reopen() {
    w->DM_Button(1)->click();
    test::Settle();
    ui.openPick = (app.path() / "DATA/サンプル見積.YZH").string();
    w->MenuAction("Menu_1Sub", 1)->trigger();
    test::Settle();
    ASSERT_EQ(st.CurrentLevel, 1);
    Down();
  }

  // The pictures of the sheet grid: the row each lies on, and its name.
  using Rows = std::vector<std::pair<int, std::string>>;
  Rows Objects() {
    Rows out;
    const GridModel& g = w->EdtSheet();
    for (int i = 1; i <= g.ItemCount(); ++i) {
      const auto name = names.find(g.Item(i).data);
      out.push_back({g.ItemRow(i), name == names.end() ? "<other data>" : name->second});
    }
    return out;
  }
  // The last row a picture covers.
  int LastCoveredRow(int item) {
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    return w->EdtSheet().ItemGeometry(item, col1, row1, col2, row2);
  }
  // The rows of the sheet read from its level file that hold nothing.
  std::vector<int> BlankRows() {
    std::vector<int> out;
    for (int r = 1; r <= st.UsedRows; ++r)
      if (RecordByte(st.SheetRows[size_t(r)], kKindPos) == ' ' &&
          IsBlank(FieldBytes(st.SheetRows[size_t(r)], kColumnDataPos, st.DataLen - kColumnDataPos)))
        out.push_back(r);
    return out;
  }

  // The object files of the work set.
  size_t ObjectFiles() {
    const stdfs::path base(st.WorkFileBase);
    size_t n = 0;
    for (const auto& e : stdfs::directory_iterator(base.parent_path())) {
      const std::string name = e.path().filename().string();
      n += name.rfind(base.filename().string() + "$", 0) == 0 && e.path().extension() == ".MOD";
    }
    return n;
  }

  std::map<std::string, std::string> names;  // picture data -> name
  int sheetRows = 0;
  size_t otherFiles = 0;  // the object files of the other sheets
};

enum class Command { Insert, Delete, Paste };
struct RoadCase {
  const char* name;
  Command command;
  bool undone;
  int objectRow;  // where the picture put on row 10 is after the reopen
  int rowsAdded;  // rows the sheet has more than before
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

const RoadCase kRoads[] = {
    {"F8 on row 2", Command::Insert, false, 11, 1},
    {"F8 on row 2, undone", Command::Insert, true, 10, 0},
    {"F7 on row 2", Command::Delete, false, 9, -1},
    {"F7 on row 2, undone", Command::Delete, true, 10, 0},
    {"row 1 pasted on row 2", Command::Paste, false, 11, 1},
    {"row 1 pasted on row 2, undone", Command::Paste, true, 10, 0},
};

class EdtSheetRowObjectRoads : public EdtSheetRowObjects, public ::testing::WithParamInterface<RoadCase> {};

// With the tree shown each row command records the sheet, the picture with
// it; the undo copy was taken before that. The picture follows its row, the
// undo puts it back, and the save keeps the closing record naming its file.
TEST_P(EdtSheetRowObjectRoads, ThePictureIsOnItsRowAfterSaveAndReopen) {
  const RoadCase& c = GetParam();
  // Tall enough to cover the sheet's last row: the rows counted down to it
  // are written, blank or not.
  Insert(10, "写真", Png(24, 56, Qt::darkCyan));
  ASSERT_EQ(Objects(), (Rows{{10, "写真"}}));
  ASSERT_EQ(LastCoveredRow(1), sheetRows);
  switch (c.command) {
    case Command::Insert: Edit(kEditRowInsertItem, 2); break;
    case Command::Delete: Edit(kEditRowDeleteItem, 2); break;
    case Command::Paste:
      Edit(kEditRowCopyItem, 1);
      Edit(kEditRowPasteItem, 2);
      break;
  }
  if (c.undone) Edit(kEditUndoItem, 2);
  EXPECT_EQ(Objects(), (Rows{{c.objectRow, "写真"}})) << "before the save";
  Save();
  Reopen();
  EXPECT_EQ(Objects(), (Rows{{c.objectRow, "写真"}}));
  EXPECT_EQ(st.UsedRows, sheetRows + c.rowsAdded);
  // Only the row F8 made is blank.
  const bool inserted = c.command == Command::Insert && !c.undone;
  EXPECT_EQ(BlankRows(), inserted ? std::vector<int>{2} : std::vector<int>{});
  EXPECT_EQ(ObjectFiles(), otherFiles + 1);
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

INSTANTIATE_TEST_SUITE_P(Roads, EdtSheetRowObjectRoads, ::testing::ValuesIn(kRoads));

// Two pictures, on rows 5 and 10: F8, 元に戻す, then F7 on row 5. The
// picture of row 5 goes with its row; the other one moves up with its row and
// is the only object file of the saved estimate.
TEST_F(EdtSheetRowObjects, DeletingARowTakesItsPictureAndLeavesTheOther) {
  Insert(5, "五", Png(24, 12, Qt::darkRed));
  Insert(10, "十", Png(20, 10, Qt::darkBlue));
  Edit(kEditRowInsertItem, 2);
  Edit(kEditUndoItem, 2);
  ASSERT_EQ(Objects(), (Rows{{5, "五"}, {10, "十"}}));
  Edit(kEditRowDeleteItem, 5);
  EXPECT_EQ(Objects(), (Rows{{9, "十"}}));
  Save();
  Reopen();
  EXPECT_EQ(Objects(), (Rows{{9, "十"}}));
  EXPECT_EQ(st.UsedRows, sheetRows - 1);
  EXPECT_TRUE(BlankRows().empty());
  EXPECT_EQ(ObjectFiles(), otherFiles + 1);

  // The last picture's row deleted: the sheet keeps no object file.
  Edit(kEditRowDeleteItem, 9);
  Save();
  Reopen();
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(st.UsedRows, sheetRows - 2);
  EXPECT_EQ(ObjectFiles(), otherFiles);
  EXPECT_EQ(st.SheetObjNo, "");
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

}  // namespace
}  // namespace kv::edtsheet_row_objects
