// Unpacking an estimate into the work folder: the work set comes back byte
// for byte, older estimates are copied, and a damaged, truncated, foreign or
// missing file is refused with a message while the work folder stays as it was.
#include "storage/estimate_unpack.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/packing.h"
#include "work_set_fixture.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;
using test::ReadAll;

// Adds two ways to make DATA input on top of the work-set fixture: a real estimate packed by the
// program's own packing calls, and a hand-built zip for the files the unpacking must refuse.
class Unpack : public test::WorkSetFixture {
 protected:
  // A work set of `name` in WORK, packed into DATA, then taken out of WORK.
  std::map<std::string, std::string> PackedEstimate(const std::string& name, const std::string& oleCnt) {
    // The returned map is what later snapshots of WORK are compared against. The first object
    // file's content is 21 bytes: 13 for "$$4DO-SHEET$$", one embedded NUL and 7 for "objects".
    // Passing the length keeps the NUL and everything after it.
    std::map<std::string, std::string> files = {
        {name + ".Y1", Record(' ', 1, 2, "上位") + Record('G', 2, -99, "合計")},
        {name + ".Y2", Record('G', 1, -99, "内訳")},
        {name + ".Y$", "layout"},
        {name + ".INI", "[Boot]\r\nDataLen=256\r\n[OLE]\r\n" + oleCnt},
        {name + ".YT", std::string(2000, 'p')},
        {name + "$1.MOD", std::string("$$4DO-SHEET$$\0objects", 21)},
        {name + "$2.MOD", "more objects"},
    };
    // The packing calls read the work set from WORK, so every file is written there before
    // packing.
    for (const auto& [f, bytes] : files) WorkFile(f, bytes);
    const PackFileSet set = PackFileSetFrom(st);
    // The tests read DATA/EST.YZH and DATA/EST.OPD after this helper, so these two calls leave the
    // level pack and the object pack in DATA.
    EXPECT_EQ(MCompress(data, work, name, app.path(), set), kPackOk);
    EXPECT_EQ(MCompOLEData(data, work, name, app.path(), set), kPackOk);
    // Emptying WORK afterwards means a later snapshot shows only what the unpacking wrote.
    for (const auto& [f, bytes] : files) stdfs::remove(work / f);
    return files;
  }

  // Returns the archive's bytes and deletes the file, so the caller decides where the zip lands.
  std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) const {
    const stdfs::path p = app.path() / "made.zip";
    int err = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, bytes] : entries)
      zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_ENC_UTF_8);
    EXPECT_EQ(zip_close(z), 0);
    std::string out = ReadAll(p);
    stdfs::remove(p);
    return out;
  }
};

// The name holds full-width characters and a space, so path handling must survive both.
TEST_F(Unpack, PackedEstimateComesBackByteForByte) {
  const std::string name = "見積 第１号";
  const auto files = PackedEstimate(name, "OleFileCnt=2\r\n");
  // An unrelated estimate's work file must survive the unpack.
  WorkFile("他の見積.Y1", "another estimate");
  // Leftovers of the same name are absent from `expected`, so the unpack must clear them.
  WorkFile(name + ".Y3", "leftover of an earlier estimate of that name");
  WorkFile(name + "$7.MOD", "leftover object file");

  const UnpackResult r = UnpackEstimateFile(st, (data / (name + ".YZH")).string());
  ASSERT_TRUE(r.ok()) << UnpackFailureText(r);
  std::map<std::string, std::string> expected = files;
  expected["他の見積.Y1"] = "another estimate";
  EXPECT_EQ(Snapshot(work), expected);  // the work set is exactly the packed one
}

// Both a missing count and a zero count bring back no object files.
TEST_F(Unpack, ObjectPackOnlyWhenTheSettingsCountObjectFiles) {
  for (const char* count : {"", "OleFileCnt=0\r\n"}) {
    SCOPED_TRACE(count);
    const auto files = PackedEstimate("EST", count);
    // The file set writes ".YZH"; the file on disk is spelt otherwise.
    stdfs::rename(data / "EST.YZH", data / "EST.yzh");
    const UnpackResult r = UnpackEstimateFile(st, (data / "EST.yzh").string());
    ASSERT_TRUE(r.ok()) << UnpackFailureText(r);
    EXPECT_TRUE(stdfs::exists(work / "EST.Y1"));
    EXPECT_FALSE(stdfs::exists(work / "EST$1.MOD"));
    // Clearing WORK makes the second pass start from the same empty folder.
    for (const auto& [f, bytes] : files) stdfs::remove(work / f);
  }
}

