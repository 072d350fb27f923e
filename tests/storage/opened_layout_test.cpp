// File > Open of an estimate another installation wrote in another layout,
// record length and link base. Yes opens it in its own; No shows every
// value the two layouts share as the file stores it, and a save keeps them;
// what the current layout cannot hold is named first, and the user may still
// open it in its own layout or keep the estimate open before, untouched.
#include <gtest/gtest.h>

#include "storage/file_open.h"
#include "storage/file_save.h"
#include "storage/other_layout.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class OpenedLayoutTest : public test::FileCommandTest {
 protected:
  test::MadeEstimate made;

  void Make(const test::OtherEstimate& o = {}) { made = test::MakeOtherEstimate(data, "SRC", o); }
  void OpenEst() { a.StartNamed(data, "EST", {"旧一", "旧二"}); }
  // File > Open of SRC; `answers` scripts the boxes that follow the dialog.
  void Open(const std::function<void()>& answers = {}) {
    ui.AnswerOpenDialog(Data("SRC.YZH"));
    if (answers) answers();
    FileOpen(st);
  }

  // Every value both layouts hold shows as `made` stored it (`own`: in its
  // own layout, every heading of it).
  void ExpectStoredValues(ProgramState& s, const std::string& what, bool own = false) {
    test::ExpectSameShown(made.top, test::ReadShown(s), what + ", level 1", own);
    test::ExpectSameShown(made.breakdown, test::ReadShown(s, 1), what + ", breakdown", own);
  }
  // A copy of the file read back by a program of the default settings and
  // layout, whose question, when its layout differs, is answered Yes: its
  // own.
  void ExpectSavedValues(const std::string& file, bool asks) {
    stdfs::copy_file(Data(file), Data("READ.YZH"), stdfs::copy_options::overwrite_existing);
    test::Program reader("READER");
    reader.ui.AnswerOpenDialog(Data("READ.YZH"));
    if (asks) reader.ui.AnswerMsgBox(vbYes, test::kLayoutQuestion);
    FileOpen(reader.st);
    ASSERT_EQ(reader.st.CurrentFilePath, Data("READ.YZH"));
    ExpectStoredValues(reader.st, file + " read back", asks);
    LanLockRelease(reader.st);
    stdfs::remove(Data("READ.YZH"));
  }

  struct Kept {
    std::string path;
    std::map<std::string, std::string> work, files;
  };
  Kept Keep() { return {st.CurrentFilePath, Snapshot(a.Work()), Snapshot(data)}; }
  void ExpectKept(const Kept& k) {
    EXPECT_EQ(st.CurrentFilePath, k.path);
    EXPECT_EQ(a.Text(1, 1), "旧一");
    EXPECT_TRUE(Snapshot(a.Work()) == k.work) << "the work folder changed";
    EXPECT_TRUE(Snapshot(data) == k.files) << "the data folder changed";
  }
};

struct Current {
  const char* name;
  int dataLen;
  const char* hLink;
};
void PrintTo(const Current& c, std::ostream* os) { *os << c.name; }

class OpenedLayoutNo : public OpenedLayoutTest, public ::testing::WithParamInterface<Current> {};

// The file's 名称, 計算式 and 備考 narrower, its records of 256 bytes with
// hexadecimal links: read through the current positions they showed 規格's
// text under 名称 and amounts no one typed. Saved straight after (名前を変えて
// 保存, 上書き保存), the files keep what it stores.
TEST_P(OpenedLayoutNo, ShowsAndSavesTheStoredValues) {
  const Current& c = GetParam();
  test::SystemSettings(st, c.dataLen, c.hLink);
  test::OtherEstimate o;
  o.beforePack = [](const std::string& base) {
    ASSERT_TRUE(stdfs::exists(base + ".INI"));
    ASSERT_TRUE(IniPutString("OLE", "OleFileNo", "41", base + ".INI"));
  };
  Make(o);
  OpenEst();
  Open([&] { ui.AnswerMsgBox(vbNo, std::string("見積ファイル [ SRC ] ") + test::kLayoutQuestion); });
  ASSERT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(ui.Prompts().size(), 2u);  // the dialog and the question: the current layout holds it all
  EXPECT_TRUE(st.UsesCurrentSettings);
  EXPECT_EQ(st.DataLen, c.dataLen);
  EXPECT_EQ(st.H_Link, c.hLink);
  EXPECT_EQ(stdfs::file_size(WorkFile("SRC.Y1")) % size_t(c.dataLen), 0u);
  // Its object files keep their numbers: new ones do not take them.
  EXPECT_EQ(IniGetInt("OLE", "OleFileNo", WorkFile("SRC.INI")), 41);
  ExpectStoredValues(st, "after No");

  ui.AnswerSaveDialog(Data("NEW.YZH"));
  ASSERT_TRUE(FileSaveAsRun(st, false));
  ExpectSavedValues("NEW.YZH", false);
  FileSave(st);
  ExpectSavedValues("NEW.YZH", false);
}

