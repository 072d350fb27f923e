#include "platform/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utility>
#include <vector>

#include "platform/durable_write.h"
#include "platform/file_set_replace.h"
#include "support/temp_folder.h"

namespace kv::fs {
namespace {

using test::ReadAll;
using test::TempFolder;

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool match;
};

TEST(FsWildcard, MatchesWithoutLetterCase) {
  const WildcardCase cases[] = {
      {"KVUTL.INI", "kvutl.ini", true},
      {"a.MOD", "*.mod", true},
      {"見積$1.MOD", "見積$?.MOD", true},
      {"見積$12.MOD", "見積$?.MOD", false},
      {"見積.Y1", "?積.Y1", true},  // "?" is one character, not one byte
      {"abc", "*.*", true},
      {"abc", "a*c", true},
      {"abbbc", "a*b*c", true},
      {"abc", "a*d", false},
      {"", "*", true},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"FILE001.YZH", "FILE???.YZH", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatchNoCase(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FsNames, FileNamesMeetWithoutLetterCase) {
  TempFolder t;
  t.Write("N.INI", "x");
  auto found = FindNoCase(t.path(), "n.ini");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "N.INI");
  EXPECT_EQ(ResolveNoCase(t / "n.Ini"), t / "N.INI");
  EXPECT_FALSE(FindNoCase(t.path(), "m.ini"));
  EXPECT_EQ(ResolveNoCase(t / "m.ini"), t / "m.ini");  // nothing found: as asked
}

TEST(FsNames, ExactNameIsPreferred) {
  TempFolder t;
  t.Write("N.INI", "upper");
  t.Write("n.ini", "lower");
  EXPECT_EQ(ResolveNoCase(t / "n.ini"), t / "n.ini");
  EXPECT_EQ(ResolveNoCase(t / "N.INI"), t / "N.INI");
  // Neither exact: the first in name order.
  EXPECT_EQ(ResolveNoCase(t / "N.ini"), t / "N.INI");
}

TEST(FsNames, FoldersBeforeTheNameAreTakenAsWritten) {
  TempFolder t;
  std::filesystem::create_directory(t / "Data");
  t.Write("Data/A.INI", "x");
  EXPECT_EQ(ResolveNoCase(t / "data/a.ini"), t / "data/a.ini");
  EXPECT_EQ(ResolveNoCase(t / "Data/a.ini"), t / "Data/A.INI");
}

TEST(FsNames, HiddenFilesAreDotFiles) {
  EXPECT_TRUE(IsHidden("/a/.lock"));
  EXPECT_FALSE(IsHidden("/a/b.lock"));
  EXPECT_FALSE(IsHidden("/a/.."));
}

TEST(FsListing, OnlyOrdinaryVisibleFilesMatch) {
  TempFolder t;
  t.Write("b.MOD", "");
  t.Write("A.mod", "");
  t.Write(".x.mod", "");
  std::filesystem::create_directory(t / "dir.mod");
  std::error_code ec;
  auto files = MatchingFiles(t.path(), "*.MOD", ec);
  EXPECT_FALSE(ec);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "A.mod");
  EXPECT_EQ(files[1].filename(), "b.MOD");

  MatchingFiles(t / "missing", "*", ec);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(FsDrive, KindAndSpaceOfTheFileSystem) {
  TempFolder t;
  EXPECT_EQ(DriveKindOf(t.path()), DriveKind::Fixed);
  EXPECT_EQ(DriveKindOf(t / "not-yet.txt"), DriveKind::Fixed);  // looked at through its folder
  EXPECT_EQ(DriveKindOf(t / "no/such/folder"), DriveKind::NoRoot);

  auto space = DiskSpaceOf(t.path());
  ASSERT_TRUE(space);
  EXPECT_GT(space->clusterSize, 0u);
  EXPECT_EQ(space->FreeBytes(), space->freeClusters * space->clusterSize);
  EXPECT_FALSE(DiskSpaceOf(t / "no/such/folder"));
}

// Only an optical disc is a CD-ROM; the network file systems are remote;
// every other local file system is a fixed disk.
TEST(FsDrive, KindByFileSystemType) {
  const struct {
    const char* name;
    std::uint64_t type;
    DriveKind kind;
  } cases[] = {
      {"iso9660", 0x9660, DriveKind::CdRom},      {"udf", 0x15013346, DriveKind::CdRom},
      {"nfs", 0x6969, DriveKind::Remote},         {"smb", 0x517B, DriveKind::Remote},
      {"cifs", 0xFF534D42, DriveKind::Remote},    {"smb2", 0xFE534D42, DriveKind::Remote},
      {"tmpfs", 0x01021994, DriveKind::Fixed},    {"ext4", 0xEF53, DriveKind::Fixed},
      {"squashfs", 0x73717368, DriveKind::Fixed},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveKindOfFileSystem(c.type), c.kind) << c.name;
}

// A local disk mounted read-only is still a fixed disk: a save there fails as
// a write-protected disk, not as a full one. Mounted in a child process in
// its own user and mount namespaces, so no superuser is needed.
TEST(FsDrive, ReadOnlyMountIsAFixedDisk) {
  TempFolder t;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
    if (::mount("none", t.path().c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) ::_exit(77);
    ::_exit(DriveKindOf(t.path()) == DriveKind::Fixed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no read-only mount can be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a read-only tmpfs is not reported as a fixed disk";
}

// No temporary file is left beside the target.
size_t EntriesIn(const std::filesystem::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// Flushed to disk or not, the file is made, replaced whole and keeps its
// permissions, and no temporary file is left.
TEST(FsAtomicWrite, CreatesAndReplaces) {
  for (Flush flush : {Flush::Flushed, Flush::Unflushed}) {
    SCOPED_TRACE(flush == Flush::Flushed ? "flushed" : "unflushed");
    TempFolder t;
    std::error_code ec;
    ASSERT_TRUE(WriteFileAtomic(t / "a.ini", "first", ec, flush)) << ec.message();
    EXPECT_EQ(ReadAll(t / "a.ini"), "first");
    std::filesystem::permissions(t / "a.ini", std::filesystem::perms(0640));
    ASSERT_TRUE(WriteFileAtomic(t / "a.ini", "second", ec, flush)) << ec.message();
    EXPECT_EQ(ReadAll(t / "a.ini"), "second");
    EXPECT_EQ(std::filesystem::status(t / "a.ini").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(t.path()), 1u);
  }
}

// Files longer than one piece of writing are written whole, also from an
// offset that is not a piece's start.
TEST(FsAtomicWrite, FilesOfSeveralPiecesAreWrittenWhole) {
  TempFolder t;
  std::string bytes(3 * kWritePieceBytes + 777, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + (i * 7 + i / 4093) % 26);
  std::error_code ec;
  ASSERT_TRUE(WriteFileAtomic(t / "big", bytes, ec, Flush::Unflushed)) << ec.message();
  EXPECT_EQ(ReadAll(t / "big"), bytes);

  const int fd = ::open((t / "big").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const size_t at = kWritePieceBytes - 5;
  const std::string over(kWritePieceBytes + 10, 'z');
  EXPECT_TRUE(WriteAt(fd, over, at));
  ::close(fd);
  EXPECT_EQ(ReadAll(t / "big"), std::string(bytes).replace(at, over.size(), over));
}

// A whole file read as it is: its size known beforehand or not (a file of
// the process folder reports none), empty, or of no whole number of pieces.
TEST(FsReadWhole, GivesEveryByteOfTheFile) {
  TempFolder t;
  std::string big(5 * 65536 + 4093, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 977);
  for (const std::string& bytes : {std::string(), std::string("x"), std::string(4096, 'q'), big}) {
    SCOPED_TRACE(bytes.size());
    std::error_code ec;
    ASSERT_TRUE(WriteFileAtomic(t / "f", bytes, ec, Flush::Unflushed)) << ec.message();
    const std::optional<std::string> read = ReadFileBytes(t / "f", ec);
    ASSERT_TRUE(read) << ec.message();
    EXPECT_EQ(*read, bytes);
  }
  std::error_code ec;
  const std::optional<std::string> status = ReadFileBytes("/proc/self/status", ec);
  ASSERT_TRUE(status) << ec.message();
  EXPECT_NE(status->find("Pid:"), std::string::npos);
  EXPECT_EQ(status->back(), '\n');
  EXPECT_FALSE(ReadFileBytes(t.path(), ec));
  EXPECT_EQ(ec, std::errc::is_a_directory);
  EXPECT_FALSE(ReadFileBytes(t / "none", ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// Read in pieces, a file gives the same bytes, and the reader sees them come
// in: a growing start of the buffer, at most a piece more each time, sized
// to the file, the last the whole file.
TEST(FsReadWhole, InPiecesTellsEachPieceAsItComes) {
  struct Seen final : ReadPieces {
    std::vector<std::pair<std::string, size_t>> took;  // (bytes so far, the length expected)
    void Took(std::string_view sofar, size_t expected) override { took.emplace_back(sofar, expected); }
  };
  TempFolder t;
  std::string big(2 * kReadPiece + 4093, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 977);
  for (const std::string& bytes : {std::string(), std::string("x"), std::string(kReadPiece, 'q'), big}) {
    SCOPED_TRACE(bytes.size());
    std::error_code ec;
    ASSERT_TRUE(WriteFileAtomic(t / "f", bytes, ec, Flush::Unflushed)) << ec.message();
    Seen seen;
    const std::optional<std::string> read = ReadFileBytes(t / "f", ec, seen);
    ASSERT_TRUE(read) << ec.message();
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(seen.took.size(), (bytes.size() + kReadPiece - 1) / kReadPiece);
    size_t before = 0;
    for (const auto& [sofar, expected] : seen.took) {
      EXPECT_EQ(expected, bytes.size());
      EXPECT_GT(sofar.size(), before);
      EXPECT_LE(sofar.size(), before + kReadPiece);
      EXPECT_EQ(sofar, bytes.substr(0, sofar.size()));
      before = sofar.size();
    }
    EXPECT_EQ(before, bytes.size());
  }
  std::error_code ec;
  Seen seen;
  EXPECT_FALSE(ReadFileBytes(t / "none", ec, seen));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(seen.took.empty());
}

// The checksum sealing intent records is zlib's CRC-32, also carried on
// over pieces.
TEST(FsChecksum, IsTheCrc32OfZlib) {
  EXPECT_EQ(Crc(""), 0UL);
  EXPECT_EQ(Crc("123456789"), 0xCBF43926UL);
  EXPECT_EQ(Hex32(Crc("The quick brown fox jumps over the lazy dog")), "414fa339");
  EXPECT_EQ(CrcOn(Crc("12345"), "6789"), Crc("123456789"));
}

TEST(FsAtomicWrite, MissingFolderIsReported) {
  TempFolder t;
  std::error_code ec;
  EXPECT_FALSE(WriteFileAtomic(t / "no/a.ini", "x", ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(FsAtomicWrite, ReadOnlyFileIsNotReplaced) {
  TempFolder t;
  auto p = t.Write("a.ini", "old");
  std::filesystem::permissions(p, std::filesystem::perms(0444));
  std::error_code ec;
  EXPECT_FALSE(WriteFileAtomic(p, "new", ec));
  EXPECT_EQ(ec, std::errc::permission_denied);
  EXPECT_EQ(ReadAll(p), "old");
  EXPECT_EQ(EntriesIn(t.path()), 1u);
}

TEST(FsAtomicWrite, ReadOnlyFolderLeavesOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder t;
  auto p = t.Write("a.ini", "old");
  std::filesystem::permissions(t.path(), std::filesystem::perms(0555));
  std::error_code ec;
  EXPECT_FALSE(WriteFileAtomic(p, "new", ec));
  EXPECT_EQ(ReadAll(p), "old");
}

TEST(FsAtomicWrite, FailureWhileWritingLeavesOldFile) {
  // The file-size limit makes the write itself fail half-way (also for the
  // superuser), in a child process so the limit stays there.
  TempFolder t;
  const std::string old(100, 'o');
  auto p = t.Write("a.ini", old);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::error_code ec;
    bool ok = WriteFileAtomic(p, std::string(5000, 'n'), ec);
    ::_exit(!ok && ec == std::errc::file_too_large ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as expected";
  EXPECT_EQ(ReadAll(p), old);
  EXPECT_EQ(EntriesIn(t.path()), 1u) << "temporary file left behind";
}

// A writer killed while it writes (here by the file-size limit's signal)
// leaves its temporary under a name that says whose it is: the settling of
// leftovers removes it and nothing else.
TEST(FsAtomicWrite, TheTemporaryOfAKilledWriterIsKnownAsALeftover) {
  TempFolder t;
  const std::string old(100, 'o');
  auto p = t.Write("EST.INI", old);
  t.Write(".EST.INI.bak", "not ours");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit lim{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::error_code ec;
    WriteFileAtomic(p, std::string(5000, 'n'), ec);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was to be killed";
  ASSERT_EQ(EntriesIn(t.path()), 3u) << "no temporary was left to settle";
  for (const auto& e : std::filesystem::directory_iterator(t.path())) {
    const std::string name = e.path().filename().string();
    if (name == "EST.INI" || name == ".EST.INI.bak") continue;
    const std::optional<OwnedName> owned = ParseOwnedName(name);
    ASSERT_TRUE(owned) << name;
    EXPECT_EQ(owned->kind, "tmp");
    EXPECT_EQ(owned->finalName, "EST.INI");
    EXPECT_EQ(owned->owner.pid, child);
  }
  EXPECT_EQ(RemoveLeftovers(t.path(), {}), 1);
  EXPECT_EQ(EntriesIn(t.path()), 2u);
  EXPECT_EQ(ReadAll(p), old);
}

TEST(FsAtomicWrite, LinkKeepsPointingAtTheReplacedFile) {
  TempFolder t;
  auto real = t.Write("real.ini", "old");
  std::filesystem::create_symlink(real, t / "link.ini");
  std::error_code ec;
  ASSERT_TRUE(WriteFileAtomic(t / "link.ini", "new", ec)) << ec.message();
  EXPECT_TRUE(std::filesystem::is_symlink(t / "link.ini"));
  EXPECT_EQ(ReadAll(real), "new");
}

}  // namespace
}  // namespace kv::fs
