// Opening a recent estimate from the File menu: the list repaired when a
// file has gone, and the estimate open now kept as it was whenever the new
// one cannot be opened.
#include "editor/recent_file_open.h"

#include <gtest/gtest.h>

#include "storage/file_command_fixture.h"
#include "storage/file_command_steps.h"
#include "storage/other_layout.h"

namespace kv {
namespace {

// The fixture for RecentFileOpen: program a opens the estimates, the shared folder holds them, and
// these helpers make estimates, open EST as the one on screen and fill the recent list.
class RecentFileOpenTest : public test::FileCommandTest {
 protected:
  // A second program builds the estimate and then releases its LAN lock, so that the estimate sits
  // in DATA with no lock left on it when program a opens it.
  void MakeEstimate(const std::string& name, const std::vector<std::string>& texts) {
    test::Program maker("MAKER");
    maker.StartNamed(data, name, texts);
    LanLockRelease(maker.st);
  }
  // EST's one row reads "旧", which later checks use to tell that the old estimate is still the one
  // on screen.
  void OpenEst() { a.StartNamed(data, "EST", {"旧"}); }
  void List(const std::vector<std::string>& paths) {
    // Slots 1..5 each get their number, and a space and a path only while paths remain, so {x}
    // gives "1 x" and then bare "2".."5", the form an empty entry takes; slot 0 is left alone.
    for (size_t i = 0; i < 5; ++i)
      st.RecentFiles[i + 1] = std::to_string(i + 1) + (i < paths.size() ? " " + paths[i] : std::string());
  }
};

TEST_F(RecentFileOpenTest, AnEmptyEntryOrTheOpenEstimateDoesNothing) {
  OpenEst();
  List({Data("EST.YZH")});
  // Entry 1 names the estimate already open and entry 2 is bare: both return false with no prompt,
  // and neither leaves the busy flag set.
  EXPECT_FALSE(RecentFileOpen(st, 1));
  EXPECT_FALSE(RecentFileOpen(st, 2));
  EXPECT_TRUE(ui.Prompts().empty());
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(RecentFileOpenTest, AGoneFileIsReportedAndLeavesTheList) {
  List({Data("a.YZH"), Data("gone.YZH"), Data("c.YZH"), Data("d.YZH"), Data("e.YZH")});
  ui.AnswerMsgBox(vbOK, "見積データを開くことが出来ません (gone)");
  // The gone file's entry is dropped, and the entries below it move up and are renumbered, so slot
  // 5 is left bare.
  EXPECT_FALSE(RecentFileOpen(st, 2));
  EXPECT_EQ(st.RecentFiles, (std::array<std::string, 6>{"", "1 " + Data("a.YZH"), "2 " + Data("c.YZH"),
                                                        "3 " + Data("d.YZH"), "4 " + Data("e.YZH"), "5"}));
  ui.AnswerMsgBox(vbOK, "(e)");
  st.RecentFiles[5] = "5 " + Data("e.YZH");
  // When the gone file is in the last slot, only that slot is cleared and the entries above it
  // stay as they were.
  EXPECT_FALSE(RecentFileOpen(st, 5));
  EXPECT_EQ(st.RecentFiles[5], "5");
  EXPECT_EQ(st.RecentFiles[4], "4 " + Data("e.YZH"));
}

TEST_F(RecentFileOpenTest, OpensTheEntryAndClosesTheOldEstimate) {
  MakeEstimate("SRC", {"一", "二"});
  OpenEst();
  List({Data("EST.YZH"), Data("x.YZH"), Data("SRC.YZH")});
  int recalculated = 0;
  // The third argument is called once with the state after the open, which lets the test count it.
  EXPECT_TRUE(RecentFileOpen(st, 3, [&](ProgramState&) { ++recalculated; }));
  EXPECT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(st.WorkFileBase, a.Work() + "/SRC");
  EXPECT_EQ(a.Text(1, 2), "二");
  EXPECT_EQ(recalculated, 1);
  // The opened file moves to the front of the list and the estimate it replaced comes second;
  // EST's lock and work files are gone afterwards.
  EXPECT_EQ(st.RecentFiles[1], "1 " + Data("SRC.YZH"));
  EXPECT_EQ(st.RecentFiles[2], "2 " + Data("EST.YZH"));
  EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-A");
  EXPECT_FALSE(Exists(Data("EST.$$$")));
  EXPECT_FALSE(Exists(WorkFile("EST.Y1")));
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(RecentFileOpenTest, ChangedSheetAnsweredNoIsDroppedCancelKeepsIt) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  List({Data("SRC.YZH")});
  a.SetTexts(1, {"変更"});
  st.SheetModified = true;
  ui.AnswerMsgBox(vbCancel, "見積データ [ EST ] の内容は変更されています。\n保存しますか？");
  // Cancel on the save question stops the open before anything is touched; No afterwards opens SRC
  // without saving the edit.
  EXPECT_FALSE(RecentFileOpen(st, 1));
  EXPECT_EQ(a.Text(1, 1), "変更");
  ui.AnswerMsgBox(vbNo);
  EXPECT_TRUE(RecentFileOpen(st, 1));
  EXPECT_EQ(a.Text(1, 1), "一");
}

// No to saving gives the edits up only once the other estimate opens: an open
// refused after that No leaves them on screen still marked to be saved.
TEST_F(RecentFileOpenTest, SavePromptNoThenARefusedOpenKeepsTheEditsToSave) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  shared.Write("DATA/BAD.YZH", "not an archive");
  List({Data("SRC.YZH"), Data("BAD.YZH")});
  shared.Write("DATA/SRC.$$$", "MACHINE-B\r\n");
  const std::string packed = Bytes(Data("EST.YZH"));
  a.SetTexts(1, {"変更"});
  st.SheetModified = true;

  ui.AnswerMsgBox(vbNo);
  // Answering the lock dialog with 0 refuses the open while the other machine still holds SRC's
  // lock.
  ui.AnswerModal("LAN_Msg_frm", [&] { st.LanMsgAnswer = 0; });
  EXPECT_FALSE(RecentFileOpen(st, 1));  // the lock refused
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(a.Text(1, 1), "変更");

  // The unpack is refused after a second No. The packed EST file still matches its bytes from
  // before, so nothing was saved.
  ui.AnswerMsgBox(vbNo).AnswerMsgBox(vbOK, "BAD");
  EXPECT_FALSE(RecentFileOpen(st, 2));  // the unpack refused
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(a.Text(1, 1), "変更");
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
}

TEST_F(RecentFileOpenTest, ALockKeptByTheOtherMachineKeepsTheOldEstimateLocked) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  shared.Write("DATA/SRC.$$$", "MACHINE-B\r\n");
  List({Data("SRC.YZH")});
  ui.AnswerModal("LAN_Msg_frm", [&] { st.LanMsgAnswer = 0; });
  EXPECT_FALSE(RecentFileOpen(st, 1));
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
  EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");
  EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-B");
}

TEST_F(RecentFileOpenTest, AFailedPackOfTheOldEstimateGivesTheNewLockBack) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  st.PackPending = true;
  // With DATA read-only the pack of EST fails. SRC's lock file is removed again, while EST keeps
  // its lock and its pending pack.
  a.readOnly.insert(data);
  List({Data("SRC.YZH")});
  ui.AnswerMsgBox(vbYes, PendingChangesQuestion(st)).AnswerMsgBox(vbOK, PackRefusedText("EST"));
  EXPECT_FALSE(RecentFileOpen(st, 1));
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
  EXPECT_TRUE(st.PackPending);
  EXPECT_FALSE(Exists(Data("SRC.$$$")));
  EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");
}