TEST_F(Unpack, BadFilesAreRefusedAndTheWorkFolderStaysAsItWas) {
  PackedEstimate("EST", "OleFileCnt=2\r\n");
  const std::string packed = ReadAll(data / "EST.YZH");
  const std::string objects = ReadAll(data / "EST.OPD");
  // What the user had open before: the work set of the same name.
  WorkFile("EST.Y1", Record('G', 1, -99, "open estimate"));
  WorkFile("EST.INI", "[OLE]\r\nOleFileCnt=1\r\n");
  WorkFile("EST$1.MOD", "open objects");
  const auto before = Snapshot(work);

  std::string badCrc = packed;
  // The packed file is a zip; this finds its first local file header. Offset 14 from there is the
  // CRC-32 field.
  const size_t at = badCrc.find("PK\x03\x04");
  // XOR with a nonzero value always changes the byte, so the stored checksum no longer matches the
  // data.
  badCrc[at + 14] = static_cast<char>(badCrc[at + 14] ^ 0x55);  // CRC-32 of the first entry
  struct Case {
    const char* what;
    std::string yzh, opd;  // "" = no such file
    UnpackStatus status;
    const char* file;  // which file the message names
  };
  const std::vector<Case> cases = {
      {"missing", "", objects, UnpackStatus::Missing, "EST.YZH"},
      {"not a zip", std::string(3000, 'x'), objects, UnpackStatus::Damaged, "EST.YZH"},
      {"truncated", packed.substr(0, packed.size() / 2), objects, UnpackStatus::Damaged, "EST.YZH"},
      {"bad checksum", badCrc, objects, UnpackStatus::Damaged, "EST.YZH"},
      {"foreign", MakeZip({{"readme.txt", "hello"}}), objects, UnpackStatus::Foreign, "EST.YZH"},
      {"no level files", MakeZip({{"EST.INI", "[OLE]\r\n"}, {"EST.Y$", "DM=1\r\n"}}), objects,
       UnpackStatus::Foreign, "EST.YZH"},
      {"escaping entry", MakeZip({{"../EST.Y1", "x"}}), objects, UnpackStatus::Unsafe, "EST.YZH"},
      {"object pack missing", packed, "", UnpackStatus::Missing, "EST.OPD"},
      {"object pack damaged", packed, objects.substr(0, 40), UnpackStatus::Damaged, "EST.OPD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are removed first, so each case sees only its own YZH and OPD.
    stdfs::remove(data / "EST.YZH");
    stdfs::remove(data / "EST.OPD");
    if (!c.yzh.empty()) app.Write("DATA/EST.YZH", c.yzh);
    if (!c.opd.empty()) app.Write("DATA/EST.OPD", c.opd);
    const UnpackResult r = UnpackEstimateFile(st, (data / "EST.YZH").string());
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(UnpackFailureText(r).find(c.file), std::string::npos) << UnpackFailureText(r);
    // Every refusal, whatever its status, leaves WORK byte for byte as it was.
    EXPECT_EQ(Snapshot(work), before);
  }
  // The last case leaves the truncated object pack in DATA, so this unpack fails again and a
  // message box is shown.
  ui.AnswerMsgBox(vbOK, "EST.OPD");
  UnpackFailureShow(st, UnpackEstimateFile(st, (data / "EST.YZH").string()));
  EXPECT_EQ(ui.Prompts().at(0).title, "TheKorvane");
}

TEST_F(Unpack, OtherExtensionsLeaveTheWorkFolderAlone) {
  app.Write("DATA/EST.TXT", "text");
  WorkFile("EST.Y1", "open");
  const auto before = Snapshot(work);
  EXPECT_EQ(UnpackEstimateFile(st, (data / "EST.TXT").string()).status, UnpackStatus::NotEstimate);
  // An object pack given on its own is not an estimate, so it is never unpacked by itself.
  EXPECT_EQ(UnpackEstimateFile(st, (data / "EST.OPD").string()).status, UnpackStatus::NotEstimate);
  EXPECT_EQ(Snapshot(work), before);
}

TEST_F(Unpack, OlderEstimateComponentFilesAreCopied) {
  app.Write("DATA/OLD.Y1", Record('G', 1, -99));
  // The lower-case and mixed-case extensions must still be found next to OLD.Y1.
  app.Write("DATA/old.y2", "level 2");
  app.Write("DATA/OLD.yt", std::string(45, 'a') + "end");  // two records, the second short
  WorkFile("OLD.Y3", "leftover");
  // SystemKind changes how the YT file is copied; the level files come across the same way for
  // both kinds.
  for (int kind : {2, 4}) {
    SCOPED_TRACE(kind);
    st.SystemKind = kind;
    const UnpackResult r = UnpackEstimateFile(st, (data / "OLD.Y1").string());
    ASSERT_TRUE(r.ok()) << UnpackFailureText(r);
    EXPECT_EQ(ReadAll(work / "OLD.Y1"), Record('G', 1, -99));
    EXPECT_EQ(ReadAll(work / "OLD.Y2"), "level 2");
    EXPECT_FALSE(stdfs::exists(work / "OLD.Y3"));
    const std::string yt = ReadAll(work / "OLD.YT");
    if (kind == 4) {
      // With kind 4, the 48 bytes become 40-byte records. Record 1 is 40 'a's. Record 2 is 5 'a's
      // plus "end" (8 bytes), padded with 32 blanks. Then 48 blank records follow, for 50 records
      // or 2000 bytes in all.
      std::string expected = std::string(40, 'a') + "aaaaaend" + std::string(32, ' ');
      expected += std::string(48 * 40, ' ');
      EXPECT_EQ(yt, expected);
    } else {
      EXPECT_EQ(yt, std::string(45, 'a') + "end");
    }
  }
  EXPECT_EQ(UnpackEstimateFile(st, (data / "NONE.Y1").string()).status, UnpackStatus::Missing);
}

// An estimate kept as separate files whose settings count object files
// brings them: the object files beside it, or else its object pack (an
// estimate file unpacked by hand leaves them there). Without either it is not
// whole, and the work folder stays as it was.
TEST_F(Unpack, SeparateFilesBringTheObjectFilesTheirSettingsCount) {
  const auto files = PackedEstimate("EST", "OleFileCnt=2\r\n");
  // Only the level files, layout and settings are placed in DATA as separate files; the object
  // files depend on the case.
  for (const char* ext : {".Y1", ".Y2", ".Y$", ".INI"})
    app.Write("DATA/EST" + std::string(ext), files.at(std::string("EST") + ext));
  struct Case {
    const char* name;
    bool beside, pack;
  } cases[] = {{"object files beside", true, false}, {"object pack", false, true}, {"both", true, true},
               {"neither", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"EST$1.MOD", "EST$2.MOD"}) {
      if (c.beside) app.Write(std::string("DATA/") + f, files.at(f));
      else stdfs::remove(data / f);
    }
    // Moving the object pack aside hides it from the unpack. It comes back right after the call,
    // so the next case finds it.
    if (!c.pack) stdfs::rename(data / "EST.OPD", data / "EST.OPD.away");
    // A stale object file in WORK. It must be gone after a good unpack and untouched when the
    // unpack is refused.
    WorkFile("EST$9.MOD", "open objects");
    const auto before = test::FolderSnapshot(work);
    const UnpackResult r = UnpackEstimateFile(st, (data / "EST.Y1").string());
    if (!c.pack) stdfs::rename(data / "EST.OPD.away", data / "EST.OPD");
    // With neither the object files nor the pack present, the estimate is not whole and the unpack
    // is refused as Missing.
    if (!c.beside && !c.pack) {
      EXPECT_EQ(r.status, UnpackStatus::Missing);
      EXPECT_EQ(test::FolderSnapshot(work), before);
      continue;
    }
    ASSERT_TRUE(r.ok()) << UnpackFailureText(r);
    EXPECT_EQ(ReadAll(work / "EST$1.MOD"), files.at("EST$1.MOD"));
    EXPECT_EQ(ReadAll(work / "EST$2.MOD"), files.at("EST$2.MOD"));
    EXPECT_FALSE(stdfs::exists(work / "EST$9.MOD"));
  }
}

