// The editor window on the sample estimate: 名前を変えて保存 onto a file the
// pack cannot write says so, and the sample stays open as it was: its name
// in the title and at the root of the tree, its lock beside it, no lock left
// on the file that was not written. A later 上書き保存 saves the sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/file_menu.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/tree/tree_model.h"
#include "support/lock_lines.h"

namespace kv::edtsheet_failed_save_as {
namespace {

namespace stdfs = std::filesystem;

class EdtSheetFailedSaveAs : public test::SampleEditor {
 protected:
  std::string Data(const std::string& file) const { return (app.path() / "DATA" / file).string(); }
  std::string TreeRoot() {
    const TreeModel& tree = w->EditTree();
    return tree.TopNodes().empty() ? std::string() : tree.TopNodes()[0]->data.text;
  }
  void File(int item) {
    w->MenuAction("Menu_1Sub", item)->trigger();
    test::Settle();
  }
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(EdtSheetFailedSaveAs, KeepsTheNameTheTreeTheTitleAndTheLock) {
  const std::string sample = Data("サンプル見積.YZH");
  ASSERT_EQ(st.CurrentFilePath, sample);
  ASSERT_TRUE(st.TreeShown);
  ASSERT_EQ(TreeRoot(), "サンプル見積");
  ASSERT_EQ(test::LockMachine(Data("サンプル見積.$$$")), "MACHINE-A");
  const QString title = w->windowTitle();

  // RO.YZH cannot be written: a folder holding a file takes its place.
  stdfs::create_directories(Data("RO.YZH") + "/x");
  ui.savePick = Data("RO.YZH");
  ui.answers.push_back({"このファイルはすでに存在します", vbYes});
  File(kFileSaveAsItem);
  ASSERT_EQ(ui.messages.back(), "見積データ [ RO ] を保存することが出来ませんでした。\r名前を変えて保存を行って下さい。");

  EXPECT_EQ(st.CurrentFilePath, sample);
  EXPECT_EQ(TreeRoot(), "サンプル見積");
  EXPECT_EQ(w->windowTitle(), title);
  EXPECT_EQ(test::LockMachine(Data("サンプル見積.$$$")), "MACHINE-A");
  EXPECT_FALSE(stdfs::exists(Data("RO.$$$")));
  EXPECT_TRUE(stdfs::is_directory(Data("RO.YZH") + "/x"));

  // A later save writes the sample and leaves the name where it was.
  const std::string before = Bytes(sample);
  st.SheetModified = true;
  ui.messages.clear();
  File(kFileSaveItem);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_NE(Bytes(sample), before);
  EXPECT_EQ(TreeRoot(), "サンプル見積");
  EXPECT_EQ(test::LockMachine(Data("サンプル見積.$$$")), "MACHINE-A");
}

}  // namespace
}  // namespace kv::edtsheet_failed_save_as
