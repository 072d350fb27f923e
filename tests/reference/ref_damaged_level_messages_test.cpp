// A reference whose level-2 file is missing, empty or cut short, met by the
// reference window's commands one after the other: the open (its tree), the
// browse into a row's breakdown and the row copy with its breakdown. Each
// command tells the damage once, in the same true words (a missing file is
// told as missing, not as a link past the end of it), and the refused copy
// leaves the estimate's work folder as it found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "reference/ref_copy_fixture.h"
#include "reference/ref_row_copy.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

struct LevelTwoDamage {
  const char* name;
  void (*spoil)(const stdfs::path& file);
  const char* told;  // the one warning of each command
};

const LevelTwoDamage kLevelTwoDamages[] = {
    {"Missing", [](const stdfs::path& f) { stdfs::remove(f); },
     "作業ファイル [ D.Y2 ] を読み書きできませんでした。\rファイルがありません。"},
    {"Empty", [](const stdfs::path& f) { stdfs::resize_file(f, 0); },
     // Told at the record holding the link.
     "作業ファイル [ D.Y1 ] が壊れています。\rリンク先のレコードがファイルにありません (レコード 2)"},
    {"CutShort", [](const stdfs::path& f) { stdfs::resize_file(f, stdfs::file_size(f) - 100); },
     "作業ファイル [ D.Y2 ] が壊れています。\rファイルの長さがレコード長の倍数ではありません"},
};

class RefDamagedLevelTwo : public RefCopyFixture, public ::testing::WithParamInterface<LevelTwoDamage> {
 protected:
  // The warnings (OK-only boxes) a command shows.
  std::vector<std::string> WarningsOf(const std::function<void()>& command) {
    const size_t before = ui.Prompts().size();
    command();
    std::vector<std::string> told;
    for (size_t i = before; i < ui.Prompts().size(); ++i)
      if (ui.Prompts()[i].kind == PromptKind::MsgBox && (ui.Prompts()[i].style & 7) == vbOKOnly)
        told.push_back(ui.Prompts()[i].text);
    return told;
  }

  void ExpectToldOnce(const std::vector<std::string>& told) {
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind(GetParam().told, 0), 0u) << told[0];
  }

  std::map<std::string, std::string> WorkFolder() const {
    std::map<std::string, std::string> files;
    for (const auto& e : stdfs::directory_iterator(app.path() / "WORK"))
      files[e.path().filename().string()] = ReadAll(e.path());
    return files;
  }
};

TEST_P(RefDamagedLevelTwo, EachCommandTellsItOnceInTheSameTrueWords) {
  // The reference D: 工事 (no breakdown), 躯体 owning 基礎 and 柱 on level 2.
  ThreeLevels("D");
  GetParam().spoil(app.path() / "WORK" / "D.Y2");
  const std::string packed = Packed("D");
  // The estimate EST, as a new user has it: no settings file yet.
  WriteLevel(1, {{' ', 0, 2, kNoRecord, J("一")}, {'G'}});
  ASSERT_TRUE(WriteLayoutFile(st, st.WorkFileBase));
  ShowEstimate(1, 2);

  ExpectToldOnce(WarningsOf([&] {
    ui.AnswerOpenDialog(packed).AnswerMsgBox(vbOK);
    win->RefM1Sub_Click(0);
  }));
  ASSERT_EQ(st.RefFilePath, packed);
  ASSERT_EQ(Shown(), (std::vector<std::string>{"工事", "躯体"}));

  ExpectToldOnce(WarningsOf([&] {
    ui.AnswerMsgBox(vbOK);
    st.RefSelEnd = 2;
    win->RefLevelShow();
  }));
  EXPECT_EQ(st.RefCurrentLevel, 1);

  const auto work = WorkFolder();
  ASSERT_EQ(work.count("EST.INI"), 0u);
  ExpectToldOnce(WarningsOf([&] {
    AnswerLowerLevelsOffer(0);
    ui.AnswerMsgBox(vbOK);
    Select(1, 2, 1, 2);
    RefRowCopy(st, grid, edt, 1);
  }));
  EXPECT_EQ(st.UsedRows, 1);  // the row copy is taken back
  EXPECT_EQ(WorkFolder(), work);
  ui.ExpectAllAnswered();
}

void PrintTo(const LevelTwoDamage& d, std::ostream* os) { *os << d.name; }

INSTANTIATE_TEST_SUITE_P(Damages, RefDamagedLevelTwo, ::testing::ValuesIn(kLevelTwoDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::test