INSTANTIATE_TEST_SUITE_P(Settings, OpenedLayoutNo,
                         ::testing::Values(Current{"SameLengthAndBase", 256, "16"},
                                           Current{"Length512", 512, "16"}, Current{"DecimalLinks", 256, "10"},
                                           Current{"Length512DecimalLinks", 512, "10"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A code column the current layout lacks holds a code: it is named before
// anything is converted. No keeps the estimate open before as it was, its
// files and lock included, and leaves nothing of the file; Yes opens the
// file in its own layout, its work files as the file brought them.
TEST_F(OpenedLayoutTest, WhatTheCurrentLayoutCannotHoldIsNamedFirst) {
  test::OtherEstimate o;
  o.added = {"工種\tI1\t1\t4", "工種名\tD\t0\t16"};
  o.extraTop = {{"工種", "K010"}, {"工種名", "仮設工事"}};
  o.widths["備考"] = 60;
  Make(o);
  OpenEst();
  const Kept kept = Keep();
  Open([&] { ui.AnswerMsgBox(vbNo, test::kLayoutQuestion).AnswerMsgBox(vbNo, test::kLayoutLosses); });
  ExpectKept(kept);
  EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");
  const test::Prompt& box = ui.Prompts().back();
  EXPECT_EQ(box.title, "TheKorvane");
  EXPECT_EQ(box.style, vbYesNo + vbExclamation);
  EXPECT_EQ(box.text,
            "見積ファイル [ SRC ] の次のデータは、現在のシステム設定の形式に入りきりません。\n"
            "・工種：1階層目 1 行に値があります（現在の形式にこの列はありません）\n"
            "・工種名：1階層目 1 行に値があります（現在の形式にこの列はありません）\n"
            "[ はい ] を選ぶと、見積ファイル [ SRC ] のシステム設定の形式で開きます。\n"
            "[ いいえ ] を選ぶと、見積ファイル [ SRC ] を開きません。");

  Open([&] { ui.AnswerMsgBox(vbNo, test::kLayoutQuestion).AnswerMsgBox(vbYes, test::kLayoutLosses); });
  ASSERT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_FALSE(st.UsesCurrentSettings);
  EXPECT_EQ(test::ColumnOf(st, 1, "工種"), 9);
  ExpectStoredValues(st, "its own layout", true);
  for (const auto& [file, bytes] : made.workFiles)
    if (file.find(".Y") != std::string::npos) EXPECT_TRUE(Bytes(WorkFile(file)) == bytes) << file << " changed";
}

// A level file the editor would refuse is not converted: one message names
// the file and the record, and the estimate open before stays.
TEST_F(OpenedLayoutTest, ADamagedBreakdownIsNotConverted) {
  test::OtherEstimate o;
  o.beforePack = [](const std::string& base) {
    std::string y2 = test::ReadAll(base + ".Y2");
    y2.replace(256 * 3 + kNextPos - 1, 4, StoredNumberField(2, true));  // record 4 leads back to 2
    std::ofstream(base + ".Y2", std::ios::binary | std::ios::trunc) << y2;
  };
  Make(o);
  OpenEst();
  const Kept kept = Keep();
  Open([&] { ui.AnswerMsgBox(vbNo, test::kLayoutQuestion).AnswerMsgBox(vbOK, "作業ファイル [ SRC.Y2 ] が壊れています。"); });
  ExpectKept(kept);
  EXPECT_NE(ui.Prompts().back().text.find("(レコード 2)"), std::string::npos) << ui.Prompts().back().text;
}

struct Yes {
  const char* name;
  int fileLength;
  const char* fileLinks;
  int currentLength;
  const char* currentLinks;
};
void PrintTo(const Yes& y, std::ostream* os) { *os << y.name; }

class OpenedLayoutYes : public OpenedLayoutTest, public ::testing::WithParamInterface<Yes> {};

// Yes reads the estimate with its own record length and link base. Its
// columns past the current record length keep their headings, on screen and
// in the layout file its save writes.
TEST_P(OpenedLayoutYes, ReadsItsOwnRecordLengthAndLinksAndKeepsEveryHeading) {
  const Yes& y = GetParam();
  test::SystemSettings(st, y.currentLength, y.currentLinks);
  test::OtherEstimate o;
  o.dataLen = y.fileLength;
  o.hLink = y.fileLinks;
  if (y.fileLength == 512) o.widths["規格"] = 250;
  Make(o);
  Open([&] { ui.AnswerMsgBox(vbYes, test::kLayoutQuestion); });
  ASSERT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(st.DataLen, y.fileLength);
  EXPECT_EQ(st.H_Link, y.fileLinks);
  EXPECT_EQ(st.LevelCaption[1].size(), size_t(y.fileLength));
  ExpectStoredValues(st, "its own layout", true);
  FileSave(st);
  ExpectSavedValues("SRC.YZH", true);
}

INSTANTIATE_TEST_SUITE_P(Settings, OpenedLayoutYes,
                         ::testing::Values(Yes{"LongerRecordsDecimalLinks", 512, "10", 256, "16"},
                                           Yes{"ShorterRecordsHexadecimalLinks", 256, "16", 512, "10"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An estimate without a layout file is read with the record length and link
// base of its own settings file.
TEST_F(OpenedLayoutTest, WithoutALayoutFileItsOwnLinkBaseReadsIt) {
  test::OtherEstimate o;
  o.widths.clear();
  o.hLink = "10";
  o.withLayout = false;
  Make(o);
  Open();
  ASSERT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(st.H_Link, "10");
  ExpectStoredValues(st, "without a layout file");
}

}  // namespace
}  // namespace kv
