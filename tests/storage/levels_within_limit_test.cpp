// 上書き保存 and 名前を変えて保存 never pack a level file past its most records
// (32000 records with hexadecimal record numbers): a work set whose level 3
// still holds more once the records of no sheet are dropped is named to the
// user and not packed, the estimate's file left as it was; one brought under
// the limit by dropping them is saved, and so is one that was opened past the
// limit and grew no further.
#include "storage/levels_within_limit.h"

#include <gtest/gtest.h>

#include "file_command_fixture.h"
#include "storage/file_save.h"
#include "storage/level_files.h"
#include "storage/level_record_limit.h"

namespace kv {
namespace {

class LevelsWithinLimitTest : public test::FileCommandTest {
 protected:
  // The open estimate EST made of `chains` level 3 sheets of 200 rows, each
  // the breakdown of a row of the one level 2 sheet (below level 1 row 1),
  // and `loose` records of no sheet after them; recorded, waiting to be
  // packed.
  void Build(int chains, int loose) {
    a.StartNamed(data, "EST", {"一"});
    const bool hex = IsHexBase(st.H_Link);
    ASSERT_TRUE(hex);
    const auto record = [&](char mark, char kind, int own, int next, int child) {
      std::string rec(static_cast<size_t>(st.DataLen), ' ');
      SetRecordByte(rec, kMarkPos, mark);
      SetRecordByte(rec, kKindPos, kind);
      SetLinkField(rec, kOwnPos, own, hex);
      SetLinkField(rec, kNextPos, next, hex);
      SetLinkField(rec, kChildPos, child, hex);
      return rec;
    };
    const auto write = [&](int level, const std::string& bytes) {
      const std::filesystem::path p = LevelFilePath(st, st.WorkFileBase, level);
      std::filesystem::remove(p);
      std::ofstream(p, std::ios::binary) << bytes;
    };
    constexpr int kRows = 200;
    write(1, record(' ', ' ', 1, 2, 1) + record(' ', kClosingKind, 2, kNoRecord, kNoRecord));
    std::string level2, level3;
    for (int c = 0; c < chains; ++c) {
      const int first = c * (kRows + 1) + 1;
      level2 += record(c == 0 ? '@' : ' ', ' ', c + 1, c + 2, first);
      for (int r = 0; r < kRows; ++r)
        level3 += record(r == 0 ? '@' : ' ', ' ', first + r, first + r + 1, kNoRecord);
      level3 += record(' ', kClosingKind, first + kRows, kNoRecord, kNoRecord);
    }
    level2 += record(' ', kClosingKind, chains + 1, kNoRecord, kNoRecord);
    level3 += std::string(static_cast<size_t>(loose) * static_cast<size_t>(st.DataLen), ' ');
    write(2, level2);
    write(3, level3);
    st.CurrentLevel = 1;
    ASSERT_TRUE(LevelRead(st, 1));
    st.PackPending = true;
  }
};

TEST_F(LevelsWithinLimitTest, NoSavePacksALevelPastItsLimit) {
  const struct {
    const char* name;
    int chains, loose;
    bool openedPast;  // the estimate was opened with level 3 already so
    bool saved;
  } cases[] = {
      {"160 sheets, 32,160 records", 160, 0, false, false},
      {"159 sheets and 201 records of no sheet", 159, 201, false, true},
      // Told at the open; its edits are saved as long as it grows no further.
      {"160 sheets, opened so", 160, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.chains, c.loose);
    if (c.openedPast) {
      ui.AnswerMsgBox(vbOK, "32,160 レコード");
      LevelsPastLimitWarn(st);
    }
    const std::string packed = Bytes(Data("EST.YZH"));
    if (!c.saved) ui.AnswerMsgBox(vbOK, "第3階層のファイル [ EST");
    FileSave(st);
    ui.ExpectAllAnswered();
    EXPECT_EQ(Bytes(Data("EST.YZH")) == packed, !c.saved);
    EXPECT_EQ(st.PackPending, !c.saved);
    if (!c.saved) {
      const std::string told = ui.MessageTexts().back();
      EXPECT_NE(told.find("32,160 レコード"), std::string::npos) << told;
      EXPECT_NE(told.find("保存を中止します。"), std::string::npos) << told;

      // 名前を変えて保存 packs nothing either, and keeps the estimate open.
      ui.AnswerMsgBox(vbNo, "の内容は変更されています")
          .AnswerSaveDialog(Data("別名.YZH"))
          .AnswerMsgBox(vbOK, "32,160 レコード");
      EXPECT_FALSE(FileSaveAsRun(st, false));
      ui.ExpectAllAnswered();
      EXPECT_FALSE(Exists(Data("別名.YZH")));
      EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
    } else {
      EXPECT_LE(std::filesystem::file_size(LevelFilePath(st, st.WorkFileBase, 3)) / size_t(st.DataLen),
                c.openedPast ? 32160u : 32000u);
    }
    LanLockReleaseOf(st, st.CurrentFilePath);
    std::filesystem::remove(Data("EST.YZH"));
  }
}

}  // namespace
}  // namespace kv
