// A level file read again into the memory and links kept from the last read:
// what it holds afterwards is what a fresh read of the file gives, whatever
// changed in the file meanwhile.
#include "calc/kept_level_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/stored_number.h"
#include "support/temp_folder.h"

namespace kv::test {
namespace {

constexpr int kLen = 512;
constexpr int kRecords = 5000;  // 2.5 MB: read in several parts

// Records in chains of ten, each chain's first record the breakdown of the
// record `records` before it; `relink` swaps the next links of two records.
std::string LevelFile(int records, bool hex, int relink = 0) {
  std::string bytes;
  for (int n = 1; n <= records; ++n) {
    std::string rec(kLen, 'x');
    int next = n % 10 == 0 || n == records ? kNoRecord : n + 1;
    if (relink != 0 && n == relink) next = relink + 2 <= records ? relink + 2 : kNoRecord;
    if (relink != 0 && n == relink + 1) next = kNoRecord;
    rec.replace(3, 4, StoredNumberField(n, hex));
    rec.replace(7, 4, StoredNumberField(next, hex));
    rec.replace(11, 4, StoredNumberField(n % 10 == 1 && n > 10 ? n - 10 : kNoRecord, hex));
    bytes += rec;
  }
  return bytes;
}

// `bytes` with record n naming itself as its next, its kind byte `kind`
// ("G": a closing record, whose chain that ends).
std::string NamingItself(std::string bytes, int n, char kind, bool hex) {
  const size_t at = static_cast<size_t>(n - 1) * kLen;
  bytes[at + 2] = kind;
  bytes.replace(at + 7, 4, StoredNumberField(n, hex));
  return bytes;
}

// The kept file holds the bytes and the links a fresh read of them gives.
void ExpectAsFreshlyRead(const KeptLevelFile& kept, const std::string& bytes, bool hex) {
  ASSERT_EQ(kept.bytes, bytes);
  LevelLinks fresh;
  ASSERT_FALSE(fresh.Read(bytes, kLen, hex));
  ASSERT_EQ(kept.links.Count(), fresh.Count());
  ASSERT_TRUE(kept.linksKnown);
  std::string fields;
  for (size_t at = 0; at < bytes.size(); at += kLen) fields += bytes.substr(at + 3, 12);
  EXPECT_EQ(kept.linkFields, fields);
  std::vector<int> a, b;
  for (int n = 1; n <= fresh.Count(); ++n) {
    ASSERT_EQ(kept.links.Child(n), fresh.Child(n)) << n;
    const LevelFileProblem p = kept.links.Walk(n, 1001, a), q = fresh.Walk(n, 1001, b);
    ASSERT_EQ(p.fault, q.fault) << n;
    ASSERT_EQ(a, b) << n;
  }
}

TEST(KeptLevelFiles, ReadAgainAsFreshlyRead) {
  const struct {
    const char* name;
    std::string then, now;
    bool hexThen, hexNow;
  } cases[] = {
      {"unchanged", LevelFile(kRecords, false), LevelFile(kRecords, false), false, false},
      {"relinked in a later part", LevelFile(kRecords, false), LevelFile(kRecords, false, 4321), false, false},
      {"relinked in the first part", LevelFile(kRecords, true), LevelFile(kRecords, true, 17), true, true},
      {"grown", LevelFile(kRecords, false), LevelFile(kRecords + 7, false), false, false},
      {"shrunk", LevelFile(kRecords, false), LevelFile(kRecords - 2100, false, 33), false, false},
      {"another base", LevelFile(kRecords, false), LevelFile(kRecords, true), false, true},
      // The links alike, the kind of a record naming itself changed: its
      // chain's end becomes a loop, and back.
      {"a closing record naming itself made a row", NamingItself(LevelFile(kRecords, false), 4320, 'G', false),
       NamingItself(LevelFile(kRecords, false), 4320, 'x', false), false, false},
      {"a row naming itself made a closing record", NamingItself(LevelFile(kRecords, true), 30, 'x', true),
       NamingItself(LevelFile(kRecords, true), 30, 'G', true), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    KeptLevelFile kept;
    std::error_code ec;
    LevelFileProblem p;
    ASSERT_TRUE(ReadLevelFileInto(dir.Write("LV2", c.then), kept, kLen, c.hexThen, ec, p));
    ASSERT_FALSE(p);
    ExpectAsFreshlyRead(kept, c.then, c.hexThen);
    ASSERT_TRUE(ReadLevelFileInto(dir.Write("LV2", c.now), kept, kLen, c.hexNow, ec, p));
    ASSERT_FALSE(p);
    ExpectAsFreshlyRead(kept, c.now, c.hexNow);
  }
}

TEST(KeptLevelFiles, AFileOfNoWholeRecordsOrNoneAtAll) {
  TempFolder dir;
  KeptLevelFile kept;
  std::error_code ec;
  LevelFileProblem p;
  ASSERT_TRUE(ReadLevelFileInto(dir.Write("LV2", LevelFile(30, false)), kept, kLen, false, ec, p));
  ASSERT_TRUE(ReadLevelFileInto(dir.Write("LV2", LevelFile(30, false) + "x"), kept, kLen, false, ec, p));
  EXPECT_EQ(p.fault, LevelFault::BadLength);
  EXPECT_EQ(p.record, 31);  // the record cut short
  EXPECT_FALSE(ReadLevelFileInto(dir / "LV3", kept, kLen, false, ec, p));
  EXPECT_TRUE(ec);
}

// The memory a file is read into is sized to the file (not grown and moved
// at the end of the read: that took a second file's worth of memory), and
// is the same memory when a smaller file is read into it next.
TEST(KeptLevelFiles, TheMemoryReadIntoIsTheFilesSizeAndIsKept) {
  TempFolder dir;
  KeptLevelFile kept;
  std::error_code ec;
  LevelFileProblem p;
  const std::string large = LevelFile(kRecords, false);
  ASSERT_TRUE(ReadLevelFileInto(dir.Write("LV2", large), kept, kLen, false, ec, p));
  ExpectAsFreshlyRead(kept, large, false);
  EXPECT_LT(kept.bytes.capacity(), large.size() + 4096);
  const char* const memory = kept.bytes.data();
  const std::string small = LevelFile(40, false);
  ASSERT_TRUE(ReadLevelFileInto(dir.Write("LV3", small), kept, kLen, false, ec, p));
  ExpectAsFreshlyRead(kept, small, false);
  EXPECT_EQ(kept.bytes.data(), memory);
  std::string whole;
  ASSERT_TRUE(ReadWholeFileInto(dir / "LV2", whole, ec));
  EXPECT_EQ(whole, large);
  EXPECT_LT(whole.capacity(), large.size() + 4096);
}

// A change of a level file after its stamp was taken (none, or byte
// kLen + 40 made "y" as in `changed`, the size kept), and whether the next
// read must read it again.
struct FileChange {
  const char* name;
  std::function<void(const std::filesystem::path&)> change;
  bool readAgain;
};
std::vector<FileChange> FileChanges(const std::string& changed) {
  return {
      {"unchanged", [](const std::filesystem::path&) {}, false},
      {"written in place, same size",
       [](const std::filesystem::path& p) {
         const int fd = ::open(p.c_str(), O_WRONLY);
         ASSERT_EQ(::pwrite(fd, "y", 1, kLen + 40), 1);
         ::close(fd);
       },
       true},
      {"replaced by another file",
       [changed](const std::filesystem::path& p) {
         const std::filesystem::path other = p.string() + ".new";
         std::ofstream(other, std::ios::binary) << changed;
         std::filesystem::rename(other, p);
       },
       true},
  };
}

// `bytes` written as a file of `dir` and read into `kept` first at once
// (not settled: no stamp kept), then once settled, with a stamp.
std::filesystem::path SettledRead(TempFolder& dir, const std::string& bytes, KeptLevelFile& kept) {
  const std::filesystem::path path = dir.Write("LV2", bytes);
  std::error_code ec;
  LevelFileProblem p;
  EXPECT_TRUE(ReadLevelFileInto(path, kept, kLen, false, ec, p));
  EXPECT_FALSE(kept.stamp);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(ReadLevelFileInto(path, kept, kLen, false, ec, p));
  EXPECT_TRUE(kept.stamp);
  return path;
}

// `c` made to the file at `path` whose bytes `kept` holds as `before`, with
// a stamp: the next read reads the file again exactly when it changed (the
// kept bytes are marked so that a read that did not happen shows).
void ExpectReadAgainOnlyWhenChanged(const FileChange& c, const std::filesystem::path& path, KeptLevelFile& kept,
                                    const std::string& before, const std::string& changed) {
  kept.bytes[0] = '#';
  c.change(path);
  std::error_code ec;
  LevelFileProblem p;
  ASSERT_TRUE(ReadLevelFileInto(path, kept, kLen, false, ec, p));
  ASSERT_FALSE(p);
  if (c.readAgain) {
    ExpectAsFreshlyRead(kept, changed, false);
  } else {
    EXPECT_EQ(kept.bytes[0], '#');
    kept.bytes[0] = before[0];
    ExpectAsFreshlyRead(kept, before, false);
  }
}

// A file the file system shows unchanged since its stamp was taken is not
// read again; any change after the stamp is. The stamp is one taken as the
// file was read, settled, or one taken at once after this process wrote the
// file (as a recalculation writes it back): a change made right after it, in
// the same tick of the clock where it can be, is read again all the same.
TEST(KeptLevelFiles, OnlyAFileShownUnchangedSinceItsStampIsNotReadAgain) {
  const std::string bytes = LevelFile(30, false);
  std::string written = bytes, changed = bytes;
  written[kLen + 40] = 'w';
  changed[kLen + 40] = 'y';
  for (const bool ownWrite : {false, true}) {
    for (const FileChange& c : FileChanges(changed)) {
      SCOPED_TRACE(std::string(c.name) + (ownWrite ? ", after the file was written" : ", after a settled read"));
      TempFolder dir;
      KeptLevelFile kept;
      const std::filesystem::path path = SettledRead(dir, bytes, kept);
      if (!ownWrite) {
        ExpectReadAgainOnlyWhenChanged(c, path, kept, bytes, changed);
        continue;
      }
      // In a tick that cannot tell a later change there is no stamp: the
      // write is made again a little later.
      kept.bytes = written;
      std::optional<FileStamp> own;
      for (int attempt = 0; attempt < 50 && !own; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, "w", 1, kLen + 40), 1);
        ::close(fd);
        own = StampOfOwnWrite(path);
        if (!own) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(own);
      kept.stamp = own;
      ExpectReadAgainOnlyWhenChanged(c, path, kept, written, changed);
    }
  }
}

}  // namespace
}  // namespace kv::test