TEST_F(RecentFileOpenTest, ADamagedFileIsRefusedAndTheOldEstimateStays) {
  OpenEst();
  shared.Write("DATA/BAD.YZH", "not an archive");
  List({Data("BAD.YZH")});
  // The work folder is compared as a whole, so a failed unpack must leave no file behind in it.
  const auto work = Snapshot(a.Work());
  ui.AnswerMsgBox(vbOK, "BAD");
  EXPECT_FALSE(RecentFileOpen(st, 1));
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
  EXPECT_EQ(Snapshot(a.Work()), work);
  EXPECT_FALSE(Exists(Data("BAD.$$$")));
}

// An entry written in another layout, record length and link base: No shows
// what it stores; where the current layout cannot hold it, No to that keeps
// the estimate open before, its work files and lock included.
TEST_F(RecentFileOpenTest, AnEntryOfAnotherLayoutOpensAsStoredOrNotAtAll) {
  test::OtherEstimate other;
  other.hLink = "10";
  const test::MadeEstimate made = test::MakeOtherEstimate(data, "SRC", other);
  // CODES also stores a value that the current layout cannot hold. A second No, this time to that
  // question, keeps EST with its work files and no CODES lock.
  other.added = {"工種\tI1\t1\t4"};
  other.extraTop = {{"工種", "K010"}};
  test::MakeOtherEstimate(data, "CODES", other);
  OpenEst();
  List({Data("CODES.YZH"), Data("SRC.YZH")});
  const auto work = Snapshot(a.Work());
  ui.AnswerMsgBox(vbNo, "形式が異なります").AnswerMsgBox(vbNo, "工種：1階層目 1 行に値があります");
  EXPECT_FALSE(RecentFileOpen(st, 1));
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
  EXPECT_EQ(a.Text(1, 1), "旧");
  EXPECT_TRUE(Snapshot(a.Work()) == work);
  EXPECT_FALSE(Exists(Data("CODES.$$$")));

  ui.AnswerMsgBox(vbNo, "形式が異なります");
  // SRC needs only the layout question. After the No it opens with its level 1 and its breakdown
  // shown as they were made.
  EXPECT_TRUE(RecentFileOpen(st, 2));
  ASSERT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(st.H_Link, "16");
  test::ExpectSameShown(made.top, test::ReadShown(st), "level 1");
  test::ExpectSameShown(made.breakdown, test::ReadShown(st, 1), "breakdown");
}

}  // namespace
}  // namespace kv
