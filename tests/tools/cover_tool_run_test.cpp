// The installed cover tool Vorlet.exe run in its "write" mode (the cover as
// its window starts, saved at once) in a program folder of the test's own:
// a cover saved before comes back field by field over the defaults (project
// name, today, the company of the settings copy); a missing or damaged cover
// file gives the defaults, and one that cannot be read does not stop the tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"
#include "tools/command_output.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;
using namespace std::string_literals;

// Today's date as the tool writes it.
std::string Today() {
  std::string date = Capture("date +%Y/%m/%d");
  if (!date.empty() && date.back() == '\n') date.pop_back();
  return date;
}

class CoverToolRun : public ::testing::Test {
 protected:
  TempFolder prog;
  const stdfs::path base = prog / "WORK/A";

  void SetUp() override {
    stdfs::create_directories(prog / "WORK");
    stdfs::copy_file(stdfs::path(kv::test::kProgramDir) / "Vorlet.exe", prog / "Vorlet.exe");
    prog.Write("Mp_Cover.Dat", "[WinPrint]\r\nPRNFILE=" + (prog / "DATA/A.Y1").string() + "\r\n");
    prog.Write("KVSYSTEM.INI", ToSjis("[PrintInformation]\r\nCompanyName=株式会社コルヴァン\r\n"));
    prog.Write("WORK/A.YT", ToSjis("港北ビル改修工事") + std::string(24, ' '));
  }

  // The tool's exit code.
  int Write() {
    const std::string command =
        "KORVANE_TOOL_MODE=write '" + (prog / "Vorlet.exe").string() + "' '" + base.string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(CoverToolRun, TheSavedCoverComesBackAndOnlyMissingFieldsTakeTheDefaults) {
  const std::string defaults =
      "[Cover]\r\nTitle=港北ビル改修工事\r\nTo=\r\nDate=" + Today() + "\r\nCompany=株式会社コルヴァン\r\n";
  struct Case {
    const char* what;
    std::optional<std::string> stored;  // the file's bytes; nullopt: no cover file
    std::string written;
  };
  const std::vector<Case> cases = {
      {"none", std::nullopt, defaults},
      {"all fields",
       ToSjis("[Cover]\r\nTitle=Bldg A\r\nTo=株式会社テスト建設 御中\r\nDate=2026/01/05\r\nCompany=ACME\r\n"),
       "[Cover]\r\nTitle=Bldg A\r\nTo=株式会社テスト建設 御中\r\nDate=2026/01/05\r\nCompany=ACME\r\n"},
      {"cleared fields stay clear", "[Cover]\r\nTitle=\r\nTo=\r\nDate=\r\nCompany=\r\n",
       "[Cover]\r\nTitle=\r\nTo=\r\nDate=\r\nCompany=\r\n"},
      {"some fields", ToSjis("[Cover]\r\nTo=御中\r\n"),
       "[Cover]\r\nTitle=港北ビル改修工事\r\nTo=御中\r\nDate=" + Today() + "\r\nCompany=株式会社コルヴァン\r\n"},
      {"other section", "[Print]\r\nTitle=x\r\n", defaults},
      {"garbage", "\x81\0[Cover\r\n\xff\xfe==\r\n"s, defaults},
      {"broken byte, NUL", "[Cover]\r\nTitle=\x88\r\nTo=ab\0cd\r\n"s,
       "[Cover]\r\nTitle=・\r\nTo=ab\r\nDate=" + Today() + "\r\nCompany=株式会社コルヴァン\r\n"},
  };
  for (const Case& c : cases) {
    stdfs::remove(base.string() + ".WH2");
    if (c.stored) prog.Write("WORK/A.WH2", *c.stored);
    EXPECT_EQ(Write(), 0) << c.what;
    EXPECT_EQ(FromSjis(ReadAll(prog / "WORK/A.WH2")), c.written) << c.what;
  }
}

TEST_F(CoverToolRun, AnUnreadableCoverFileDoesNotStopTheToolAndIsLeftAsItIs) {
  // A folder in the cover file's place: not readable, not writable.
  stdfs::create_directories(base.string() + ".WH2/kept");
  EXPECT_EQ(Write(), 3) << "the save fails, the tool does not";
  EXPECT_TRUE(stdfs::exists(base.string() + ".WH2/kept"));
}

}  // namespace
}  // namespace kv::test