TEST_F(Unpack, NumberedFilesAreCopied) {
  // ".S1" is an estimate's extension only where the file set names it.
  st.CompFileCount = 7;
  st.CompFileExt[7] = ".S1";
  app.Write("DATA/DOS.S1", "first");
  // Only ".S1" is named in the file set, yet DOS.S3 is copied and no DOS.S2 is made. A gap in the
  // numbering neither stops the copy nor creates an empty file.
  app.Write("DATA/DOS.S3", "third");
  ASSERT_TRUE(UnpackEstimateFile(st, (data / "DOS.S1").string()).ok());
  EXPECT_EQ(ReadAll(work / "DOS.S1"), "first");
  EXPECT_FALSE(stdfs::exists(work / "DOS.S2"));
  EXPECT_EQ(ReadAll(work / "DOS.S3"), "third");
}

TEST_F(Unpack, ReferenceFilesGoToTheReferenceWorkFolder) {
  const auto files = PackedEstimate("REF", "OleFileCnt=1\r\n");
  const UnpackResult r = UnpackReferenceFile(st, (data / "REF.YZH").string());
  ASSERT_TRUE(r.ok()) << UnpackFailureText(r);
  // A reference unpack fills WORK2 with exactly the packed set and leaves the estimate's WORK
  // empty.
  EXPECT_EQ(Snapshot(app.path() / "WORK2"), files);
  EXPECT_TRUE(stdfs::is_empty(work));
  app.Write("DATA/REF.Y1", "old form");
  // A reference must be a packed file; the older separate-file form is refused as NotEstimate.
  EXPECT_EQ(UnpackReferenceFile(st, (data / "REF.Y1").string()).status, UnpackStatus::NotEstimate);
}

}  // namespace
}  // namespace kv
